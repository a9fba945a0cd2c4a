// Level files: a level line and an optional hint line, loaded only when proven, every fault
// named with the file and line.
#include "core/levels/level_file.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "content/level_tables.h"
#include "core/levels/level_table.h"

namespace gt {
namespace {

// Level 2 of the game and its hint, numbered as a level of one's own.
constexpr std::string_view kLevel = "55 DR01_mc YL01_mc UD01_mc . . . . UD02_mc 2 true";
// Nine fields where the level line has eleven: the number and the eight cells, with no par or
// orient. Cells run 1 2 4 5 6 7 8 9, so against kLevel the one difference is UD01_mc, moved from
// cell 4 to cell 7. The loader takes a hint only if it has the level's own pieces, differs from
// the start and is one drop from a win, so a change to either constant must keep the pair in step.
constexpr std::string_view kHint = "55 DR01_mc YL01_mc . . . UD01_mc . UD02_mc";

// Writes a built-in hint in the form the loader reads, the counterpart of levelLineText for the
// second line of a file. The caller adds the newline.
std::string hintLineText(int number, const HintLayout& hint) {
    std::string line = std::to_string(number);
    // The order of kPlayableCells is the order of the fields, so it has to match the order in
    // which the loader assigns them to cells.
    for (int c : kPlayableCells) {
        line += ' ';
        // kNoPiece is tested before the lookup, so an empty cell becomes a dot and is never used
        // as an index into kPieces.
        line += hint.cell[c] == kNoPiece ? std::string_view(".") : kPieces[hint.cell[c]].name;
    }
    return line;
}

TEST(LevelFile, LoadsALevelWithItsHintAroundCommentsAndBlankLines) {
    const std::string text = "# my first level\n\n" + std::string(kLevel) + "  # two drops\r\n" +
                             std::string(kHint) + "\n\n";
    const LevelFileLoad load = loadLevelFile("mine.level", text);
    // The message after << is evaluated only when the assertion fails, so front() is not called on
    // an empty list.
    ASSERT_TRUE(load.errors.empty()) << load.errors.front();
    ASSERT_TRUE(load.file.has_value());
    EXPECT_EQ(load.file->number, 55);
    EXPECT_EQ(load.file->level.cell, levelLayout(2).cell);
    EXPECT_EQ(load.file->level.two, 2);
    EXPECT_EQ(load.file->level.thresholdOffset, 2);
    EXPECT_TRUE(load.file->level.orient);
    ASSERT_TRUE(load.file->hint.has_value());
    // hintLayout gives a pointer that is null for a level without a hint; this line needs level 2
    // to keep its own.
    EXPECT_EQ(load.file->hint->cell, hintLayout(2)->cell);

    // The bare constant also has no newline at its end, so the last line must count without one.
    const LevelFileLoad alone = loadLevelFile("mine.level", kLevel);
    ASSERT_TRUE(alone.file.has_value());
    EXPECT_FALSE(alone.file->hint.has_value());
}

// Some editors save UTF-8 with a byte-order mark in front: it is not part of the level number.
TEST(LevelFile, ALeadingByteOrderMarkIsSkipped) {
    // Kept apart from the text that follows: a hex escape takes every hex digit after it, so the D
    // of DR01_mc written straight after \xBF would be read as part of the escape.
    const std::string bom = "\xEF\xBB\xBF";
    const LevelFileLoad load = loadLevelFile("mine.level", bom + std::string(kLevel) + "\n");
    ASSERT_TRUE(load.errors.empty()) << load.errors.front();
    ASSERT_TRUE(load.file.has_value());
    EXPECT_EQ(load.file->number, 55);
    // Only at the very start: one inside the line is a fault like any other.
    const LevelFileLoad inside =
        loadLevelFile("mine.level", "55 " + bom + std::string(kLevel.substr(3)));
    // substr(3) drops "55 ", which puts the mark directly before DR01_mc and makes it part of the
    // first piece field. The doubled backslashes stand for the printed escapes, not for the raw
    // bytes.
    EXPECT_EQ(inside.errors,
              std::vector<std::string>{"mine.level:1: unknown piece '\\xef\\xbb\\xbfDR01_mc'"});
}

// Every level of the game, written out as a file of its own, loads back proven.
TEST(LevelFile, EveryBuiltInLevelLoadsFromAFileOfItsOwn) {
    for (int n = 1; n <= kLevelCount; ++n) {
        const LevelLayout& layout = levelLayout(n);
        std::string text = levelLineText(n, layout) + "\n";
        // A level without a hint gives a file of one line, and the last check of the loop then
        // expects no hint back.
        if (const HintLayout* hint = hintLayout(n)) text += hintLineText(n, *hint) + "\n";
        const LevelFileLoad load = loadLevelFile("level.txt", text);
        // Reading front() here relies on the loader giving at least one error whenever it returns
        // no file.
        ASSERT_TRUE(load.file.has_value()) << text << load.errors.front();
        EXPECT_EQ(load.file->number, n);
        EXPECT_EQ(load.file->level.cell, layout.cell) << n;
        EXPECT_EQ(load.file->level.two, layout.two) << n;
        EXPECT_EQ(load.file->level.orient, layout.orient) << n;
        EXPECT_EQ(load.file->hint.has_value(), hintLayout(n) != nullptr) << n;
    }
}

// One rejected file: its whole text and the complete list of errors expected. The name becomes the
// end of the test's name, so it must be unique in the suite and hold only letters and digits.
struct BrokenFile {
    std::string name;
    std::string text;
    std::vector<std::string> errors;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in BrokenFile's namespace.
// Without it a parameter would be printed as a dump of the struct's bytes.
void PrintTo(const BrokenFile& c, std::ostream* os) {
    *os << c.name;
}

class LevelFileRejects : public ::testing::TestWithParam<BrokenFile> {};

TEST_P(LevelFileRejects, NamesTheLineAndTheFault) {
    const LevelFileLoad load = loadLevelFile("mine.level", GetParam().text);
    EXPECT_FALSE(load.file.has_value());
    // Compares whole lists: a missing, extra, reworded or reordered error fails the case.
    EXPECT_EQ(load.errors, GetParam().errors);
}

std::string withHint(std::string_view hint) {
    return std::string(kLevel) + "\n" + std::string(hint) + "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Files, LevelFileRejects,
    ::testing::Values(
        BrokenFile{"Empty", "", {"mine.level: no level line in the file"}},
        BrokenFile{"OnlyComments", "# nothing yet\n\n", {"mine.level: no level line in the file"}},
        BrokenFile{"HintWithoutLevel",
                   "# hint\n" + std::string(kHint),
                   {"mine.level:2: expected 11 fields (level, cells 1 2 4 5 6 7 8 9, par, orient), "
                    "found 9"}},
        BrokenFile{"LevelNotANumber",
                   "x5 DR01_mc YL01_mc UD01_mc . . . . UD02_mc 2 true",
                   {"mine.level:1: level 'x5' is not a whole number from 1 up"}},
        BrokenFile{"LevelZero",
                   "0 DR01_mc YL01_mc UD01_mc . . . . UD02_mc 2 true",
                   {"mine.level:1: level '0' is not a whole number from 1 up"}},
        BrokenFile{"EveryFaultOfTheRecord",
                   "55 XX01_mc YL01_mc UD01_mc . . . UD01_mc . 9 yes",
                   {"mine.level:1: unknown piece 'XX01_mc'", "mine.level:1: UD01_mc named twice",
                    "mine.level:1: par '9' is not a number from 2 to 8",
                    "mine.level:1: orient 'yes' is neither true nor false"}},
        // What the file holds is echoed quoted, escaped and cut, never raw onto the terminal.
        BrokenFile{"ControlBytesInAField",
                   "55 \x1b]0;pwned\x07 YL01_mc UD01_mc . . . . UD02_mc 2 tr\x01ue",
                   {"mine.level:1: unknown piece '\\x1b]0;pwned\\x07'",
                    "mine.level:1: orient 'tr\\x01ue' is neither true nor false"}},
        BrokenFile{"AHugeField",
                   "55 " + std::string(60000, 'X') + " YL01_mc UD01_mc . . . . UD02_mc 2 true",
                   {"mine.level:1: unknown piece '" + std::string(40, 'X') + "'... (60000 bytes)"}},
        BrokenFile{"TooManyPieces",
                   "55 DR01_mc YL01_mc UD01_mc DR02_mc YL02_mc YL03_mc YL04_mc UD02_mc 2 true",
                   {"mine.level:1: 8 pieces; a layout has 4 to 7 (1 to 4 empty cells)"}},
        BrokenFile{"ParNotProven",
                   "55 DR01_mc YL01_mc UD01_mc . . . . UD02_mc 4 true",
                   {"mine.level:1: par 4, but the fewest drops that win are 1, so par must be 2"}},
        BrokenFile{"WonAtTheStart",
                   "55 DR01_mc YL01_mc UD01_mc . . UD02_mc . . 2 true",
                   {"mine.level:1: the start is decided already: a win"}},
        BrokenFile{"NothingWins",
                   "55 . UR01_mc UD01_mc DL01_mc . . . RED01_mc 2 false",
                   {"mine.level:1: no line of play wins"}},
        BrokenFile{"EightDropsToWin",
                   "55 RED01_mc DL01_mc . DR01_mc DR02_mc UR01_mc YL01_mc RL01_mc 8 true",
                   {"mine.level:1: the fewest drops that win are 8, so par would be 9, above 8"}},
        BrokenFile{"HintForAnotherLevel",
                   withHint("56 DR01_mc YL01_mc . . . UD01_mc . UD02_mc"),
                   {"mine.level:2: the hint is for level 56, but the file's level is 55"}},
        BrokenFile{"HintWithOtherPieces",
                   withHint("55 DR01_mc YL01_mc . . . UD01_mc . RL01_mc"),
                   {"mine.level:2: level 55's hint leaves out UD02_mc",
                    "mine.level:2: level 55's hint names RL01_mc, which the level does not have"}},
        BrokenFile{"HintShowsTheStart",
                   withHint("55 DR01_mc YL01_mc UD02_mc . . . . UD01_mc"),
                   {"mine.level:2: level 55's hint shows the level's start"}},
        BrokenFile{"HintAlreadyWon",
                   withHint("55 DR01_mc YL01_mc UD01_mc . . UD02_mc . ."),
                   {"mine.level:2: level 55's hint is decided already: a win"}},
        BrokenFile{"HintTwoDropsFromAWin",
                   withHint("55 . YL01_mc UD01_mc DR01_mc . . . UD02_mc"),
                   {"mine.level:2: level 55's hint is not one drop from a win"}},
        BrokenFile{"ALineTooMany",
                   withHint(kHint) + "# and another\n" + std::string(kHint),
                   {"mine.level:4: a level file holds one level line and one hint line at most"}},
        BrokenFile{"FaultsInLineOrder",
                   "55 DR01_mc YL01_mc UD01_mc . . . . UD02_mc 3 true\n" +
                       std::string("55 DR01_mc YL01_mc . . . UD01_mc . XX01_mc\n") +
                       std::string(kLevel),
                   {"mine.level:1: par 3, but the fewest drops that win are 1, so par must be 2",
                    "mine.level:2: unknown piece 'XX01_mc'",
                    "mine.level:3: a level file holds one level line and one hint line at most"}}),
    [](const auto& p) { return p.param.name; });

TEST(LevelFile, LevelLineTextIsWhatTheTablesRead) {
    // Holds only while kOutsideLevelNumber is 55, the number written in kLevel.
    EXPECT_EQ(levelLineText(kOutsideLevelNumber, levelLayout(2)), kLevel);
    // Covers what level 2 does not: orient false, and empty cells between the pieces, here cells
    // 2, 6 and 9.
    EXPECT_EQ(levelLineText(18, levelLayout(18)),
              "18 DR01_mc . UD01_mc YL01_mc . UD02_mc RL01_mc . 2 false");
}

}  // namespace
}  // namespace gt
