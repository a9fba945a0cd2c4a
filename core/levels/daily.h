#pragma once
// The daily puzzle: one level for each calendar day, the same on every machine for that date,
// made from the date alone and proven like every other level (daily.cpp tells how).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/levels/level_table.h"
#include "core/levels/shared_level.h"

namespace gt {

struct CalendarDate {
    int year = 2000;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    bool operator==(const CalendarDate&) const = default;
};

// Gregorian dates of the years 1 to 9999.
bool isCalendarDate(const CalendarDate& date);

// Days since 2000-01-01, which is day 0; days before it are negative.
std::int64_t dayNumber(const CalendarDate& date);

// "2024-02-29"; nullopt for any other shape or a day the calendar does not have.
std::optional<CalendarDate> parseIsoDate(std::string_view text);
// The date as parseIsoDate reads it: "2024-02-29".
std::string isoDate(const CalendarDate& date);

// The fewest drops that win a daily puzzle: par 4 to 7.
inline constexpr int kDailyFewestDrops = 3, kDailyMostDrops = 6;

struct DailyPuzzle {
    CalendarDate date;
    ProvenLevel proof;        // always proven, with its shortest win in the daily range
    int boardsTried = 0;      // boards the search solved on the way, the last one included
    long boardsSearched = 0;  // boards those searches reached, all told: what the day cost
    int builtInLevel = 0;     // the built-in level given when no start climbed into range, else 0
};

// Fresh starts the search makes before it falls back on a built-in level.
inline constexpr int kDailyStarts = 64;

// The day's puzzle, made in at most `starts` fresh starts; should all of them fail, a level of
// `levels` with its par in range that the date picks. std::invalid_argument for a date that
// isCalendarDate refuses.
DailyPuzzle dailyPuzzle(const CalendarDate& date, const LevelTables& levels,
                        int starts = kDailyStarts);

}  // namespace gt
