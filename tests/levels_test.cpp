// The level and hint tables: what the parser rejects and says, the embedded tables, the solver
// on small boards with known answers, and the proof catching content that breaks its rules.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/levels/level_proof.h"
#include "content/level_tables.h"
#include "core/levels/solver.h"

namespace gt {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Cells 1 2 4 5 6 7 8 9 from piece names, '.' for empty.
Cells cellsFrom(std::string_view text) {
    // Cells that the text leaves as '.' keep the empty value set here, and so do board cells
    // outside the playable eight.
    Cells cells = emptyCells();
    std::size_t pos = 0;
    for (int cell : kPlayableCells) {
        pos = text.find_first_not_of(' ', pos);
        // After the last field find returns npos, which the minimum cuts back to the length of the
        // text.
        const std::size_t end = std::min(text.find(' ', pos), text.size());
        const std::string_view name = text.substr(pos, end - pos);
        if (name != ".") cells[cell] = pieceByName(name);
        // A misspelt piece would otherwise pass as an empty cell and quietly change the board
        // under test, so the test is made to fail here.
        EXPECT_TRUE(name == "." || cells[cell] != kNoPiece) << name;
        pos = end;
    }
    return cells;
}

// Sound tables, one record a line, so that line N holds level N: every record the same start
// and every hint the same layout, which the parser accepts (the engine's rules are the proof's).
struct Texts {
    std::vector<std::string> levels, hints;

