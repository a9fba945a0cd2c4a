/*
 * Turns the window's state into a small text file and back. Loading reads the bytes, refuses what
 * is not text and passes the rest to parseWindowState, which accepts a complete state or nothing.
 * Saving formats the state and replaces the file. The failures that both paths meet end in one log
 * line and an empty or false result, so the caller can carry on without the file.
 */
#include "platform/desktop/window_state.h"

#include <array>
#include <charconv>
#include <exception>
#include <system_error>

#include "platform/common/replace_file.h"
#include "platform/common/settings_file.h"
#include "platform/common/small_file.h"

namespace gt::desktop {
namespace {

// Five short lines and a comment; anything far larger is not ours.
constexpr std::size_t kMaxFileBytes = 4096;

// A key's index here is also its slot in parseWindowState's `seen`, and missing keys are reported
// in this order.
constexpr std::array<std::string_view, 5> kKeys = {"x", "y", "width", "height", "fullscreen"};

// Counting '\r' as a blank lets a file with CRLF line ends parse like any other.
std::string_view trim(std::string_view s) {
    constexpr std::string_view kBlanks = " \t\r";
    const auto first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// The whole text must be the number: "12px" stops from_chars early and is refused, as are a
// leading '+' and a value too large for int, which comes back as an error code.
std::optional<int> number(std::string_view text, int lowest, int highest) {
    int n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (n < lowest || n > highest) return std::nullopt;
    return n;
}

// Also called from inside the catch handlers of loading and saving, where an exception let out
// would break their promise never to throw.
void say(const LogSink& log, const std::string& line) {
    if (!log) return;
    try {
        log(line);
    } catch (...) {
        // A failing log must not cost the game its window.
    }
}

}  // namespace

std::filesystem::path windowStateFile() {
    const std::filesystem::path dir = configDirectory();
    // Joining onto an empty directory would give a bare "window.conf" in the current folder; the
    // empty path instead makes loading and saving do nothing.
    return dir.empty() ? std::filesystem::path{} : dir / "window.conf";
}

std::optional<WindowState> parseWindowState(std::string_view text, std::string& why) {
    WindowState state;
    std::array<bool, kKeys.size()> seen{};
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const auto end = text.find('\n');
        const std::string_view line = trim(text.substr(0, end));
        // Moves on before any `continue`, or a skipped line would be read forever. `line` stays
        // valid, since only the view is shortened and not the characters it points to.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.starts_with('#')) continue;
        const std::string at = "line " + std::to_string(lineNumber) + ": ";
        // Only the first '=' splits the line; a second one becomes part of the value, which the
        // checks below then refuse.
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) {
            why = at + "no '=' (want key = value)";
            return std::nullopt;
        }
        const std::string_view key = trim(line.substr(0, eq));
        const std::string_view value = trim(line.substr(eq + 1));
        std::size_t k = 0;
        while (k < kKeys.size() && kKeys[k] != key) ++k;
        if (k == kKeys.size()) {
            why = at + "unknown key '" + escapeForLog(key) + "'";
            return std::nullopt;
        }
        // A repeated key refuses the file, so neither value silently wins over the other.
        if (seen[k]) {
            why = at + "'" + std::string(key) + "' given twice";
            return std::nullopt;
        }
        seen[k] = true;
        if (key == "fullscreen") {
            if (value != "true" && value != "false") {
                why = at + "fullscreen is true or false, not '" + escapeForLog(value) + "'";
                return std::nullopt;
            }
            state.fullscreen = value == "true";
            continue;
        }
        // Positions may be negative, sides may not be below 1: "x = -200" passes, "width = 0" is
        // refused.
        const bool side = key == "width" || key == "height";
        const std::optional<int> n =
            side ? number(value, 1, kLargestWindowSide)
                 : number(value, -kFarthestWindowPosition, kFarthestWindowPosition);
        if (!n) {
            why = at + std::string(key) + " is a whole number from " +
                  (side ? "1 to " + std::to_string(kLargestWindowSide)
                        : std::to_string(-kFarthestWindowPosition) + " to " +
                              std::to_string(kFarthestWindowPosition)) +
                  ", not '" + escapeForLog(value) + "'";
            return std::nullopt;
        }
        (key == "x"       ? state.x
         : key == "y"     ? state.y
         : key == "width" ? state.width
                          : state.height) = *n;
    }
    // No line can be named for a key that is absent, so only the key is told: an empty file yields
    // "no 'x'".
    for (std::size_t k = 0; k < kKeys.size(); ++k) {
        if (!seen[k]) {
            why = "no '" + std::string(kKeys[k]) + "'";
            return std::nullopt;
        }
    }
    return state;
}

// Must stay in step with the keys and spellings parseWindowState accepts. Ranges are not checked
// here: a width of 0 would be written, then refused at the next load.
std::string formatWindowState(const WindowState& s) {
    return "# Where the Geartrain window was when it last closed; the game rewrites this file.\n"
           "x = " +
           std::to_string(s.x) + "\ny = " + std::to_string(s.y) +
           "\nwidth = " + std::to_string(s.width) + "\nheight = " + std::to_string(s.height) +
           "\nfullscreen = " + (s.fullscreen ? "true" : "false") + "\n";
}

std::optional<WindowState> loadWindowState(const std::filesystem::path& file, LogSink log) {
    if (file.empty()) return std::nullopt;
    try {
        const std::string name = escapeForLog(file.string());
        std::string bytes;
        std::string why;
        switch (readSmallFile(file, kMaxFileBytes, bytes, why)) {
            case FileRead::Missing:
                return std::nullopt;
            case FileRead::Failed:
                break;
            case FileRead::Ok:
                // Checked over all the bytes, because the parser skips comment lines and would
                // pass over a NUL inside one.
                if (bytes.find('\0') != std::string::npos) {
                    why = "it is not text";
                    break;
                }
                if (std::optional<WindowState> state = parseWindowState(bytes, why)) return state;
                break;
        }
        // Reached by every `break` above, with `why` set by the reader, the text check or the
        // parser. A missing file has already returned without a word.
        say(log, "window state file " + name + " ignored (" + why +
                     "); the window opens to fit the display");
    } catch (const std::exception& e) {
        say(log,
            "window state file " + escapeForLog(file.string()) + " ignored (" + e.what() + ")");
    }
    return std::nullopt;
}

bool saveWindowState(const std::filesystem::path& file, const WindowState& state, LogSink log) {
    if (file.empty()) return false;
    try {
        std::string why;
        if (file.has_parent_path()) {
            std::error_code ec;
            // A folder that already exists is no error, so `ec` decides here and the returned bool
            // is left alone.
            std::filesystem::create_directories(file.parent_path(), ec);
            if (ec) why = "creating " + file.parent_path().string() + ": " + ec.message();
        }
        // An empty `why` means the folder step went well; otherwise the write is skipped and the
        // first cause is the one logged.
        if (why.empty()) {
            // Unsynced: a window.conf lost or torn in a power cut is ignored at the next start.
            const ReplaceResult saved =
                replaceFile(file, formatWindowState(state), Durability::None);
            if (saved.ok()) return true;
            why = saved.step + ": " + saved.cause;
        }
        say(log, "could not remember the window in " + escapeForLog(file.string()) + ": " + why);
    } catch (const std::exception& e) {
        say(log,
            "could not remember the window in " + escapeForLog(file.string()) + ": " + e.what());
    }
    return false;
}

}  // namespace gt::desktop
