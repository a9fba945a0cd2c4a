// The settings file and its checks, the command line's --set and --house-ads, and the desktop
// analytics that writes screen views as JSON lines.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/game_root.h"
#include "platform/common/settings_file.h"
#include "platform/desktop/json_lines_analytics.h"
#include "platform/desktop/options.h"
#include "tests/support/player.h"
#include "tests/support/run.h"
#include "tests/support/temp_dir.h"

namespace gt {
namespace {

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// The stream is a temporary, so the file is flushed and closed by the end of the statement and a
// load straight afterwards sees every byte. Opening it truncates, so a test can call this again to
// replace the contents. Binary mode keeps \r\n and NUL as given.
void writeFile(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// The file is read whole and in binary, so comparing the result with the text written shows even a
// changed line ending or a lost final newline.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The newline is dropped from each line, and a last line without one still counts. A file that is
// not there gives an empty list rather than an error, so a test that expects lines fails on its
// count.
std::vector<std::string> lines(const fs::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Every name and size under a directory: the loader must leave it exactly as it was.
std::map<std::string, std::uintmax_t> listing(const fs::path& dir) {
    // Anything but a regular file is entered with size 0, since asking a directory or a FIFO for
    // its size may fail. The map shows entries that appear, vanish or change size, but not a
    // rewrite of equal length.
    std::map<std::string, std::uintmax_t> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        out[e.path().string()] = e.is_regular_file() ? e.file_size() : 0;
    }
    return out;
}

struct Loaded {
    Settings settings;
    std::vector<std::string> log;
};

Loaded load(const fs::path& file) {
    Loaded out;
    // Each message is copied into a string, because the view handed to the callback need not stay
    // valid after the call.
    out.settings = loadSettings(file, [&](std::string_view l) { out.log.emplace_back(l); });
    return out;
}

// The fields are compared by name, so a new setting has to be added here as well; otherwise the
// tests that compare whole Settings would pass whatever that key holds.
bool operator==(const Settings& a, const Settings& b) {
    return a.analyticsTrackingId == b.analyticsTrackingId && a.bannerAdUnitId == b.bannerAdUnitId &&
           a.interstitialAdUnitId == b.interstitialAdUnitId && a.monitoredUrl == b.monitoredUrl;
}

// The member pointer picks the one field that differs, and the rest keep their defaults. A
// comparison with the result therefore also proves that no other key was touched.
Settings defaultsWith(std::string Settings::*field, std::string value) {
    Settings s;
    s.*field = std::move(value);
    return s;
}

// ---------------------------------------------------------------------------------------------
// The settings file

TEST(SettingsFile, AGoodFileSetsEveryKey) {
    TempDir dir;
    const fs::path file = dir.path() / "settings.conf";
    // Each line tests a tolerance: a byte order mark before the first comment, mixed \r\n and \n
    // endings, spaces and tabs around keys and values, and a last line with no newline. Only the
    // first equals sign divides the line, so "inter = stitial" stays whole, and a # inside a value
    // does not begin a comment, so the address keeps "#top".
    const std::string text =
        "\xEF\xBB\xBF# written by hand\r\n"
        "\r\n"
        "analyticsTrackingId = UA-12345-6\r\n"
        "   bannerAdUnitId=banner/one   \n"
        "\t# an indented comment\n"
        "interstitialAdUnitId =\tinter = stitial \n"
        "monitoredUrl = https://example.org:8443/ping?q=1#top";  // no newline at the end
    writeFile(file, text);
    const Loaded got = load(file);
    EXPECT_THAT(got.log, IsEmpty());
    EXPECT_EQ(got.settings.analyticsTrackingId, "UA-12345-6");
    EXPECT_EQ(got.settings.bannerAdUnitId, "banner/one");
    EXPECT_EQ(got.settings.interstitialAdUnitId, "inter = stitial");
    EXPECT_EQ(got.settings.monitoredUrl, "https://example.org:8443/ping?q=1#top");
    // Loading must not tidy the file or write it back, not even its mixed line endings.
    EXPECT_EQ(readFile(file), text);
}

TEST(SettingsFile, MissingOrEmptyGivesTheDefaultsSilently) {
    TempDir dir;
    // These are a missing file, a missing directory above it, and an empty path. None of them is
    // an error, unlike the unreadable files further down, which each earn a message.
    for (const fs::path& file :
         {dir.path() / "settings.conf", dir.path() / "no" / "such" / "dir" / "settings.conf",
          fs::path{}}) {
        const Loaded got = load(file);
        EXPECT_THAT(got.log, IsEmpty()) << file;
        EXPECT_TRUE(got.settings == Settings{}) << file;
    }
    // The loader must not create the file or the directories leading to it.
    EXPECT_THAT(listing(dir.path()), IsEmpty());
    writeFile(dir.path() / "settings.conf", "\n# nothing yet\n\n");
    EXPECT_THAT(load(dir.path() / "settings.conf").log, IsEmpty());
}

// A bad line costs its key only: each case holds a good line too, and the message names the
// file, the line and the key.
TEST(SettingsFile, EachBadLineIsToldAndKeepsItsKeyAtItsValueBefore) {
    const std::string good = "interstitialAdUnitId = still-read\n";
    // This is the result when the bad line changes nothing. It differs from the plain defaults, so
    // a loader that gave up at the first bad line would be caught wherever the good line comes
    // later.
    const Settings goodOnly = defaultsWith(&Settings::interstitialAdUnitId, "still-read");
    auto with = [&](std::string Settings::*field, std::string value) {
        Settings s = goodOnly;
        s.*field = std::move(value);
        return s;
    };
    // `parts` are pieces of the first message and `then` of a second one, which is expected only
    // when `then` is not empty.
    struct Case {
        std::string name;
        std::string text;
        std::vector<std::string> parts;  // of the one message, besides the file's name
        Settings result;
        std::vector<std::string> then = {};  // a second message, when a later line wins
    };
    const std::vector<Case> cases = {
        {"no equals sign",
         good + "just some words\n",
         {"line 2", "'just some words'", "'='"},
         goodOnly},
        {"no key", good + "  = value\n", {"line 2", "no key"}, goodOnly},
        {"unknown key",
         "\n" + good + "analyticsTrackingID = UA-1\n",
         {"line 3", "key 'analyticsTrackingID'", "unknown key", "monitoredUrl"},
         goodOnly},
        {"key with a control character",
         good + "ban\x01ner = x\n",
         {"line 2", "key 'ban\\x01ner'", "unknown key"},
         goodOnly},
        {"empty value",
         good + "bannerAdUnitId =   \n",
         {"line 2", "key 'bannerAdUnitId'", "empty", "keeping the default"},
         goodOnly},
        {"control character",
         good + "bannerAdUnitId = ab\x1b[31mcd\n",
         {"line 2", "key 'bannerAdUnitId'", "control character"},
         goodOnly},
        {"tab inside the value",
         good + "bannerAdUnitId = ab\tcd\n",
         {"line 2", "key 'bannerAdUnitId'", "control character"},
         goodOnly},
        {"C1 control character",
         good + "bannerAdUnitId = ab\xC2\x85"
                "cd\n",
         {"line 2", "key 'bannerAdUnitId'", "control character"},
         goodOnly},
        {"too long",
         good + "analyticsTrackingId = " + std::string(kMaxSettingBytes + 1, 'U'),
         {"line 2", "key 'analyticsTrackingId'", "longer than 2048 bytes"},
         goodOnly},
        {"not a web address",
         good + "monitoredUrl = ftp://example.org/\n",
         {"line 2", "key 'monitoredUrl'", "'ftp://example.org/'", "http:// or https://"},
         goodOnly},
        {"twice, both good",
         "analyticsTrackingId = UA-1\n" + good + "analyticsTrackingId = UA-2\n",
         {"line 3", "key 'analyticsTrackingId'", "also given on line 1", "line 3 wins"},
         with(&Settings::analyticsTrackingId, "UA-2")},
        {"twice, the later bad",
         "analyticsTrackingId = UA-1\n" + good + "analyticsTrackingId =\n",
         {"line 3", "key 'analyticsTrackingId'", "empty", "keeping the value from line 1"},
         with(&Settings::analyticsTrackingId, "UA-1")},
        {"twice, the earlier bad",
         "monitoredUrl = nowhere\n" + good + "monitoredUrl = http://example.net\n",
         {"line 1", "key 'monitoredUrl'", "keeping the default"},
         with(&Settings::monitoredUrl, "http://example.net"),
         {"line 3", "also given on line 1", "line 3 wins"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.path() / "settings.conf";
        writeFile(file, c.text);
        const Loaded got = load(file);
        // The count is asserted first, as the lines below index into the log.
        ASSERT_THAT(got.log, SizeIs(c.then.empty() ? 1 : 2));
        // Control characters from the file appear escaped in the messages, and no message holds a
        // newline, so one problem stays one line in the log.
        for (const std::string& line : got.log) {
            EXPECT_THAT(line, HasSubstr(file.string()));
            EXPECT_EQ(line.find('\n'), std::string::npos);
        }
        for (const std::string& part : c.parts) EXPECT_THAT(got.log[0], HasSubstr(part));
        for (const std::string& part : c.then) EXPECT_THAT(got.log[1], HasSubstr(part));
        EXPECT_TRUE(got.settings == c.result);
        EXPECT_EQ(readFile(file), c.text);
    }
}

// A file that cannot be read as a file at all: one message, every default.
TEST(SettingsFile, AnUnreadableFileGivesTheDefaults) {
    struct Case {
        std::string name;
        // Each case builds its obstacle under the directory it is given and returns the path for
        // the loader to try.
        std::function<fs::path(const fs::path& dir)> make;
        std::vector<std::string> parts;
    };
    // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
    // here does, so the loader has to notice what it is without waiting. The last case puts a
    // plain file where a directory should be; that must be told, though a directory that is simply
    // missing is passed over in silence.
    const std::vector<Case> cases = {
        {"a directory",
         [](const fs::path& d) {
             fs::create_directory(d / "settings.conf");
             return d / "settings.conf";
         },
         {"cannot be read", "directory"}},
        {"a FIFO, which must not hang",
         [](const fs::path& d) {
             ::mkfifo((d / "settings.conf").c_str(), 0600);
             return d / "settings.conf";
         },
         {"cannot be read", "not a regular file"}},
        {"under a file",
         [](const fs::path& d) {
             writeFile(d / "config", "");
             return d / "config" / "settings.conf";
         },
         {"cannot be read", "Not a directory"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = c.make(dir.path());
        // The listing is taken after the obstacle is made and before the load, so the comparison
        // at the end covers what the loader did and nothing else.
        const auto before = listing(dir.path());
        const Loaded got = load(file);
        ASSERT_THAT(got.log, SizeIs(1));
        EXPECT_THAT(got.log[0], HasSubstr(file.string()));
        for (const std::string& part : c.parts) EXPECT_THAT(got.log[0], HasSubstr(part));
        EXPECT_TRUE(got.settings == Settings{});
        EXPECT_EQ(listing(dir.path()), before);
    }
}

// Bytes that are not text cost their own line, wherever they are, a comment included; every
// other line is read.
TEST(SettingsFile, BytesThatAreNotTextCostTheirLineOnly) {
    const std::string before = "bannerAdUnitId = before\n";
    const std::string after = "\nmonitoredUrl = http://example.net/\n";
    Settings both;
    both.bannerAdUnitId = "before";
    both.monitoredUrl = "http://example.net/";
    struct Case {
        std::string name;
        std::string line;
        std::vector<std::string> parts;
    };
    // Bytes are counted from 1 within the line: in "# caf" followed by E9 the bad byte is the
    // sixth, and in "# a" followed by a NUL it is the fourth. The strings with a NUL inside need
    // their length spelled out, because building them from the literal alone would stop at the
    // NUL.
    const std::vector<Case> cases = {
        {"Latin-1 in a comment", "# caf\xE9", {"line 2", "not UTF-8", "byte 6"}},
        {"Latin-1 in a value", "analyticsTrackingId = caf\xE9", {"line 2", "not UTF-8"}},
        {"a stray continuation byte", "\x80", {"line 2", "not UTF-8", "byte 1"}},
        {"a NUL in a comment", std::string("# a\0b", 5), {"line 2", "NUL", "byte 4"}},
        {"a NUL in a value", std::string("analyticsTrackingId = a\0b", 25), {"line 2", "NUL"}},
        {"a NUL in the key", std::string("banner\0AdUnitId = x", 19), {"line 2", "NUL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.path() / "settings.conf";
        writeFile(file, before + c.line + after);
        const Loaded got = load(file);
        ASSERT_THAT(got.log, SizeIs(1));
        EXPECT_THAT(got.log[0], HasSubstr(file.string()));
        EXPECT_THAT(got.log[0], HasSubstr("the line is ignored"));
        for (const std::string& part : c.parts) EXPECT_THAT(got.log[0], HasSubstr(part));
        EXPECT_TRUE(got.settings == both);
    }
}

// Past 64 KiB nothing more is read, however large the file: the lines before the limit count,
// the one it cuts through does not, and the message says where reading stopped.
TEST(SettingsFile, ALargeFileIsReadUpToTheLimit) {
    TempDir dir;
    const fs::path file = dir.path() / "settings.conf";
    const std::string head = "bannerAdUnitId = early\n";
    // Lines of 100 bytes, the limit falling inside line 657 (23 + 655 * 100 + 1036 > 65536).
    std::string text = head;
    // A hash, 98 dashes and the newline make exactly 100 bytes, which the sum above depends on.
    // The first line is 23 bytes long.
    const std::string comment = "#" + std::string(98, '-') + "\n";
    for (int i = 0; i < 655; ++i) text += comment;
    // This line starts at byte 65,523, so only its first 13 bytes, "analyticsTrac", fall within
    // the limit. Parsed as a line of its own, that stump would bring a second message about a
    // missing equals sign; the single message expected below shows that it is dropped.
    text += "analyticsTrackingId = " + std::string(1013, 'U') + "\n";  // cut by the limit
    text += "monitoredUrl = http://late.example/\n";
    text += std::string(1 << 20, '#');  // a megabyte more, never read
    writeFile(file, text);
    const Loaded got = load(file);
    ASSERT_THAT(got.log, SizeIs(1));
    EXPECT_THAT(got.log[0], HasSubstr(file.string()));
    EXPECT_THAT(got.log[0], HasSubstr("larger than 65536 bytes"));
    EXPECT_THAT(got.log[0], HasSubstr("read up to line 656"));
    EXPECT_EQ(got.settings.bannerAdUnitId, "early");
    EXPECT_EQ(got.settings.analyticsTrackingId, Settings{}.analyticsTrackingId);
    EXPECT_EQ(got.settings.monitoredUrl, Settings{}.monitoredUrl);

    // A file of exactly the limit is read whole, without a word.
    std::string exact = head;
    // The filler is 65,536 - 23 - 1 = 65,512 hashes, and its newline brings the file to 65,536
    // bytes. The limit itself is still allowed; only a larger file is cut.
    exact += std::string(65536 - head.size() - 1, '#') + "\n";
    writeFile(file, exact);
    const Loaded whole = load(file);
    EXPECT_THAT(whole.log, IsEmpty());
    EXPECT_EQ(whole.settings.bannerAdUnitId, "early");

    // One line longer than the limit: nothing of it is read.
    writeFile(file, "bannerAdUnitId = " + std::string(70000, 'b') + "\n");
    // No line ends within the limit, so there is no last whole line for the message to name and it
    // says something else instead. The banner id must not be taken from the part that was read.
    const Loaded oneLine = load(file);
    ASSERT_THAT(oneLine.log, SizeIs(1));
    EXPECT_THAT(oneLine.log[0], HasSubstr("first line is longer"));
    EXPECT_TRUE(oneLine.settings == Settings{});
}

TEST(SettingsFile, UrlChecks) {
    for (const char* good : {"http://example.org", "https://example.org/", "HTTPS://Example.ORG",
                             "https://user:pw@example.org/x", "http://[::1]:8080/",
                             "https://example.org:65535/a?b#c", "http://localhost"}) {
        // Settings start afresh for each address, so a value left by the one before cannot make a
        // check pass.
        Settings s;
        std::string why;
        EXPECT_TRUE(applySetting(s, "monitoredUrl", good, why)) << good << ": " << why;
        EXPECT_EQ(s.monitoredUrl, good);
    }
    // Most of these have the right scheme and fail further on: no host, even with a user or a port
    // beside it, a port of 0, 65536, empty or not a number, a space in the host, or an unclosed
    // bracket. A port of 65535 is among the good ones above, so the upper bound is tested from
    // both sides.
    for (const char* bad :
         {"example.org", "ftp://example.org/", "https://", "http:///path", "https://:80/",
          "https://user@/", "https://example.org:0/", "https://example.org:65536/",
          "https://example.org:/", "https://example.org:8x/", "https://exa mple.org/",
          "http://[::1/", "https:/example.org", "mailto:a@example.org"}) {
        Settings s;
        std::string why;
        EXPECT_FALSE(applySetting(s, "monitoredUrl", bad, why)) << bad;
        EXPECT_THAT(why, HasSubstr("http:// or https://")) << bad;
        // A refused value must leave the field as it was, because the loader goes on with the same
        // Settings after a bad line.
        EXPECT_EQ(s.monitoredUrl, Settings{}.monitoredUrl);
    }
}

// The way to play without a network: an empty address, from the file or the command line.
// Every other key still refuses an empty value (the table above).
TEST(SettingsFile, AnEmptyAddressTurnsTheMonitoringOff) {
    TempDir dir;
    const fs::path file = dir.path() / "settings.conf";
    // For this key an empty value is a choice and not a mistake, so it is applied without a
    // message.
    writeFile(file, "monitoredUrl =\n");
    Loaded got = load(file);
    EXPECT_THAT(got.log, IsEmpty());
    EXPECT_TRUE(got.settings == defaultsWith(&Settings::monitoredUrl, ""));

    writeFile(file, "monitoredUrl = http://example.net/\nmonitoredUrl =   \n");
    got = load(file);
    ASSERT_THAT(got.log, SizeIs(1));
    EXPECT_THAT(got.log[0], HasSubstr("line 2 wins"));
    EXPECT_EQ(got.settings.monitoredUrl, "");

    // The second form has spaces around the key and after the equals sign. They are trimmed as in
    // the file, so what is left is an empty value.
    for (const std::string_view set : {"monitoredUrl=", " monitoredUrl =  "}) {
        const std::vector<std::string_view> args = {"--set", set};
        const auto p = desktop::parseOptions(args);
        ASSERT_EQ(p.error, "") << set;
        // The file now holds a real address, so an empty result can come only from the override.
        // An empty override has to count as given, not as absent.
        writeFile(file, "monitoredUrl = http://example.net/\n");
        EXPECT_EQ(desktop::withOverrides(load(file).settings, p.options).monitoredUrl, "") << set;
    }
}

TEST(SettingsFile, Utf8Checks) {
    struct Case {
        std::string text;
        // This is the index, from 0, of the byte where the bad sequence starts, not of the byte
        // that breaks it: "ok" followed by two bytes of a three-byte character gives 2. The
        // loader's messages count from 1, so a lone 80 at index 0 is told as byte 1. For good text
        // the result is npos.
        std::size_t bad;
    };
    const std::vector<Case> cases = {
        {"plain", std::string::npos},
        {"Z\xC3\xBCrich \xE2\x82\xAC \xF0\x9D\x84\x9E", std::string::npos},  // 2, 3, 4 bytes
        {"\xF4\x8F\xBF\xBF", std::string::npos},                             // U+10FFFF
        {"a\x80", 1},                                                        // stray
        {"a\xC0\xAF", 1},                                                    // overlong '/'
        {"\xE0\x80\xAF", 0},                                                 // overlong
        {"ab\xED\xA0\x80", 2},                                               // a surrogate
        {"\xF4\x90\x80\x80", 0},                                             // past U+10FFFF
        {"ok\xE2\x82", 2},                                                   // cut short
        {"\xE2\x28\xA1", 0},                                                 // bad second
        {"\xFF", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(firstBadUtf8(c.text), c.bad) << c.text;
}

TEST(SettingsFile, WhereItIs) {
    // The environment belongs to the whole process, so the old values are saved here and put back
    // at the end, for the sake of the tests that run later. An empty `saved` means that the
    // variable was not set.
    struct Env {
        const char* name;
        std::optional<std::string> saved;
    };
    std::vector<Env> env{{"GEARTRAIN_CONFIG_DIR", {}}, {"XDG_CONFIG_HOME", {}}, {"HOME", {}}};
    for (Env& e : env) {
        // The value is copied into a string because the pointer from getenv may no longer be valid
        // once setenv changes the environment.
        if (const char* v = std::getenv(e.name)) e.saved = v;
    }
    // A null value removes the variable and an empty string sets it to nothing. The table needs
    // both, as the two are different states of the environment that must lead to the same path.
    auto set = [](const char* name, const char* value) {
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    };
    struct Case {
        const char* override;
        const char* xdg;
        fs::path expected;
    };
    // The override names the directory itself, so no "geartrain" is added to it as it is under the
    // other two. An empty override counts as unset. XDG_CONFIG_HOME is passed over when it is
    // empty or relative, and the path then falls back to .config under HOME.
    const std::vector<Case> cases = {
        {"/tmp/cfg", "/x", "/tmp/cfg/settings.conf"},
        {"", "/x", "/x/geartrain/settings.conf"},
        {nullptr, "/x", "/x/geartrain/settings.conf"},
        {nullptr, "relative/xdg", "/home/pat/.config/geartrain/settings.conf"},
        {nullptr, "", "/home/pat/.config/geartrain/settings.conf"},
        {nullptr, nullptr, "/home/pat/.config/geartrain/settings.conf"},
    };
    set("HOME", "/home/pat");
    for (const Case& c : cases) {
        set("GEARTRAIN_CONFIG_DIR", c.override);
        set("XDG_CONFIG_HOME", c.xdg);
        EXPECT_EQ(settingsFile(), c.expected)
            << (c.override ? c.override : "-") << " " << (c.xdg ? c.xdg : "-");
    }
    // The checks above are EXPECTs, which do not leave the test when they fail, so the environment
    // is put back in that case too.
    for (const Env& e : env) set(e.name, e.saved ? e.saved->c_str() : nullptr);
}

// ---------------------------------------------------------------------------------------------
// The command line

using desktop::Options;
using desktop::parseOptions;

// This lets a test write the words in braces at the call. The vector is gone when the function
// returns, but the words are literals in the calls and live on.
desktop::ParsedOptions parse(std::initializer_list<std::string_view> words) {
    const std::vector<std::string_view> args(words);
    return parseOptions(args);
}

TEST(SettingsCommandLine, SetHouseAdsAndVerbose) {
    const auto p = parse({"--set", "bannerAdUnitId=b1", "--house-ads", "--set",
                          " monitoredUrl = http://example.net/ ", "--set", "bannerAdUnitId=b2=x"});
    ASSERT_EQ(p.error, "");
    EXPECT_TRUE(p.options.houseAds);
    EXPECT_EQ(p.options.mode, Options::Mode::Play);
    // The parser keeps each --set in the order given and does not merge repeats, so bannerAdUnitId
    // appears twice; which one wins is settled later, in withOverrides. The spaces around the
    // address are trimmed, and "b2=x" shows that only the first equals sign divides key from
    // value.
    EXPECT_THAT(
        p.options.settingOverrides,
        ElementsAre(std::pair<std::string, std::string>{"bannerAdUnitId", "b1"},
                    std::pair<std::string, std::string>{"monitoredUrl", "http://example.net/"},
                    std::pair<std::string, std::string>{"bannerAdUnitId", "b2=x"}));
    EXPECT_FALSE(parse({}).options.houseAds);
    EXPECT_THAT(parse({}).options.settingOverrides, IsEmpty());
    EXPECT_FALSE(parse({}).options.verbose);
    EXPECT_TRUE(parse({"--verbose"}).options.verbose);
    // They go with the other modes too.
    EXPECT_EQ(parse({"--autoplay", "--house-ads", "--set", "bannerAdUnitId=b"}).error, "");
}

TEST(SettingsCommandLine, OverridesGoOverTheFileAndTheLastWins) {
    TempDir dir;
    const fs::path file = dir.path() / "settings.conf";
    writeFile(file,
              "bannerAdUnitId = from-file\n"
              "analyticsTrackingId = UA-FILE\n");
    const auto p = parse({"--set", "bannerAdUnitId=first", "--set", "monitoredUrl=http://a.b/",
                          "--set", "bannerAdUnitId=second"});
    ASSERT_EQ(p.error, "");
    // The command line is laid over the loaded file, one override after another. For
    // bannerAdUnitId the value goes from "from-file" to "first" to "second", the tracking id comes
    // through from the file, and the interstitial id, given nowhere, keeps its default.
    const Settings s = desktop::withOverrides(load(file).settings, p.options);
    EXPECT_EQ(s.bannerAdUnitId, "second");
    EXPECT_EQ(s.analyticsTrackingId, "UA-FILE");
    EXPECT_EQ(s.monitoredUrl, "http://a.b/");
    EXPECT_EQ(s.interstitialAdUnitId, Settings{}.interstitialAdUnitId);
}

TEST(SettingsCommandLine, BadOverridesAreCommandLineErrorsNamingTheKey) {
    struct Case {
        std::vector<std::string_view> args;
        std::vector<std::string> parts;
    };
    // This string needs a name of its own because the table holds views: built inside the table,
    // it would be destroyed at the end of that statement and leave a view of freed memory.
    const std::string tooLong = "analyticsTrackingId=" + std::string(kMaxSettingBytes + 1, 'x');
    // The values are held to the same checks as those in the file, but here a bad one is an error
    // and not a skipped line. In the last row the first --set is good, so the error has to name
    // the second.
    const std::vector<Case> cases = {
        {{"--set"}, {"--set needs KEY=VALUE"}},
        {{"--set", "bannerAdUnitId"}, {"--set bannerAdUnitId", "KEY=VALUE"}},
        {{"--set", "colour=red"}, {"--set colour", "unknown key", "analyticsTrackingId"}},
        {{"--set", "=red"}, {"--set =red", "no key"}},
        {{"--set", "bannerAdUnitId="}, {"--set bannerAdUnitId", "empty"}},
        {{"--set", "bannerAdUnitId=a\nb"}, {"--set bannerAdUnitId", "control character"}},
        {{"--set", "bannerAdUnitId=caf\xE9"}, {"--set bannerAdUnitId", "not UTF-8"}},
        {{"--set", tooLong}, {"--set analyticsTrackingId", "longer than"}},
        {{"--set", "monitoredUrl=www.example.org"}, {"--set monitoredUrl", "http://"}},
        {{"--set", "bannerAdUnitId=ok", "--set", "monitoredUrl=https://"}, {"--set monitoredUrl"}},
    };
    for (const Case& c : cases) {
        const auto p = parseOptions(c.args);
        SCOPED_TRACE(c.parts.front());
        for (const std::string& part : c.parts) EXPECT_THAT(p.error, HasSubstr(part));
        // One case has a newline in its value, and the error must still fit on one line.
        EXPECT_EQ(p.error.find('\n'), std::string::npos);
    }
}

TEST(SettingsCommandLine, TheHelpTellsOfThemAndOfEveryKey) {
    const std::string help = desktop::helpText();
    for (std::string_view word :
         {"--set", "--house-ads", "settings.conf", "GEARTRAIN_CONFIG_DIR", "analytics.jsonl", "F11",
          "window.conf", "plays offline", "--verbose"}) {
        EXPECT_THAT(help, HasSubstr(std::string(word)));
    }
    // The keys come from the settings code itself, so a key added there and left out of the help
    // fails here.
    for (std::string_view key : kSettingKeys) EXPECT_THAT(help, HasSubstr(std::string(key)));
}

// ---------------------------------------------------------------------------------------------
// The analytics

using std::chrono::milliseconds;
using std::chrono::sys_days;
using Time = std::chrono::system_clock::time_point;

// 2026-12-23T02:10:00.123Z
const Time kWinterNight = sys_days{std::chrono::year{2026} / 12 / 23} + std::chrono::hours{2} +
                          std::chrono::minutes{10} + milliseconds{123};

// The clock callback reads `now` each time, so a test moves time by changing that member. The
// callbacks hold the rig's address, so a rig must stay where it was made. The analytics come last
// because their constructor uses the directory, and because the log and the clock have to exist
// before anything can call them.
struct AnalyticsRig {
    TempDir dir;
    std::vector<std::string> log;
    Time now = kWinterNight;
    desktop::JsonLinesAnalytics analytics;

    // The limit defaults to the real one. With no `where`, the data goes to a "data" directory
    // that does not exist yet inside the rig's own temporary one.
    explicit AnalyticsRig(std::uintmax_t maxBytes = desktop::JsonLinesAnalytics::kDefaultMaxBytes,
                          std::optional<fs::path> where = std::nullopt)
        : analytics(
              where.value_or(dir.path() / "data"),
              [this](std::string_view l) { log.emplace_back(l); }, [this] { return now; },
              maxBytes) {}

    // The records are split at newlines before they are parsed, so a raw newline inside a record
    // would break it into two lines that are not JSON.
    std::vector<nlohmann::json> records(const fs::path& file) const {
        std::vector<nlohmann::json> out;
        for (const std::string& line : lines(file)) {
            out.push_back(nlohmann::json::parse(line));  // throws on a line that is not JSON
        }
        return out;
    }
    std::vector<nlohmann::json> records() const { return records(analytics.path()); }
};

TEST(JsonLinesAnalytics, EachViewIsOneJsonLineWithTimeScreenAndTracker) {
    AnalyticsRig rig;
    EXPECT_TRUE(rig.analytics.isSupported());
    EXPECT_EQ(rig.analytics.version(), "Geartrain analytics (JSON lines) 1");
    rig.analytics.createTracker("UA-777-1");
    rig.analytics.trackScreenView("home screen");
    // 02:10:00.123 plus 61.877 seconds is 02:11:02.000. This carries into the minute and also
    // shows that the three digits are written when they are all zero.
    rig.now += milliseconds{61'877};
    rig.analytics.trackScreenView("Level 001");
    EXPECT_EQ(rig.analytics.path(), rig.dir.path() / "data" / "analytics.jsonl");
    // The whole text is compared, so the order of the fields and the lack of spaces are part of
    // the format checked here.
    EXPECT_THAT(lines(rig.analytics.path()),
                ElementsAre(R"({"time":"2026-12-23T02:10:00.123Z","screen":"home screen",)"
                            R"("tracker":"UA-777-1"})",
                            R"({"time":"2026-12-23T02:11:02.000Z","screen":"Level 001",)"
                            R"("tracker":"UA-777-1"})"));
    EXPECT_THAT(rig.log, IsEmpty());
}

TEST(JsonLinesAnalytics, TimesAreUtcToTheMillisecond) {
    const Time epoch{};
    EXPECT_EQ(desktop::utcTimestamp(epoch), "1970-01-01T00:00:00.000Z");
    EXPECT_EQ(desktop::utcTimestamp(epoch + milliseconds{999}), "1970-01-01T00:00:00.999Z");
    // Times are rounded down, not towards zero: one millisecond before the epoch belongs to the
    // last second of 1969. In the same way 1,999 microseconds is written as .001 and not as .002.
    EXPECT_EQ(desktop::utcTimestamp(epoch - milliseconds{1}), "1969-12-31T23:59:59.999Z");
    EXPECT_EQ(desktop::utcTimestamp(epoch + std::chrono::microseconds{1'999}),
              "1970-01-01T00:00:00.001Z");
    EXPECT_EQ(desktop::utcTimestamp(kWinterNight), "2026-12-23T02:10:00.123Z");
    EXPECT_EQ(desktop::utcTimestamp(sys_days{std::chrono::year{2028} / 2 / 29}),
              "2028-02-29T00:00:00.000Z");
}

TEST(JsonLinesAnalytics, AnyTextRoundTrips) {
    AnalyticsRig rig;
    // The names cover what JSON has to escape (quotes, backslashes, control characters, a NUL) and
    // what may pass unchanged, such as characters of several bytes and the empty string. The one
    // with a NUL gives its length, or it would end at "nul".
    const std::vector<std::string> names = {"say \"hi\"",
                                            "back\\slash",
                                            "two\nlines",
                                            "cr\r",
                                            "tab\t",
                                            std::string("nul\0x", 5),
                                            "\x01\x1f\x7f",
                                            "Z\xC3\xBCrich \xF0\x9D\x84\x9E",
                                            "",
                                            "</script>"};
    rig.analytics.createTracker("tracker \"quoted\"\n");
    for (const std::string& n : names) rig.analytics.trackScreenView(n);
    const auto got = rig.records();
    // A count equal to the number of names shows that each view took exactly one line, the one
    // with a newline in it included.
    ASSERT_THAT(got, SizeIs(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(got[i].at("screen"), names[i]) << i;
        EXPECT_EQ(got[i].at("tracker"), "tracker \"quoted\"\n");
    }
    // Bytes that are not UTF-8 still make a line of valid JSON.
    rig.analytics.trackScreenView("bad \xFF byte");
    const auto all = rig.records();
    ASSERT_THAT(all, SizeIs(names.size() + 1));
    // The bad byte comes back as EF BF BD, which is U+FFFD, the replacement character, and the
    // text on either side of it is kept.
    EXPECT_EQ(all.back().at("screen"), "bad \xEF\xBF\xBD byte");
    EXPECT_THAT(rig.log, IsEmpty());
}

TEST(JsonLinesAnalytics, AppendsToWhatIsThere) {
    TempDir dir;
    {
        // The block destroys the first object before the second is made, as with two runs of the
        // program one after the other. Both are given an empty log callback.
        desktop::JsonLinesAnalytics first(dir.path(), {});
        first.createTracker("UA-1");
        first.trackScreenView("home screen");
    }
    desktop::JsonLinesAnalytics second(dir.path(), {});
    second.createTracker("UA-1");
    second.trackScreenView("Level 002");
    const auto got = lines(dir.path() / "analytics.jsonl");
    ASSERT_THAT(got, SizeIs(2));
    EXPECT_THAT(got[0], HasSubstr("home screen"));
    EXPECT_THAT(got[1], HasSubstr("Level 002"));
}

// Where nothing can be written the game goes on: one message, no file, no more messages.
TEST(JsonLinesAnalytics, AnUnwritablePlaceIsToldOnceAndTheGameGoesOn) {
    struct Case {
        std::string name;
        std::function<fs::path(const fs::path&)> make;
    };
    // The cases fail at different points: the directory cannot be made because a file is in the
    // way, the file's name belongs to a directory, or it belongs to a FIFO. Opening a FIFO for
    // writing normally waits for a reader, which would freeze the game, so it has to be refused
    // without waiting.
    const std::vector<Case> cases = {
        {"the data directory is a file",
         [](const fs::path& d) {
             writeFile(d / "data", "");
             return d / "data" / "geartrain";
         }},
        {"analytics.jsonl is a directory",
         [](const fs::path& d) {
             fs::create_directories(d / "data" / "analytics.jsonl");
             return d / "data";
         }},
        {"analytics.jsonl is a FIFO",
         [](const fs::path& d) {
             fs::create_directories(d / "data");
             ::mkfifo((d / "data" / "analytics.jsonl").c_str(), 0600);
             return d / "data";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        // The obstacle lies in `root`, outside the rig's own directory, and `root` is declared
        // first so that it outlives the rig.
        AnalyticsRig rig(desktop::JsonLinesAnalytics::kDefaultMaxBytes, c.make(root.path()));
        rig.analytics.createTracker("UA-1");
        // Five views are sent and one message is expected, so the failure has to be remembered
        // after the first.
        for (int i = 0; i < 5; ++i) rig.analytics.trackScreenView("Level 001");
        ASSERT_THAT(rig.log, SizeIs(1));
        EXPECT_THAT(rig.log[0], AllOf(HasSubstr("analytics"), HasSubstr("analytics.jsonl"),
                                      HasSubstr("going on without them")));
    }
}

TEST(JsonLinesAnalytics, AFullFileMovesAsideReplacingTheOlderOne) {
    // Each line is 74 bytes, {"time":"...","screen":"View 0000","tracker":"UA-1"} and its
    // newline: five fill a file exactly.
    constexpr std::uintmax_t kMax = 5 * 74;
    AnalyticsRig rig(kMax);
    rig.analytics.createTracker("UA-1");
    const fs::path older = rig.analytics.path().string() + ".1";
    char name[32];
    for (int i = 0; i < 23; ++i) {
        // Four digits keep each name, and so each line, at the same length; the count of five
        // lines to a file depends on that.
        std::snprintf(name, sizeof name, "View %04d", i);
        rig.analytics.trackScreenView(name);
        // The size is checked after each view, so the file must be moved aside before a line that
        // would take it past the limit, not after. Exactly 370 bytes is still allowed.
        ASSERT_LE(fs::file_size(rig.analytics.path()), kMax) << i;
    }
    // This guards the sum above: if the format of a line changes, the test stops here and not at a
    // puzzling list of names below.
    ASSERT_EQ(lines(rig.analytics.path()).front().size() + 1, 74u);
    // Five lines a file: 0-4, 5-9, 10-14 and 15-19 have gone aside in turn, 20-22 are current.
    auto screens = [&](const fs::path& file) {
        std::vector<std::string> out;
        for (const auto& r : rig.records(file)) out.push_back(r.at("screen"));
        return out;
    };
    // Only one older file is kept. Views 0 to 14 are gone for good, because each move replaced the
    // ".1" file of the move before.
    EXPECT_THAT(screens(older),
                ElementsAre("View 0015", "View 0016", "View 0017", "View 0018", "View 0019"));
    EXPECT_THAT(screens(rig.analytics.path()), ElementsAre("View 0020", "View 0021", "View 0022"));
    EXPECT_THAT(rig.log, IsEmpty());
}

TEST(JsonLinesAnalytics, AFileFullFromAnEarlierRunMovesAsideAtTheFirstView) {
    TempDir dir;
    // With its newline the old file is 391 bytes, just under the limit of 400. The first view
    // needs more than the 9 bytes left, so the move has to take into account what an earlier run
    // wrote. The content is not JSON, and it must be moved over untouched all the same.
    const std::string earlier(390, 'x');
    writeFile(dir.path() / "analytics.jsonl", earlier + "\n");
    // Both callbacks are empty, so the object has to manage without a log and without a clock from
    // the test.
    desktop::JsonLinesAnalytics analytics(dir.path(), {}, {}, 400);
    analytics.trackScreenView("home screen");
    EXPECT_EQ(readFile(dir.path() / "analytics.jsonl.1"), earlier + "\n");
    EXPECT_THAT(lines(dir.path() / "analytics.jsonl"), ElementsAre(HasSubstr("home screen")));
}

// The real game on these analytics and no other service: the home screen and a level's view
// land in the file, with the tracking id from the settings.
TEST(JsonLinesAnalytics, TheGameRecordsItsScreenViews) {
    AnalyticsRig rig;
    Services services;
    services.analytics = &rig.analytics;
    // The game's messages go into the same log as those of the analytics, so the end of the test
    // can look for the version line there.
    services.log = [&](std::string_view l) { rig.log.emplace_back(l); };
    services.settings.analyticsTrackingId = "UA-GEARTRAIN-9";
    GameRoot g(services);
    Player p(g);
    GameRun run(g, p);
    // The home screen's view comes from starting the game, before anything is clicked. The
    // settings have to be in place by then, as the first record must already carry the tracking
    // id.
    g.startUp();
    p.frames(1);
    p.click(g.clips.mainMenu.play_btn);
    run.settle();
    run.clickLevelButton(1);
    run.settle();
    const auto got = rig.records();
    // Exactly two are expected, so the way from the menu through the level buttons must not add a
    // view of its own.
    ASSERT_THAT(got, SizeIs(2));
    EXPECT_EQ(got[0].at("screen"), "home screen");
    EXPECT_EQ(got[1].at("screen"), "Level 001");
    for (const auto& r : got) {
        EXPECT_EQ(r.at("tracker"), "UA-GEARTRAIN-9");
        // The rig's clock is not moved during the run, so both records carry the same time even
        // though the game has played many frames between them.
        EXPECT_EQ(r.at("time"), "2026-12-23T02:10:00.123Z");
    }
    EXPECT_THAT(rig.log, testing::Contains(HasSubstr("Geartrain analytics (JSON lines) 1")));
}

}  // namespace
}  // namespace gt
