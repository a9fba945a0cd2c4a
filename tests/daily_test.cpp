// The daily puzzle: the calendar it counts days by, one puzzle per date that never changes, a
// week that climbs from par 4 to par 7, no board back within a year, and every table's board
// proven at its par.
#include "content/daily.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include "core/board/gear_board.h"
#include "core/board/walk.h"
#include "core/levels/board_features.h"
#include "core/levels/level_proof.h"
#include "core/levels/share_code.h"
#include "core/rules/daily_share.h"

namespace gt {
namespace {

// Tests the calendar arithmetic, the date parser and the puzzle made from a date. The calendar
// tests use fixed tables of dates, while the puzzle tests generate levels and pass them to a
// shared helper that proves each one again from its cells and drive direction alone. Share codes
// serve as a compact fingerprint of a level, and dates as text label the failures.
std::string text(const CalendarDate& d) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buffer;
}

// The code is made from cells and drive direction only; par is not put in, so whoever opens the
// code has to work it out again.
std::string codeOf(const DailyPuzzle& daily) {
    return encodeShareCode({daily.proof.layout.cell, daily.proof.layout.orient});
}

TEST(Calendar, CountsDaysFrom2000) {
    const struct {
        CalendarDate date;
        std::int64_t day;
    } cases[] = {
        {{2000, 1, 1}, 0},      {{2000, 2, 29}, 59},   {{2000, 3, 1}, 60},
        {{2000, 12, 31}, 365},  {{2001, 1, 1}, 366},   {{1999, 12, 31}, -1},
        {{2024, 1, 1}, 8766},   {{2024, 2, 29}, 8825}, {{2100, 3, 1}, 36584},
        {{1970, 1, 1}, -10957}, {{1, 1, 1}, -730119},  {{9999, 12, 31}, 2921939},
    };
    // Day 0 is 1 January 2000 and earlier dates are negative. For 1 January 2024, 24 years of 365
    // days give 8760, and the six leap days from 2000 to 2020 bring it to 8766.
    for (const auto& c : cases) EXPECT_EQ(dayNumber(c.date), c.day) << text(c.date);
}

TEST(Calendar, NamesTheWeekdayFromMonday) {
    const struct {
        CalendarDate date;
        int weekday;
    } cases[] = {
        {{2000, 1, 1}, 5}, {{1999, 12, 31}, 4}, {{1999, 12, 27}, 0}, {{2025, 3, 14}, 4},
        {{2027, 1, 3}, 6}, {{2027, 1, 4}, 0},   {{1970, 1, 1}, 3},   {{1, 1, 1}, 0},
        {{2100, 3, 1}, 0}, {{9999, 12, 31}, 4},
    };
    for (const auto& c : cases) EXPECT_EQ(weekday(c.date), c.weekday) << text(c.date);
}

TEST(Calendar, ReadsOnlyDaysTheCalendarHas) {
    const struct {
        std::string_view text;
        std::optional<CalendarDate> date;
    } cases[] = {
        {"2024-02-29", CalendarDate{2024, 2, 29}},
        {"2000-02-29", CalendarDate{2000, 2, 29}},
        {"0001-01-01", CalendarDate{1, 1, 1}},
        {"9999-12-31", CalendarDate{9999, 12, 31}},
        {"2023-02-29", std::nullopt},  // not a leap year
        {"2100-02-29", std::nullopt},  // a century that is not a leap year
        {"2024-04-31", std::nullopt},
        {"2024-13-01", std::nullopt},
        {"2024-00-10", std::nullopt},
        {"2024-01-00", std::nullopt},
        {"0000-01-01", std::nullopt},
        {"24-02-29", std::nullopt},
        {"2024/02/29", std::nullopt},
        {"2024-2-29", std::nullopt},
        {"2024-02-2x", std::nullopt},
        {"+024-02-29", std::nullopt},
        {"", std::nullopt},
    };
    // The form is strict: four, two and two digits with hyphens. A sign in place of a digit is
    // refused too, though a lenient number reader would take "+024" as 24.
    for (const auto& c : cases) EXPECT_EQ(parseIsoDate(c.text), c.date) << c.text;
}

// Players compare a day's puzzle across machines and versions: the same date, the same level.
TEST(DailyPuzzle, TheSameDateGivesTheSameLevelEveryTime) {
    const struct {
        CalendarDate date;
        std::string_view code;
    } known[] = {
        {{2000, 1, 1}, "Z9D8ANR"},
        {{2024, 2, 29}, "V50MRFY"},
        {{2027, 1, 3}, "B97R4CG"},
    };
    for (const auto& k : known) {
        const DailyPuzzle first = dailyPuzzle(k.date);
        const DailyPuzzle second = dailyPuzzle(k.date);
        EXPECT_EQ(first.code, k.code) << text(k.date);
        EXPECT_EQ(codeOf(first), k.code) << text(k.date);
        EXPECT_EQ(first.proof.layout.cell, second.proof.layout.cell) << text(k.date);
        EXPECT_EQ(first.proof.layout.orient, second.proof.layout.orient) << text(k.date);
        EXPECT_EQ(first.proof.layout.two, second.proof.layout.two) << text(k.date);
    }
}

// Each puzzle proven again from scratch, as a code opened by a player would be.
void expectProvenAtPar(const DailyPuzzle& daily, int par) {
    const LevelLayout& layout = daily.proof.layout;
    ASSERT_TRUE(daily.proof.proven()) << daily.proof.message;
    EXPECT_EQ(layout.two, par);
    const ProvenLevel again = proveSharedLevel({layout.cell, layout.orient});
    ASSERT_TRUE(again.proven()) << again.message;
    EXPECT_EQ(again.layout.two, par);
    EXPECT_EQ(layout.cell, canonicalCells(layout.cell));
    const OpenedCode opened = openShareCode(daily.code);
    ASSERT_TRUE(opened.ok()) << opened.message();
    EXPECT_EQ(opened.proof->layout.cell, layout.cell);
    EXPECT_EQ(opened.proof->layout.two, par);
}

TEST(DailyPuzzle, EveryDateGivesAProvenLevelAtItsWeekdaysPar) {
    const CalendarDate dates[] = {
        {2000, 1, 1},  {2000, 2, 29},  {2000, 12, 31}, {2023, 12, 31}, {2024, 1, 1},
        {2024, 2, 28}, {2024, 2, 29},  {2024, 3, 1},   {2024, 12, 31}, {2025, 1, 1},
        {2025, 6, 15}, {2100, 2, 28},  {2100, 3, 1},   {1999, 12, 31}, {1970, 1, 1},
        {1, 1, 1},     {9999, 12, 31},
    };
    for (const CalendarDate& date : dates) {
        SCOPED_TRACE(text(date));
        const DailyPuzzle daily = dailyPuzzle(date);
        EXPECT_EQ(daily.date, date);
        EXPECT_EQ(daily.builtInLevel, 0);
        EXPECT_EQ(daily.targetPar, kDailyPar[static_cast<std::size_t>(weekday(date))]);
        expectProvenAtPar(daily, daily.targetPar);
    }
}

// The tables as shipped: big enough for a year without a repeat, no board twice, and each
// board still proven at its table's par by today's rules.
TEST(DailyBoards, EachTableHoldsDifferentBoardsProvenAtItsPar) {
    const DailyBoards& boards = builtInDailyBoards();
    for (int par = kDailyLowestPar; par <= kDailyHighestPar; ++par) {
        SCOPED_TRACE("par " + std::to_string(par));
        const auto& table = boards.byPar[static_cast<std::size_t>(par - kDailyLowestPar)];
        EXPECT_GE(table.size(), par == kDailyHighestPar ? kDailySundayBoards : kDailySharedBoards);
        std::set<std::string_view> seen;
        for (std::string_view code : table) {
            EXPECT_TRUE(seen.insert(code).second) << code << " twice";
            const OpenedCode opened = openShareCode(code);
            ASSERT_TRUE(opened.ok()) << code << ": " << opened.message();
            EXPECT_EQ(opened.proof->layout.two, par) << code;
        }
    }
}

// The slots alone, with tables of the smallest size that the procedure promises to suffice:
// over three centuries, no two days less than 365 days apart draw one board.
TEST(DailyBoards, TablesOfTheLeastSizeRepeatNoBoardWithinAYear) {
    std::map<std::pair<int, std::int64_t>, std::int64_t> lastDay;  // (par, board) -> day
    int days = 0;
    for (int year = 1900; year <= 2200; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int d = 1; d <= 31; ++d) {
                const CalendarDate date{year, month, d};
                if (!isCalendarDate(date)) continue;
                const DailySlot slot = dailySlot(date);
                EXPECT_EQ(slot.par, kDailyPar[static_cast<std::size_t>(weekday(date))]);
                const auto size = static_cast<std::int64_t>(
                    slot.par == kDailyHighestPar ? kDailySundayBoards : kDailySharedBoards);
                const std::int64_t board = (slot.slot % size + size) % size;
                const std::int64_t day = dayNumber(date);
                const auto [at, fresh] = lastDay.try_emplace({slot.par, board}, day);
                if (!fresh) {
                    ASSERT_GE(day - at->second, 365) << text(date);
                    at->second = day;
                }
                ++days;
            }
        }
    }
    EXPECT_EQ(days, 109938);
}

