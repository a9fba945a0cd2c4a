/*
 * Finds the settings file and turns it into Settings. loadSettings hands the path to a Reader,
 * which takes the head of the file, splits it into lines and passes each through readLine, where
 * applySetting judges the value; a refused line leaves the earlier value standing. Problems go out
 * through the log as they are met, and an exception ends in the defaults.
 */
#include "platform/common/settings_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/common/small_file.h"

namespace gt {
namespace {

namespace fs = std::filesystem;

// A settings file is a few lines; anything far larger is not one.
constexpr std::size_t kMaxFileBytes = 64 * 1024;

// '\r' counts as a blank, so lines that end in CR LF read like the rest. The result is a view into
// s.
std::string_view trim(std::string_view s) {
    constexpr std::string_view kBlanks = " \t\r\f\v";
    const auto first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// Good for one read: settings_ and the two line maps build up as the lines go by.
class Reader {
  public:
    Reader(const fs::path& file, LogSink log)
        : path_(file), file_(escapeForLog(file.string())), log_(std::move(log)) {}

    Settings read() {
        std::string bytes;
        std::string reason;
        bool more = false;
        switch (readFileHead(path_, kMaxFileBytes, bytes, more, reason)) {
            case FileRead::Missing:
                return settings_;
            case FileRead::Failed:
                say("settings file " + file_ + " cannot be read (" + reason +
                    "); using the default settings");
                return settings_;
            case FileRead::Ok:
                break;
        }
        std::string_view text = bytes;
        if (more) {
            // The line the limit cuts through is not read: half a value is a wrong value.
            const auto lastEnd = text.rfind('\n');
            text = lastEnd == std::string_view::npos ? std::string_view()
                                                     : text.substr(0, lastEnd + 1);
        }
        // A byte order mark would otherwise become part of the first line's key.
        if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
        int number = 1;
        for (;; ++number) {
            const auto end = text.find('\n');
            if (end == std::string_view::npos && text.empty() && more) break;
            readLine(number, text.substr(0, end));
            if (end == std::string_view::npos) break;
            text.remove_prefix(end + 1);
        }
        if (more) {
            const std::string read = number == 1 ? "its first line is longer than that, so none"
                                                 : "read up to line " + std::to_string(number - 1);
            say("settings file " + file_ + " is larger than " + std::to_string(kMaxFileBytes) +
                " bytes; " + read + " of it, the rest is ignored");
        }
        return settings_;
    }

  private:
    void readLine(int number, std::string_view raw) {
        const std::string at = "settings file " + file_ + " line " + std::to_string(number);
        // Bytes that are not text cost their line only, a comment's too: it may be a value
        // whose '#' or key the damage hides.
        if (const auto bad = firstBadUtf8(raw); bad != std::string_view::npos) {
            say(at + ": not UTF-8 text (byte " + std::to_string(bad + 1) +
                "); the line is ignored");
            return;
        }
        // NUL is well-formed UTF-8, so the check above lets it by.
        if (const auto nul = raw.find('\0'); nul != std::string_view::npos) {
            say(at + ": a NUL byte (byte " + std::to_string(nul + 1) + "); the line is ignored");
            return;
        }
        const std::string_view line = trim(raw);
        if (line.empty() || line.starts_with('#')) return;
        // The first '=' splits, so a value may hold more: 'k = a=b' has the value 'a=b'.
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) {
            say(at + ": no '=' in '" + escapeForLog(line) +
                "' (want key = value); the line is ignored");
            return;
        }
        const std::string_view key = trim(line.substr(0, eq));
        const std::string_view value = trim(line.substr(eq + 1));
        if (key.empty()) {
            say(at + ": no key before '='; the line is ignored");
            return;
        }
        const std::string quoted = "key '" + escapeForLog(key) + "'";
        if (!isSettingKey(key)) {
            say(at + ", " + quoted + ": unknown key (the keys are " + settingKeyList() +
                "); the line is ignored");
            return;
        }
        const auto earlier = firstLine_.find(std::string(key));
        const auto good = goodLine_.find(std::string(key));
        std::string why;
        if (!applySetting(settings_, key, value, why)) {
            const std::string kept = good == goodLine_.end()
                                         ? "the default"
                                         : "the value from line " + std::to_string(good->second);
            say(at + ", " + quoted + ": " + why + "; keeping " + kept);
        } else {
            if (earlier != firstLine_.end()) {
                say(at + ", " + quoted + ": also given on line " + std::to_string(earlier->second) +
                    "; line " + std::to_string(number) + " wins");
            }
            goodLine_[std::string(key)] = number;
        }
        // emplace leaves an existing entry alone, so the first line stays, even a bad one.
        firstLine_.emplace(std::string(key), number);
    }

    void say(const std::string& line) const {
        if (!log_) return;
        try {
            log_(line);
        } catch (...) {
            // A failing log must not cost the player the settings that were read.
        }
    }

    fs::path path_;
    std::string file_;  // as the messages show it
    LogSink log_;
    Settings settings_;
    std::map<std::string, int> firstLine_;  // where each key was first seen, good or bad
    std::map<std::string, int> goodLine_;   // where each key's value in force came from
};

}  // namespace

fs::path configDirectory() {
    // Taken as it stands, relative or not, while XDG_CONFIG_HOME must be absolute; an unset or
    // empty variable falls through to the next.
    if (const char* dir = std::getenv("GEARTRAIN_CONFIG_DIR"); dir && *dir) return dir;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && fs::path(xdg).is_absolute()) {
        return fs::path(xdg) / "geartrain";
    }
    const std::string home = homeDirectory();
    if (home.empty()) return {};
    return fs::path(home) / ".config" / "geartrain";
}

fs::path settingsFile() {
    const fs::path dir = configDirectory();
    return dir.empty() ? fs::path{} : dir / "settings.conf";
}

Settings loadSettings(const fs::path& file, LogSink log) {
    if (file.empty()) return {};
    try {
        // Reader gets its own copy of log, so the handler below can still use it.
        return Reader(file, log).read();
    } catch (const std::exception& e) {
        // Building the message or logging it may throw as well, and that must not get out of
        // loadSettings.
        try {
            if (log) {
                log("settings file " + escapeForLog(file.string()) + " could not be read (" +
                    e.what() + "); using the default settings");
            }
        } catch (...) {
        }
    } catch (...) {
    }
    return {};
}

}  // namespace gt
