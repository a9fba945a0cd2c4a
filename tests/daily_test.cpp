// The daily puzzle: the calendar it counts days by, one puzzle per date that never changes, and
// every puzzle a proven level with its shortest win in the daily range.
#include "content/daily.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include "core/levels/level_proof.h"
#include "core/levels/share_code.h"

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
        {{2000, 1, 1}, "MPMC3H4"},
        {{2024, 2, 29}, "QWMGSNC"},
        {{2025, 1, 1}, "TNBH11F"},
    };
    for (const auto& k : known) {
        const DailyPuzzle first = dailyPuzzle(k.date);
        const DailyPuzzle second = dailyPuzzle(k.date);
        // The fixed codes catch a change in the generator that comparing two calls in one build
        // would miss, since both calls would change together.
        EXPECT_EQ(codeOf(first), k.code) << text(k.date);
        EXPECT_EQ(first.proof.layout.cell, second.proof.layout.cell) << text(k.date);
        EXPECT_EQ(first.proof.layout.orient, second.proof.layout.orient) << text(k.date);
        EXPECT_EQ(first.proof.layout.two, second.proof.layout.two) << text(k.date);
        // The search effort must repeat as well as its result, so the path to the level is
        // deterministic too.
        EXPECT_EQ(first.boardsTried, second.boardsTried) << text(k.date);
        EXPECT_EQ(first.boardsSearched, second.boardsSearched) << text(k.date);
        EXPECT_GE(first.boardsSearched, first.boardsTried) << text(k.date);
    }
}

// Each puzzle proven again from scratch, as a code opened by a player would be.
void expectProvenInRange(const DailyPuzzle& daily) {
    const LevelLayout& layout = daily.proof.layout;
    ASSERT_TRUE(daily.proof.proven()) << daily.proof.message;
    // Only cells and direction go in, so par and the shortest win are worked out anew, not copied
    // from the puzzle under test.
    const ProvenLevel again = proveSharedLevel({layout.cell, layout.orient});
    ASSERT_TRUE(again.proven()) << again.message;
    EXPECT_EQ(again.layout.two, layout.two);
    EXPECT_GE(again.solution.shortest, kDailyFewestDrops);
    EXPECT_LE(again.solution.shortest, kDailyMostDrops);
    // The layout must already be in canonical form: putting it through canonicalCells again
    // changes nothing.
    EXPECT_EQ(layout.cell, canonicalCells(layout.cell));
    int pieces = 0;
    for (int c : kPlayableCells) pieces += layout.cell[c] != kNoPiece;
    // There are eight playable cells, so the most empty cells give the fewest pieces, and the
    // fewest empty cells the most.
    EXPECT_GE(pieces, 8 - kMaxEmptyCells);
    EXPECT_LE(pieces, 8 - kMinEmptyCells);
    const OpenedCode opened = openShareCode(codeOf(daily));
    ASSERT_TRUE(opened.ok()) << opened.message();
    EXPECT_EQ(opened.proof->layout.two, layout.two);
}

TEST(DailyPuzzle, EveryDateGivesAProvenLevelInRange) {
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
        // Zero means the level was generated and is not one of the built-in ones. The dates before
        // 2000 check that negative day numbers work as well.
        EXPECT_EQ(daily.builtInLevel, 0);
        expectProvenInRange(daily);
    }
}

TEST(DailyPuzzle, NeighbouringDaysGetDifferentLevels) {
    std::set<std::string> looks;
    for (int day = 1; day <= 31; ++day) {
        const DailyPuzzle daily = dailyPuzzle({2024, 1, day});
        // Direction is part of the key, so the same board driven the other way counts as a
        // different level.
        looks.insert(lookOf(daily.proof.layout.cell) +
                     (daily.proof.layout.orient ? " forward" : " reversed"));
    }
    EXPECT_EQ(looks.size(), 31u);
}

// Were every start to fail, the day still gets a proven level: a built-in one in range.
TEST(DailyPuzzle, WithNoStartsLeftADayGetsABuiltInLevelInRange) {
    std::set<int> levels;
    for (int day = 1; day <= 5; ++day) {
        // Zero starts allow no generated board, which forces the fallback to a built-in level.
        const DailyPuzzle daily = dailyPuzzle({2024, 3, day}, 0);
        SCOPED_TRACE(text(daily.date));
        ASSERT_GE(daily.builtInLevel, 1);
        const LevelLayout& builtIn = levelLayout(daily.builtInLevel);
        EXPECT_EQ(daily.proof.layout.two, builtIn.two);
        // Looks are compared, not raw cells, because the daily layout is held in canonical form
        // and the built-in table need not be.
        EXPECT_EQ(lookOf(daily.proof.layout.cell), lookOf(builtIn.cell));
        expectProvenInRange(daily);
        levels.insert(daily.builtInLevel);
    }
    // Five days in a row must fall back to five different levels, so a repeated one would make the
    // set smaller.
    EXPECT_EQ(levels.size(), 5u);
}

TEST(DailyPuzzle, RefusesADayTheCalendarDoesNotHave) {
    // An impossible date must throw, not roll over to a neighbour such as 1 March 2023.
    EXPECT_THROW(dailyPuzzle({2023, 2, 29}), std::invalid_argument);
    EXPECT_THROW(dailyPuzzle({2024, 4, 31}), std::invalid_argument);
    EXPECT_THROW(dailyPuzzle({0, 1, 1}), std::invalid_argument);
}

}  // namespace
}  // namespace gt