// What the week promises, over every day of 2027 as the game makes it.
TEST(DailyPuzzle, AYearClimbsFromMondayToSundayWithoutARepeat) {
    std::array<int, 7> days{}, parSum{}, nearTarget{};
    std::map<std::string, std::int64_t> lastSeen;
    for (int month = 1; month <= 12; ++month) {
        for (int d = 1; d <= 31; ++d) {
            const CalendarDate date{2027, month, d};
            if (!isCalendarDate(date)) continue;
            const DailyPuzzle daily = dailyPuzzle(date);
            ASSERT_TRUE(daily.proof.proven()) << text(date);
            const auto w = static_cast<std::size_t>(weekday(date));
            const int par = daily.proof.layout.two;
            ++days[w];
            parSum[w] += par;
            nearTarget[w] += par >= kDailyPar[w] - 1 && par <= kDailyPar[w] + 1;
            EXPECT_TRUE(lastSeen.emplace(daily.code, dayNumber(date)).second)
                << text(date) << " brings back " << daily.code;
        }
    }
    for (std::size_t w = 0; w < 7; ++w) {
        EXPECT_GE(nearTarget[w] * 10, days[w] * 9) << "weekday " << w;
    }
    // mean(Sunday) - mean(Monday) >= 1.5, in integers.
    EXPECT_GE(2 * (parSum[6] * days[0] - parSum[0] * days[6]), 3 * days[0] * days[6]);
}

