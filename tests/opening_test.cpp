// The level the command line names: a share code or a level file, opened and proven before the
// game starts, or refused with the sentence that says why.
#include "platform/desktop/opening.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "content/level_tables.h"
#include "core/text/shown_text.h"
#include "tests/support/temp_dir.h"

namespace gt::desktop {
namespace {

// Sets only the code and leaves the rest of Options at its defaults, so the result depends on the
// code alone.
Options playing(std::string code) {
    Options o;
    o.playCode = std::move(code);
    return o;
}

// The path need not lead to a readable file: the tests also pass a missing name and a directory.
Options fromFile(const std::filesystem::path& file) {
    Options o;
    o.levelFile = file.string();
    return o;
}

// The stream is a temporary, so it is flushed and closed at the end of its statement, before the
// caller opens the returned path.
std::filesystem::path write(const TempDir& dir, const std::string& name, const std::string& text) {
    const auto path = dir.path() / name;
    std::ofstream(path) << text;
    return path;
}

// An empty error is what tells "nothing was named" from a refusal, since neither yields a level.
TEST(Opening, NothingNamedOpensNothing) {
    const Opened opened = openNamedLevel(Options{});
    EXPECT_FALSE(opened.level);
    EXPECT_EQ(opened.error, "");
}

TEST(Opening, ACodeOpensItsLevelWithItsProvenPar) {
    // Typed as a player might: lower case, O for 0, a hyphen.
    const Opened opened = openNamedLevel(playing("ccth-vng"));
    ASSERT_TRUE(opened.level) << opened.error;
    // The key is the code's one settled spelling: "ccth-vng" loses its hyphen and gains its
    // capitals, so every way of typing it leads to the same key.
    EXPECT_EQ(opened.level->key, "CCTHVNG");
    EXPECT_EQ(opened.level->origin, OutsideLevel::Origin::Shared);
    EXPECT_EQ(opened.level->layout.two, levelLayout(12).two);
    EXPECT_EQ(opened.level->layout.cell, levelLayout(12).cell);
}

// Whole sentences are compared. The first code differs from the valid CCTHVNG only in its last
// character; the last has the right length and characters and is refused for the board it
// describes.
TEST(Opening, RefusedCodesSayWhy) {
    const struct {
        const char* code;
        const char* error;
    } cases[] = {
        {"CCTHVNF",
         "--play 'CCTHVNF': That code does not check out; a letter or digit in it is wrong."},
        {"CCTHV", "--play 'CCTHV': That code has 5 letters and digits; a code has 7."},
        {"CC!HVNG", "--play 'CC!HVNG': That code has '!' in it, which codes do not use."},
        {"0000000", "--play '0000000': That code leaves 8 cells empty; a level leaves 1 to 4."},
    };
    for (const auto& c : cases) {
        const Opened opened = openNamedLevel(playing(c.code));
        EXPECT_FALSE(opened.level) << c.code;
        EXPECT_EQ(opened.error, c.error);
    }
}

TEST(Opening, ALevelFileOpensWithItsHint) {
    TempDir dir;
    // The first row is the level with its par and flag; the second is the hint, which carries
    // neither.
    const auto file = write(dir, "mine.level",
                            "# level 2, numbered as my own\n"
                            "55 DR01_mc YL01_mc UD01_mc . . . . UD02_mc 2 true\n"
                            "55 DR01_mc YL01_mc . . . UD01_mc . UD02_mc\n");
    const Opened opened = openNamedLevel(fromFile(file));
    ASSERT_TRUE(opened.level) << opened.error;
    EXPECT_EQ(opened.level->layout.cell, levelLayout(2).cell);
    // One drop wins this board, and par is one more than the fewest drops: 1 + 1 = 2.
    EXPECT_EQ(opened.level->layout.two, 2);
    // Counting 55 as the first field, UD01_mc is fourth in the level row and seventh in the hint
    // row, hence cell 7.
    EXPECT_EQ(opened.level->hint.cell[7], pieceByName("UD01_mc"));
}

TEST(Opening, ABadLevelFileIsRefusedLineByLine) {
    TempDir dir;
    const auto wrongPar =
        write(dir, "par.level", "\n55 DR01_mc YL01_mc UD01_mc . . . . UD02_mc 4 true\n");
    const Opened opened = openNamedLevel(fromFile(wrongPar));
    EXPECT_FALSE(opened.level);
    // The expected path goes through shownText as well, so a temporary folder with a long name is
    // cut alike on both sides.
    EXPECT_EQ(opened.error, shownText(wrongPar.string()) +
                                ":2: par 4, but the fewest drops that win are 1, so par must be 2");

    const Opened missing = openNamedLevel(fromFile(dir.path() / "nowhere.level"));
    EXPECT_FALSE(missing.level);
    EXPECT_EQ(missing.error, "--level " + shownText((dir.path() / "nowhere.level").string()) +
                                 ": there is no such file");

    const Opened directory = openNamedLevel(fromFile(dir.path()));
    EXPECT_FALSE(directory.level);
    // Only the start is compared, leaving the words after "cannot read it" free. A directory does
    // exist, so it must not get the missing file's sentence.
    EXPECT_TRUE(directory.error.starts_with("--level " + shownText(dir.path().string()) +
                                            ": cannot read it"))
        << directory.error;
}

// A code, a file name or a field of the file is the player's text: each reaches the terminal
// quoted, escaped and cut, never raw.
TEST(Opening, OutsideTextIsEchoedQuotedEscapedAndCut) {
    TempDir dir;
    // The escape sequence stands where a piece name belongs, so it comes back inside the unknown
    // piece error.
    const auto field = write(dir, "f.level", "55 \x1b[2J YL01_mc UD01_mc . . . . UD02_mc 2 true\n");
    // A control character is escaped in the echo and not repeated in the reason, unlike the
    // printable '!' above. Of 60000 letters the echo keeps 40 and gives the full size.
    const struct {
        Options options;
        std::string error;
    } cases[] = {
        {playing("CC\x1b]0;x\x07"),
         "--play 'CC\\x1b]0;x\\x07': That code has a character that codes do not use."},
        {playing(std::string(60000, 'C')),
         "--play '" + std::string(40, 'C') +
             "'... (60000 bytes): That code has 60000 letters and digits; a code has 7."},
        {fromFile("no\rsuch\x1b.level"), "--level 'no\\x0dsuch\\x1b.level': there is no such file"},
        {fromFile(field), shownText(field.string()) + ":1: unknown piece '\\x1b[2J'"},
    };
    for (const auto& c : cases) {
        const Opened opened = openNamedLevel(c.options);
        EXPECT_FALSE(opened.level);
        EXPECT_EQ(opened.error, c.error);
    }
}

}  // namespace
}  // namespace gt::desktop
