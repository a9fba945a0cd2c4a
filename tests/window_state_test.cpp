// The file that remembers the window between runs: what it accepts, what it refuses and says,
// and that writing it replaces it whole.
#include "platform/desktop/window_state.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace gt::desktop {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Binary mode keeps the bytes as given, the NUL of one case included. Anything the file held
// before is replaced.
void writeFile(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Returns the raw bytes, so a comparison before and after notices even a changed line ending. An
// empty file gives an empty string.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A complete, valid file that other cases damage in one way at a time. It ends in a newline, so
// whatever is appended starts a line of its own.
const std::string kGood = "x = 120\ny = -40\nwidth = 591\nheight = 1050\nfullscreen = false\n";

TEST(WindowStateFile, ReadsWhatItAccepts) {
    struct Case {
        const char* name;
        std::string text;
        WindowState state;
    };
    // State fields stand in the order x, y, width, height, fullscreen, whatever the order in the
    // text. The second row also has no newline at its end and sits on the lower limits of x and
    // width; the third sits on the upper limits of all four numbers.
    const std::vector<Case> cases = {
        {"as the game writes it", kGood, {120, -40, 591, 1050, false}},
        {"any order, blanks, comments and CRLF",
         "# by hand\r\n\r\n  fullscreen=true \r\n\theight =7\r\nwidth= 1\r\ny=0\r\nx=-65536",
         {-65536, 0, 1, 7, true}},
        {"the largest",
         "x=65536\ny=65536\nwidth=16384\nheight=16384\nfullscreen=false\n",
         {65536, 65536, 16384, 16384, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        const std::optional<WindowState> got = parseWindowState(c.text, why);
        // Stops here on a refusal, since the next line dereferences the result; the parser's
        // reason becomes the message.
        ASSERT_TRUE(got) << why;
        EXPECT_EQ(*got, c.state);
    }
}

// Any fault costs the whole file: a window half remembered is placed nowhere the player left it.
TEST(WindowStateFile, RefusesAnythingElseSayingWhere) {
    struct Case {
        std::string text;
        std::vector<std::string> parts;  // of the reason
    };
    const std::string noFull = "x = 1\ny = 2\nwidth = 300\nheight = 500\n";
    // A missing key is reported by name, and with several missing the first, x, is the one looked
    // for. Numbers must fill the whole value: 2.5, 300px and +1 are refused rather than read in
    // part. 16385 and 65537 are one past their limits, and the twenty-digit number must get the
    // same range message instead of wrapping round. The last row wants a control byte spelled out
    // in the reason, not passed on raw.
    const std::vector<Case> cases = {
        {"", {"no 'x'"}},
        {"# only a comment\n", {"no 'x'"}},
        {noFull, {"no 'fullscreen'"}},
        {noFull + "fullscreen = yes\n", {"line 5", "true or false", "'yes'"}},
        {noFull + "fullscreen = TRUE\n", {"line 5", "true or false"}},
        {noFull + "fullscreen\n", {"line 5", "no '='"}},
        {noFull + "fullscreen = false\nx = 3\n", {"line 6", "'x' given twice"}},
        {noFull + "fullscreen = false\ndisplay = 2\n", {"line 6", "unknown key 'display'"}},
        {"x = 1\ny = 2\nwidth = 0\nheight = 500\nfullscreen = false\n", {"line 3", "width", "'0'"}},
        {"x = 1\ny = 2\nwidth = 300\nheight = 16385\nfullscreen = false\n",
         {"line 4", "height", "1 to 16384"}},
        {"x = 65537\ny = 2\nwidth = 300\nheight = 500\nfullscreen = false\n",
         {"line 1", "x is a whole number"}},
        {"x = 1\ny = 2.5\nwidth = 300\nheight = 500\nfullscreen = false\n", {"line 2", "'2.5'"}},
        {"x = 1\ny = 2\nwidth = 300px\nheight = 500\nfullscreen = false\n", {"line 3", "'300px'"}},
        {"x = +1\ny = 2\nwidth = 300\nheight = 500\nfullscreen = false\n", {"line 1", "'+1'"}},
        {"x =\ny = 2\nwidth = 300\nheight = 500\nfullscreen = false\n", {"line 1", "''"}},
        {"x = 99999999999999999999\ny = 2\nwidth = 300\nheight = 500\nfullscreen = false\n",
         {"line 1", "x is a whole number"}},
        {"x = 1\ny = 2\nwidth = 300\nheight = 500\nfullscreen = false\x1b[2J\n",
         {"line 5", "\\x1b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string why;
        EXPECT_FALSE(parseWindowState(c.text, why));
        // Only fragments are matched, so the wording around them may change freely.
        for (const std::string& part : c.parts) EXPECT_THAT(why, HasSubstr(part));
        // The reason has to fit in one log line, whatever the refused text contained.
        EXPECT_EQ(why.find('\n'), std::string::npos);
    }
}

TEST(WindowStateFile, WhatIsWrittenReadsBack) {
    // The values include a place left of the main display, the smallest window the fitting gives,
    // and both ends of the position range with the largest size. A formatter and parser that
    // disagreed on sign or limits would fail here.
    for (const WindowState& s :
         {WindowState{0, 0, 640, 1136, false}, WindowState{-1920, 35, 90, 160, true},
          WindowState{65536, -65536, 16384, 16384, false}}) {
        std::string why;
        const std::string text = formatWindowState(s);
        const std::optional<WindowState> back = parseWindowState(text, why);
        ASSERT_TRUE(back) << text << why;
        EXPECT_EQ(*back, s);
    }
}

// Collects what the code under test logs, so that the number of messages can be checked as well as
// their text.
struct Logged {
    std::vector<std::string> lines;
    LogSink sink() {
        // The lambda holds a pointer to this object, which must therefore outlive the sink. Each
        // line is copied into a string of its own, because a view is good only as long as the
        // caller's buffer.
        return [this](std::string_view l) { lines.emplace_back(l); };
    }
};

TEST(WindowStateFile, AMissingFileIsAFirstRunAndSaysNothing) {
    TempDir dir;
    Logged log;
    EXPECT_FALSE(loadWindowState(dir.path() / "window.conf", log.sink()));
    // An empty path counts as a missing file too. Both calls share one log, so the single check
    // below covers them together.
    EXPECT_FALSE(loadWindowState(fs::path{}, log.sink()));
    EXPECT_THAT(log.lines, IsEmpty());
}

TEST(WindowStateFile, ABadFileIsToldOnceAndLeftAsItIs) {
    struct Case {
        const char* name;
        // Called with a path in a fresh directory where nothing exists yet; it may create a file,
        // a directory or a FIFO there.
        std::function<void(const fs::path&)> make;
        std::string part;
    };
    // The NUL is built as a one-character string because a plain literal would end at it and
    // append nothing. The 5000 '#' after a valid file would be just a comment line, so only its
    // size can get that file refused.
    const std::vector<Case> cases = {
        {"bad values", [](const fs::path& f) { writeFile(f, "x = left\n"); }, "line 1"},
        {"cut short",
         [](const fs::path& f) { writeFile(f, kGood.substr(0, kGood.find("height"))); },
         "no 'height'"},
        {"empty", [](const fs::path& f) { writeFile(f, ""); }, "no 'x'"},
        {"a NUL byte", [](const fs::path& f) { writeFile(f, kGood + std::string(1, '\0')); },
         "not text"},
        {"too large", [](const fs::path& f) { writeFile(f, kGood + std::string(5000, '#')); },
         "larger than"},
        {"a directory", [](const fs::path& f) { fs::create_directory(f); }, "directory"},
        {"a FIFO, which must not hang", [](const fs::path& f) { ::mkfifo(f.c_str(), 0600); },
         "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.path() / "window.conf";
        c.make(file);
        // Only a regular file is read back: opening a FIFO for reading would block with no writer
        // at the other end.
        const std::string before = fs::is_regular_file(file) ? readFile(file) : "";
        Logged log;
        EXPECT_FALSE(loadWindowState(file, log.sink()));
        // Exactly one message, asserted before lines[0] is touched. It must name the file, give
        // the fault and say what happens to the window instead.
        ASSERT_THAT(log.lines, SizeIs(1));
        EXPECT_THAT(log.lines[0], HasSubstr(file.string()));
        EXPECT_THAT(log.lines[0], HasSubstr(c.part));
        EXPECT_THAT(log.lines[0], HasSubstr("fit the display"));
        if (fs::is_regular_file(file)) {
            EXPECT_EQ(readFile(file), before);
        }
    }
}

TEST(WindowStateFile, SavingReplacesTheFileWholeAndLeavesNothingElse) {
    TempDir dir;
    const fs::path file = dir.path() / "new" / "window.conf";  // the directory is made
    Logged log;
    // The two states differ in all five fields, so anything left over from the first save would
    // show in the second.
    const WindowState first{10, 20, 300, 533, false}, second{-5, 0, 608, 1080, true};
    ASSERT_TRUE(saveWindowState(file, first, log.sink()));
    ASSERT_TRUE(saveWindowState(file, second, log.sink()));
    EXPECT_THAT(log.lines, IsEmpty());
    // The second save had to replace an existing file; reading it back proves the replacement is
    // complete and valid.
    EXPECT_EQ(loadWindowState(file, log.sink()), second);
    std::vector<fs::path> names;
    for (const auto& e : fs::directory_iterator(file.parent_path())) names.push_back(e.path());
    // The directory holds the one file and nothing more, so no temporary file outlives a
    // successful save.
    EXPECT_EQ(names, std::vector<fs::path>{file});
}

TEST(WindowStateFile, AFailedSaveIsToldAndKeepsTheOldFile) {
    TempDir dir;
    const fs::path file = dir.path() / "window.conf";
    writeFile(file, kGood);
    Logged log;
    // A directory in the way of the rename: what is under it stays as it was.
    const fs::path blocked = dir.path() / "blocked";
    // The directory is not empty, so a file cannot be renamed over it. The save thus fails at its
    // last step, the one at which a temporary file could be left behind.
    fs::create_directories(blocked / "in-the-way");
    EXPECT_FALSE(saveWindowState(blocked, {1, 2, 300, 500, false}, log.sink()));
    ASSERT_THAT(log.lines, SizeIs(1));
    EXPECT_THAT(log.lines[0], HasSubstr(blocked.string()));
    EXPECT_THAT(log.lines[0], HasSubstr("renaming"));
    EXPECT_TRUE(fs::is_directory(blocked / "in-the-way"));
    // A parent that is a file: nothing can be made there, and the file is untouched.
    log.lines.clear();
    // Here the parent is the regular file written at the start, so the save fails for another
    // reason; that file must keep its bytes.
    EXPECT_FALSE(saveWindowState(file / "window.conf", {1, 2, 300, 500, false}, log.sink()));
    ASSERT_THAT(log.lines, SizeIs(1));
    EXPECT_EQ(readFile(file), kGood);
    std::size_t entries = 0;
    // Counts the top level only: window.conf and blocked, but not what lies inside blocked.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 2u);  // the file and the directory: no temporary file left behind
}

TEST(WindowStateFile, LivesBesideTheSettings) {
    const char* saved = std::getenv("GEARTRAIN_CONFIG_DIR");
    // Copied before setenv, which may invalidate the pointer getenv returned. The optional keeps a
    // variable that was unset apart from one set to an empty string.
    const std::optional<std::string> keep =
        saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("GEARTRAIN_CONFIG_DIR", "/tmp/cfg", 1);
    // An EXPECT rather than an ASSERT, so that a failure still goes on to restore the environment,
    // which the whole process shares.
    EXPECT_EQ(windowStateFile(), fs::path("/tmp/cfg/window.conf"));
    if (keep) {
        ::setenv("GEARTRAIN_CONFIG_DIR", keep->c_str(), 1);
    } else {
        ::unsetenv("GEARTRAIN_CONFIG_DIR");
    }
}

}  // namespace
}  // namespace gt::desktop