TEST(DailyPuzzle, RefusesADayTheCalendarDoesNotHave) {
    // An impossible date must throw, not roll over to a neighbour such as 1 March 2023.
    EXPECT_THROW(dailyPuzzle({2023, 2, 29}), std::invalid_argument);
    EXPECT_THROW(dailyPuzzle({2024, 4, 31}), std::invalid_argument);
    EXPECT_THROW(dailyPuzzle({0, 1, 1}), std::invalid_argument);
}

// A board that no longer proves (the rules changed under the tables) still leaves the day a
// proven level: a built-in one in range.
TEST(DailyPuzzle, ABoardThatFailsItsProofGivesWayToABuiltInLevel) {
    // One tile on the board: the code is made, but refused when opened, as a level must leave
    // 1 to 4 cells empty.
    Cells lone = emptyCells();
    lone[7] = pieceByName("DR01_mc");
    const std::string refused = encodeShareCode({lone, true});
    ASSERT_FALSE(openShareCode(refused).ok());
    DailyBoards unsolvable;
    for (auto& table : unsolvable.byPar) table = {refused};
    std::set<int> levels;
    for (int day = 1; day <= 5; ++day) {
        const DailyPuzzle daily = dailyPuzzle({2024, 3, day}, unsolvable, builtInLevelTables());
        SCOPED_TRACE(text(daily.date));
        ASSERT_GE(daily.builtInLevel, 1);
        const LevelLayout& builtIn = levelLayout(daily.builtInLevel);
        EXPECT_EQ(daily.proof.layout.two, builtIn.two);
        EXPECT_EQ(lookOf(daily.proof.layout.cell), lookOf(builtIn.cell));
        EXPECT_GE(builtIn.two, kDailyLowestPar);
        EXPECT_LE(builtIn.two, kDailyHighestPar);
        expectProvenAtPar(daily, builtIn.two);
        levels.insert(daily.builtInLevel);
    }
    EXPECT_EQ(levels.size(), 5u);
}

