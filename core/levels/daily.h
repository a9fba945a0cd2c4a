#pragma once
// The daily puzzle: one level for each calendar day, the same on every machine for that date,
// drawn from the date alone out of tables of boards chosen ahead of time, and proven like
// every other level (daily.cpp tells how).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// 0 for Monday ... 6 for Sunday.
int weekday(const CalendarDate& date);

// "2024-02-29"; nullopt for any other shape or a day the calendar does not have.
std::optional<CalendarDate> parseIsoDate(std::string_view text);
// The date as parseIsoDate reads it: "2024-02-29".
std::string isoDate(const CalendarDate& date);

// The week climbs: par 4 on Monday and Tuesday, 5 midweek, 6 on Friday and Saturday, 7 on
// Sunday. The par is always the proven shortest win plus one.
inline constexpr std::array<int, 7> kDailyPar = {4, 4, 5, 5, 6, 6, 7};
inline constexpr int kDailyLowestPar = 4, kDailyHighestPar = 7;
inline constexpr int kDailyFewestDrops = kDailyLowestPar - 1,
                     kDailyMostDrops = kDailyHighestPar - 1;

// Share codes of the boards for each par, lowest par first. A par that two weekdays share
// needs kDailySharedBoards boards at least, Sunday's kDailySundayBoards, all different, for no
// board to come back within a year (daily.cpp shows why).
inline constexpr std::size_t kDailySharedBoards = 106, kDailySundayBoards = 53;
struct DailyBoards {
    std::array<std::vector<std::string_view>, kDailyHighestPar - kDailyLowestPar + 1> byPar;
};

// Where a date draws its board: the weekday's par and the slot (steps 1 to 3 of daily.cpp);
// the board is the slot's remainder by the size of that par's table.
struct DailySlot {
    int par = 0;
    std::int64_t slot = 0;
};
DailySlot dailySlot(const CalendarDate& date);

struct DailyPuzzle {
    CalendarDate date;
    int targetPar = 0;      // the weekday's
    std::size_t board = 0;  // which of the target's boards the date drew
    std::string code;       // that board's share code
    ProvenLevel proof;      // always proven
    int builtInLevel = 0;   // the built-in level given when the board drawn fails its proof
};

// The day's puzzle. Should the drawn board fail its proof (the tables and the rules no longer
// agree: a test keeps that from shipping), a level of `levels` with its par in range that the
// date picks. std::invalid_argument for a date that isCalendarDate refuses, or no boards.
DailyPuzzle dailyPuzzle(const CalendarDate& date, const DailyBoards& boards,
                        const LevelTables& levels);

}  // namespace gt