    // The hint is the start with YL01_mc moved from cell 5 to cell 2. Played forward that board is
    // already won, which only the proof would object to.
    Texts() {
        for (int level = 1; level <= kLevelCount; ++level) {
            levels.push_back(std::to_string(level) +
                             " DR01_mc . UD01_mc YL01_mc . UD02_mc . . 2 true");
            // Levels 1 and 44 get no line, so the hints come to 52 lines and their line numbers
            // fall behind the level numbers.
            if (levelHasHint(level)) {
                hints.push_back(std::to_string(level) + " DR01_mc YL01_mc UD01_mc . . UD02_mc . .");
            }
        }
    }
    static std::string join(const std::vector<std::string>& lines) {
        std::string text;
        for (const auto& l : lines) text += l + "\n";
        return text;
    }
    // Joins the lines afresh on each call, so changes a test made to either vector are included.
    std::vector<std::string> errors() const {
        return parseLevelTables(join(levels), join(hints)).errors;
    }
};

// Hint line of a level: hints start at level 2 and skip level 44.
int hintIndex(int level) {
    return level - 2 - (level > 44);
}

TEST(LevelTableParser, AcceptsSoundTablesWithCommentsAndBlankLines) {
    Texts t;
    t.levels.insert(t.levels.begin(), "# level 1 teaches one drop");
    t.levels.insert(t.levels.begin() + 1, "   ");
    // With two lines put in front, index 5 is now level 4's record.
    t.levels[5] += "   # trailing comment";
    t.hints.push_back("");
    const LevelTables tables = parseLevelTables(Texts::join(t.levels), Texts::join(t.hints));
    EXPECT_THAT(tables.errors, IsEmpty());
    EXPECT_EQ(tables.levelLine[1], 3);
    EXPECT_EQ(tables.levels[3].cell[4], pieceByName("UD01_mc"));
    // Cells are indexed by their number on the board. Cell 3 is not among the playable ones, so no
    // field fills it and it stays empty.
    EXPECT_EQ(tables.levels[3].cell[3], kNoPiece);
    EXPECT_EQ(tables.levels[3].two, 2);
    EXPECT_TRUE(tables.levels[3].orient);
    // The offset is not in the text. The parser sets it from the level number: 1 for level 54, and
    // 2 for level 53 before it.
    EXPECT_EQ(tables.levels[53].thresholdOffset, 2);
    EXPECT_EQ(tables.levels[54].thresholdOffset, 1);
    EXPECT_FALSE(tables.hints[1].has_value());
    EXPECT_FALSE(tables.hints[44].has_value());
    ASSERT_TRUE(tables.hints[45].has_value());
    EXPECT_EQ(tables.hints[45]->cell[2], pieceByName("YL01_mc"));
}

// One bad record for the level table, with every message it must cause. As for the file cases, the
// name goes into the test's name and has to be unique there.
struct BrokenLevel {
    std::string name;
    std::string line7;  // replaces the record on line 7
    std::vector<std::string> errors;
};

// Test names carry the case's name rather than its bytes.
void PrintTo(const BrokenLevel& c, std::ostream* os) {
    *os << c.name;
}

// Carries only the parameter; each test builds its own Texts, so a replaced line does not reach
// the next case.
class LevelTableRejects : public ::testing::TestWithParam<BrokenLevel> {};

TEST_P(LevelTableRejects, NamesTheLineAndTheFault) {
    Texts t;
    t.levels[6] = GetParam().line7;
    EXPECT_EQ(t.errors(), GetParam().errors);
}

// A wrong field count, a level out of range or a repeated one loses the record, so level 7 is
// reported missing as well. A bad piece, par or orient keeps the record and brings no such second
// message. The piece count is not judged when a name is unknown: UnknownPiece leaves three known
// pieces without a count fault. Nor is the hint compared with a faulty level, or ThreePieces would
// also be told that its hint names YL01_mc.
INSTANTIATE_TEST_SUITE_P(
    Levels, LevelTableRejects,
    ::testing::Values(
        BrokenLevel{"UnknownPiece",
                    "7 XX01_mc . UD01_mc YL01_mc . UD02_mc . . 2 true",
                    {"levels.txt line 7: unknown piece 'XX01_mc'"}},
        BrokenLevel{"SpareTileIsNoPiece",
                    "7 DR03_mc . UD01_mc YL01_mc . UD02_mc . . 2 true",
                    {"levels.txt line 7: unknown piece 'DR03_mc'"}},
        BrokenLevel{"PieceNamedTwice",
                    "7 RED02_mc . UD01_mc YL01_mc . RED02_mc . . 2 true",
                    {"levels.txt line 7: RED02_mc named twice"}},
        BrokenLevel{"TooFewFields",
                    "7 DR01_mc . UD01_mc YL01_mc . UD02_mc . 2 true",
                    {"levels.txt line 7: expected 11 fields (level, cells 1 2 4 5 6 7 8 9, par, "
                     "orient), found 10",
                     "levels.txt: level 7 missing"}},
        BrokenLevel{"TooManyFields",
                    "7 DR01_mc . UD01_mc YL01_mc . UD02_mc . . . 2 true",
                    {"levels.txt line 7: expected 11 fields (level, cells 1 2 4 5 6 7 8 9, par, "
                     "orient), found 12",
                     "levels.txt: level 7 missing"}},
        BrokenLevel{"ParAboveRange",
                    "7 DR01_mc . UD01_mc YL01_mc . UD02_mc . . 9 true",
                    {"levels.txt line 7: par '9' is not a number from 2 to 8"}},
        BrokenLevel{"ParBelowRange",
                    "7 DR01_mc . UD01_mc YL01_mc . UD02_mc . . 1 true",
                    {"levels.txt line 7: par '1' is not a number from 2 to 8"}},
        BrokenLevel{"ParNotANumber",
                    "7 DR01_mc . UD01_mc YL01_mc . UD02_mc . . 3x true",
                    {"levels.txt line 7: par '3x' is not a number from 2 to 8"}},
        BrokenLevel{"OrientMisspelt",
                    "7 DR01_mc . UD01_mc YL01_mc . UD02_mc . . 2 True",
                    {"levels.txt line 7: orient 'True' is neither true nor false"}},
        BrokenLevel{"LevelOutOfRange",
                    "55 DR01_mc . UD01_mc YL01_mc . UD02_mc . . 2 true",
                    {"levels.txt line 7: level '55' is not a number from 1 to 54",
                     "levels.txt: level 7 missing"}},
        BrokenLevel{"LevelGivenTwice",
                    "6 DR01_mc . UD01_mc YL01_mc . UD02_mc . . 2 true",
                    {"levels.txt line 7: level 6 given again (first on line 6)",
                     "levels.txt: level 7 missing"}},
        BrokenLevel{"EightPieces",
                    "7 DR01_mc DR02_mc UD01_mc YL01_mc YL02_mc UD02_mc YL03_mc YL04_mc 2 true",
                    {"levels.txt line 7: 8 pieces; a layout has 4 to 7 (1 to 4 empty cells)"}},
        BrokenLevel{"ThreePieces",
                    "7 DR01_mc . UD01_mc . . UD02_mc . . 2 true",
                    {"levels.txt line 7: 3 pieces; a layout has 4 to 7 (1 to 4 empty cells)"}},
        BrokenLevel{
            "EveryFaultOfARecord",
            "7 XX01_mc . UD01_mc YL01_mc . UD01_mc . . 0 maybe",
            {"levels.txt line 7: unknown piece 'XX01_mc'", "levels.txt line 7: UD01_mc named twice",
             "levels.txt line 7: par '0' is not a number from 2 to 8",
             "levels.txt line 7: orient 'maybe' is neither true nor false"}}),
    [](const auto& p) { return p.param.name; });

// One bad hint line with the messages it must cause. The level chooses which line is replaced, and
// the number written in the line itself may be a different one.
struct BrokenHint {
    std::string name;
    int level;         // whose hint line is replaced
    std::string line;  // the replacement
    std::vector<std::string> errors;
};

// Prints the case by its name, as the overload for BrokenLevel does.
void PrintTo(const BrokenHint& c, std::ostream* os) {
    *os << c.name;
}

class HintTableRejects : public ::testing::TestWithParam<BrokenHint> {};

TEST_P(HintTableRejects, NamesTheLineAndTheFault) {
    Texts t;
    // Level 9 keeps a red gear in cell 5, so that hints can move it or trade it.
    t.levels[8] = "9 DR01_mc . UD01_mc RED01_mc RED02_mc UD02_mc . . 3 true";
    // The sound hint for this level moves only UD01_mc, from cell 4 to cell 2, and keeps the red
    // gears in cells 5 and 6. Without it the standard hint would not fit the changed level, and
    // every case would report extra faults.
    t.hints[hintIndex(9)] = "9 DR01_mc UD01_mc . RED01_mc RED02_mc UD02_mc . .";
    // Written last, so that a case for level 9 replaces the sound hint just set.
    t.hints[hintIndex(GetParam().level)] = GetParam().line;
    EXPECT_EQ(t.errors(), GetParam().errors);
}

INSTANTIATE_TEST_SUITE_P(
    Hints, HintTableRejects,
    ::testing::Values(
        BrokenHint{
            "HintForLevelOne",
            7,
            "1 DR01_mc YL01_mc UD01_mc . . UD02_mc . .",
            {"hints.txt line 6: level 1 has no hint", "hints.txt: hint for level 7 missing"}},
        BrokenHint{
            "HintForLevel44",
            7,
            "44 DR01_mc YL01_mc UD01_mc . . UD02_mc . .",
            {"hints.txt line 6: level 44 has no hint", "hints.txt: hint for level 7 missing"}},
        BrokenHint{"HintGivenTwice",
                   7,
                   "6 DR01_mc YL01_mc UD01_mc . . UD02_mc . .",
                   {"hints.txt line 6: hint for level 6 given again (first on line 5)",
                    "hints.txt: hint for level 7 missing"}},
        BrokenHint{"WrongFieldCount",
                   7,
                   "7 DR01_mc YL01_mc UD01_mc . . UD02_mc . . 2 true",
                   {"hints.txt line 6: expected 9 fields (level, cells 1 2 4 5 6 7 8 9), found 11",
                    "hints.txt: hint for level 7 missing"}},
        BrokenHint{"NoEmptyCell",
                   7,
                   "7 DR01_mc YL01_mc UD01_mc DR02_mc YL02_mc UD02_mc YL03_mc YL04_mc",
                   {"hints.txt line 6: 8 pieces; a layout has 4 to 7 (1 to 4 empty cells)"}},
        BrokenHint{"OtherPiece",
                   7,
                   "7 DR01_mc YL01_mc UD01_mc . . RL01_mc . .",
                   {"hints.txt line 6: level 7's hint leaves out UD02_mc",
                    "hints.txt line 6: level 7's hint names RL01_mc, which the level does not "
                    "have"}},
        BrokenHint{"MissingPiece",
                   7,
                   "7 DR01_mc YL01_mc UD01_mc . . . . .",
                   {"hints.txt line 6: 3 pieces; a layout has 4 to 7 (1 to 4 empty cells)"}},
        BrokenHint{"TheStartItself",
                   7,
                   "7 DR01_mc . UD01_mc YL01_mc . UD02_mc . .",
                   {"hints.txt line 6: level 7's hint shows the level's start"}},
        BrokenHint{"TheStartWithTwinPiecesSwapped",
                   7,
                   "7 DR01_mc . UD02_mc YL01_mc . UD01_mc . .",
                   {"hints.txt line 6: level 7's hint shows the level's start"}},
        BrokenHint{"RedGearMoved",
                   9,
                   "9 DR01_mc UD01_mc . . RED02_mc UD02_mc RED01_mc .",
                   {"hints.txt line 8: level 9's hint puts red gears in other cells than the "
                    "level does"}},
        BrokenHint{
            "RedGearsTradeOnOneLevel", 9, "9 DR01_mc UD01_mc . RED02_mc RED01_mc UD02_mc . .", {}}),
    [](const auto& p) { return p.param.name; });

TEST(LevelTableParser, RedGearsTradePlacesOnOneLevelAtMost) {
    Texts t;
    for (int level : {9, 12}) {
        const std::string n = std::to_string(level);
        t.levels[level - 1] = n + " DR01_mc . UD01_mc RED01_mc RED02_mc UD02_mc . . 3 true";
        t.hints[hintIndex(level)] = n + " DR01_mc UD01_mc . RED02_mc RED01_mc UD02_mc . .";
    }
    EXPECT_THAT(t.errors(),
                ElementsAre("hints.txt line 11: level 12's hint lets red gears trade places, as "
                            "level 9's already does; one level may"));
}

TEST(LevelTableParser, ReportsEveryMissingRecord) {
    Texts t;
    // Erasing from index 52 takes away levels 53 and 54, the last two.
    t.levels.erase(t.levels.begin() + 52, t.levels.end());
    t.hints.clear();
    const auto errors = t.errors();
    EXPECT_THAT(errors, Contains("levels.txt: level 53 missing"));
    EXPECT_THAT(errors, Contains("levels.txt: level 54 missing"));
    EXPECT_THAT(errors, Contains("hints.txt: hint for level 2 missing"));
    EXPECT_THAT(errors, Contains("hints.txt: hint for level 54 missing"));
    // Two levels and 52 hints. The exact total also shows that a missing record causes no further
    // messages, such as a comparison of a hint with a level that is not there.
    EXPECT_EQ(errors.size(), 2u + 52u);
}

// Checks the tables built into the game through the same functions the game uses, both for what
// they hold and for numbers outside their range.
TEST(EmbeddedLevelTables, LoadWithEveryLevelAndHint) {
    const LevelTables& tables = builtInLevelTables();
    EXPECT_THAT(tables.errors, IsEmpty());
    for (int level = 1; level <= kLevelCount; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const LevelLayout& layout = levelLayout(level);
        EXPECT_GE(layout.two, kMinPar);
        EXPECT_LE(layout.two, kMaxPar);
        EXPECT_EQ(layout.thresholdOffset, level == kFinaleLevel ? 1 : 2);
        EXPECT_EQ(hintLayout(level) != nullptr, levelHasHint(level));
    }
    // Null means a valid level that has no hint. A number outside the table throws instead, as the
    // checks below require, so callers can tell the two apart.
    EXPECT_EQ(hintLayout(1), nullptr);
    EXPECT_EQ(hintLayout(44), nullptr);
    EXPECT_THROW(levelLayout(0), std::out_of_range);
    EXPECT_THROW(levelLayout(kLevelCount + 1), std::out_of_range);
    EXPECT_THROW(hintLayout(kLevelCount + 1), std::out_of_range);
}

TEST(Solver, FindsTheOnlyShortestLine) {
    // The UD tile blocks cell 2, where the big gear finishes the left-hand train.
    const Cells start = cellsFrom("DR01_mc UD01_mc . YL01_mc . UD02_mc . .");
    // The second argument is the direction of the drive: true is forward, false reversed.
    const Solution s = solve(start, true);
    EXPECT_EQ(s.start, Verdict::Open);
    EXPECT_EQ(s.shortest, 2);
    // Counts the different lines of the shortest length, so 1 means that no other pair of drops
    // wins.
    EXPECT_EQ(s.lines, 1u);
    const PieceId ud = pieceByName("UD01_mc"), big = pieceByName("YL01_mc");
    // A Drop gives the piece, the cell it leaves and the cell it goes to. The tile has to leave
    // cell 2 for cell 4 before the big gear can come from cell 5, so the order matters.
    EXPECT_THAT(s.drops, ElementsAre(Drop{ud, 2, 4}, Drop{big, 5, 2}));
    // Replaying the drops through afterDrop and judge checks the answer without relying on the
    // solver's own count: open after the first, won after the second.
    EXPECT_EQ(judge(afterDrop(start, s.drops[0]), true), Verdict::Open);
    EXPECT_EQ(judge(afterDrop(afterDrop(start, s.drops[0]), s.drops[1]), true), Verdict::Win);
    // More than one state shows that a search took place; a start that is already decided reports
    // exactly one.
    EXPECT_GT(s.states, 1);
}

TEST(Solver, NeverPlaysOnFromALoss) {
    // Three drops would win if play went on after a loss; it restarts the level instead.
    const Cells start = cellsFrom("YL02_mc DR01_mc . YL03_mc . UD02_mc RL01_mc .");
    const Solution s = solve(start, true);
    // The answer is 4 and not 3, because the three-drop line passes through a lost board.
    EXPECT_EQ(s.shortest, 4);
    Cells c = start;
    for (std::size_t i = 0; i < s.drops.size(); ++i) {
        c = afterDrop(c, s.drops[i]);
        // Every board before the last drop must still be open, and only the last may be a win. A
        // line that crossed a loss would fail at that drop.
        EXPECT_EQ(judge(c, true), i + 1 == s.drops.size() ? Verdict::Win : Verdict::Open);
    }
}

TEST(Solver, DecidedStartsAndTheReversedDrive) {
    // A tile-only train turns the output the wrong way forward and the right way reversed.
    const Cells tiles = cellsFrom("DR01_mc RL01_mc UD01_mc . . UD02_mc . .");
    const Solution forward = solve(tiles, true);
    EXPECT_EQ(forward.start, Verdict::Loss);
    // -1 stands for no winning line, which keeps it apart from the 0 of a start that is won
    // already.
    EXPECT_EQ(forward.shortest, -1);
    // The start itself is the only state looked at, since a decided board ends the search at once.
    EXPECT_EQ(forward.states, 1);
    const Solution reversed = solve(tiles, false);
    // The same cells with the drive reversed win without a drop, so the drop list is empty and
    // shortest is 0.
    EXPECT_EQ(reversed.start, Verdict::Win);
    EXPECT_EQ(reversed.shortest, 0);
    EXPECT_THAT(reversed.drops, IsEmpty());
}

TEST(Solver, RedGearsNeverMove) {
    const Cells start = cellsFrom(". DR01_mc . RED01_mc UD01_mc UL01_mc . DR02_mc");
    // Cell 5 holds RED01_mc, the one red gear on this board, so no legal drop may start there.
    for (const Drop& d : legalDrops(start)) EXPECT_NE(d.from, 5);
    const Solution s = solve(start, true);
    EXPECT_EQ(s.shortest, 2);
    // The line has two drops, as checked just above, so this loop does have something to look at.
    for (const Drop& d : s.drops) EXPECT_TRUE(kPieces[d.piece].movable);
}

TEST(HintCheck, WantsOneDropFromAWin) {
    // YL01_mc going from cell 5 to cell 2 wins this board. In twoAway UD01_mc stands in cell 2 and
    // has to be moved first, and won is the board after both drops.
    const HintLayout oneAway{cellsFrom("DR01_mc . UD01_mc YL01_mc . UD02_mc . .")};
    const HintLayout twoAway{cellsFrom("DR01_mc UD01_mc . YL01_mc . UD02_mc . .")};
    const HintLayout won{cellsFrom("DR01_mc YL01_mc UD01_mc . . UD02_mc . .")};
    EXPECT_THAT(hintFaults(5, oneAway, true), IsEmpty());
    EXPECT_THAT(hintFaults(5, twoAway, true),
                ElementsAre("level 5's hint is not one drop from a win"));
    EXPECT_THAT(hintFaults(5, won, true), ElementsAre("level 5's hint is decided already: a win"));
    // The board that wins forward loses in reverse. Either way it is decided, and the message
    // names the outcome.
    EXPECT_THAT(hintFaults(5, won, false),
                ElementsAre("level 5's hint is decided already: a loss"));
    // Gives the drop that finishes the board, which describeDrop then writes as piece, from cell
    // and to cell.
    const auto drop = winningDrop(oneAway.cell, true);
    ASSERT_TRUE(drop.has_value());
    EXPECT_EQ(describeDrop(*drop), "YL01_mc 5 -> 2");
}

// The proof on the embedded tables with one fault planted at a time.
class ProofCatches : public ::testing::Test {
  protected:
    // A copy, so that the faults planted by one test stay out of the built-in tables and of the
    // other tests.
    LevelTables tables = builtInLevelTables();
    // Runs the whole proof again on each call, so it has to be called after the fault has been
    // planted.
    std::vector<std::string> violations() const { return proveLevelTables(tables).violations; }
};

TEST_F(ProofCatches, NothingInTheEmbeddedTables) {
    // The baseline for the other tests: the tables prove without a violation, so whatever those
    // tests find comes from the fault they plant.
    const Proof proof = proveLevelTables(tables);
    EXPECT_THAT(proof.violations, IsEmpty());
    ASSERT_EQ(proof.rows.size(), static_cast<std::size_t>(kLevelCount));
    for (const LevelRow& r : proof.rows) {
        // Par leaves one drop to spare over the shortest win: a level that can be won in 3 drops
        // has par 4.
        EXPECT_EQ(r.par, r.shortest + 1) << "level " << r.level;
        // Both directions are checked: a level with a hint must have it proven, and one without
        // must not be reported as having a good one.
        EXPECT_EQ(r.hint == LevelRow::Hint::Ok, levelHasHint(r.level)) << "level " << r.level;
    }
}

TEST_F(ProofCatches, AParThatIsNotOneMoreThanTheShortestWin) {
    const Solution s = solve(tables.levels[7].cell, tables.levels[7].orient);
    // One above the right par. If the shortest win takes 2 drops, this sets 4 where 3 is required.
    // Working it out from the solver keeps the test valid when the level's content changes.
    tables.levels[7].two = s.shortest + 2;
    const std::string shortest = std::to_string(s.shortest);
    // ElementsAre allows no other violation, so the wrong par must not set off further complaints.
    EXPECT_THAT(violations(), ElementsAre("level 7: par " + std::to_string(s.shortest + 2) +
                                          ", but the fewest drops that win are " + shortest +
                                          ", so par must be " + std::to_string(s.shortest + 1)));
}

TEST_F(ProofCatches, AHintTwoDropsAway) {
    // Level 7's start is at least two drops from a win; as level 8's hint it is no hint.
    ASSERT_GE(solve(tables.levels[7].cell, tables.levels[7].orient).shortest, 2);
    tables.hints[8] = HintLayout{tables.levels[7].cell};
    // A hint is judged with the drive of the level it belongs to. Copying level 7's drive keeps
    // the distance measured above true for level 8. The change may break other rules too, so the
    // test only looks for its own message among the violations.
    tables.levels[8].orient = tables.levels[7].orient;
    EXPECT_THAT(violations(), Contains("level 8's hint is not one drop from a win"));
}

TEST_F(ProofCatches, TheSetLosingItsShape) {
    // Turning one forward level around changes the totals from 36 and 18 to 35 and 19, and makes
    // level 5 the first reversed one in place of level 18.
    tables.levels[5].orient = !tables.levels[5].orient;  // an early reversed drive
    // Levels 11 and 12 both come before level 18, where the reversed drive first appears, so this
    // copy leaves the totals as they are.
    tables.levels[12] = tables.levels[11];               // a level that starts like another
    const auto v = violations();
    EXPECT_THAT(v, Contains("35 levels drive forward and 19 reversed; the set has 36 and 18"));
    EXPECT_THAT(v, Contains("the first reversed drive is on level 5; level 18 teaches it"));
    EXPECT_THAT(v, Contains("level 12: starts like level 11"));
}

TEST_F(ProofCatches, ADecidedStart) {
    tables.levels[20].cell = cellsFrom("DR01_mc YL01_mc UD01_mc . . UD02_mc . .");
    // The drive is set along with the cells, because this board is a win only when driven forward;
    // in reverse it would be reported as a loss.
    tables.levels[20].orient = true;
    EXPECT_THAT(violations(), Contains("level 20: the start is decided already: a win"));
}

}  // namespace
}  // namespace gt