// The features the tables are ranked by, against a plain walk through every line of play of
// the shortest length: each line's first drop, whether a tile is picked up from a cell a drop
// of that line filled, and the first drops that lose or jam.
struct Walked {
    std::uint64_t lines = 0;
    std::set<std::pair<int, int>> goodFirst;
    bool someLineMovesEachTileOnce = false;
    int traps = 0;
};

void walkLines(const Cells& cells, bool orient, int left, std::vector<Drop>& line, Walked& w) {
    for (const Drop& d : legalDrops(cells)) {
        const Cells next = afterDrop(cells, d);
        const Verdict v = judge(next, orient);
        line.push_back(d);
        if (left == 1 && v == Verdict::Win) {
            ++w.lines;
            w.goodFirst.insert({line[0].from, line[0].to});
            unsigned landed = 0;
            bool once = true;
            for (const Drop& step : line) {
                once = once && !(landed & (1u << step.from));
                landed |= 1u << step.to;
            }
            w.someLineMovesEachTileOnce = w.someLineMovesEachTileOnce || once;
        } else if (left > 1 && v == Verdict::Open) {
            walkLines(next, orient, left - 1, line, w);
        }
        line.pop_back();
    }
}

TEST(BoardFeatures, AgreeWithAWalkThroughEveryShortestLine) {
    int measured = 0;
    for (int level = 1; level <= kLevelCount; ++level) {
        const LevelLayout& l = levelLayout(level);
        const Cells start = canonicalCells(l.cell);
        const Solution s = solve(start, l.orient);
        // Up to four drops: levels 17 and 24 among them must move a tile twice.
        if (s.shortest < 1 || s.shortest > 4) continue;
        SCOPED_TRACE("level " + std::to_string(level));
        Walked w;
        std::vector<Drop> line;
        walkLines(start, l.orient, s.shortest, line, w);
        for (const Drop& d : legalDrops(start)) {
            GearBoard board;
            const Cells after = afterDrop(start, d);
            for (int c : kPlayableCells) board.contentCell[c] = after[c];
            evaluateBoard(board);
            w.traps += board.jammed || judge(after, l.orient) == Verdict::Loss;
        }
        const BoardFeatures f = measureBoard(l.cell, l.orient);
        EXPECT_EQ(f.shortest, s.shortest);
        EXPECT_EQ(f.lines, w.lines);
        EXPECT_EQ(f.firstDrops, static_cast<int>(legalDrops(start).size()));
        EXPECT_EQ(f.goodFirstDrops, static_cast<int>(w.goodFirst.size()));
        EXPECT_EQ(f.trapDrops, w.traps);
        EXPECT_EQ(f.mustMoveTwice, !w.someLineMovesEachTileOnce);
        ++measured;
    }
    EXPECT_GE(measured, 20);
}

TEST(DailyShare, TheTextCountsInWordsThatFitTheNumbers) {
    const struct {
        DailyResult result;
        std::string text;
    } cases[] = {
        {{{2024, 2, 29}, 1, 9, 5, "V50MRFY", 1},
         "Geartrain daily, Thu 29 Feb 2024\n\u2665\u2661\u2661 9 moves, par 5\nCode V50MRFY\n"
         "Streak: 1 day\n"},
        {{{2027, 1, 3}, 3, 6, 7, "B97R4CG", 12},
         "Geartrain daily, Sun 3 Jan 2027\n\u2665\u2665\u2665 6 moves, par 7\nCode B97R4CG\n"
         "Streak: 12 days\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(dailyShareText(c.result), c.text);
}

}  // namespace
}  // namespace gt
