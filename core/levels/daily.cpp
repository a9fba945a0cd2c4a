// The daily puzzle. The procedure is fixed, so that a date gives the same puzzle everywhere;
// changing any step, or the tables, changes the days' puzzles.
//
//  1. The day number d (days since 2000-01-01, a Saturday) gives the weekday w = (d + 5) mod 7,
//     Monday 0, and the week k = floor((d + 5) / 7), weeks starting on Monday; integers only.
//  2. The target par is kDailyPar[w]; its table is the one of DailyBoards for that par.
//  3. The slot: on Sunday, k; on the other days, 2k + (w mod 2), so that the two weekdays of one
//     par take turns in one table. The board is the table's (slot mod its size)-th.
//  4. That board is proven from its code, as any code a player opens; its par is the proven
//     shortest win plus one, which the tables' own test holds to the target.
//
// No repeats within 365 days: two days of one table less than 365 days apart are the same
// weekday at most 52 weeks apart (Sunday: slots k apart by 1 to 52), or Monday against Tuesday
// (or Wednesday/Thursday, Friday/Saturday) with slots 2k + j apart by 1 to 105; tables of at
// least 53 and 106 different boards never meet the same board twice in that span. Days of
// different pars get different boards because their proven pars differ.
//
// The tables come from levelcheck daily-boards (core/levels/daily_search.* finds the boards,
// core/levels/board_features.* measures them); content/daily_boards.h says how they were chosen.
#include "core/levels/daily.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "core/levels/share_code.h"

namespace gt {
namespace {

// The built-in level with par in range that the day number picks, counting from the first.
int fallbackLevel(std::int64_t day, const LevelTables& levels) {
    std::vector<int> inRange;
    for (int level = 1; level <= kLevelCount; ++level) {
        const int par = levels.levels[level].two;
        if (par >= kDailyLowestPar && par <= kDailyHighestPar) inRange.push_back(level);
    }
    const auto count = static_cast<std::int64_t>(inRange.size());
    return inRange[static_cast<std::size_t>((day % count + count) % count)];
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

// Days since 0000-03-01 (Howard Hinnant's days-from-civil): years are counted from March, so
// that a leap day ends its year, in eras of 400 years of 146097 days.
constexpr std::int64_t civilDays(const CalendarDate& date) {
    const std::int64_t y = date.year - (date.month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t month = date.month > 2 ? date.month - 3 : date.month + 9;
    const std::int64_t dayOfYear = (153 * month + 2) / 5 + date.day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra;
}

}  // namespace

bool isCalendarDate(const CalendarDate& date) {
    if (date.year < 1 || date.year > 9999 || date.month < 1 || date.month > 12) return false;
    const bool leap = date.year % 4 == 0 && (date.year % 100 != 0 || date.year % 400 == 0);
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int days = kDays[date.month - 1] + (date.month == 2 && leap ? 1 : 0);
    return date.day >= 1 && date.day <= days;
}

std::int64_t dayNumber(const CalendarDate& date) {
    return civilDays(date) - civilDays({2000, 1, 1});
}

std::optional<CalendarDate> parseIsoDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    auto digits = [&](std::size_t from, std::size_t count) -> std::optional<int> {
        int value = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const auto y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
    if (!y || !m || !d) return std::nullopt;
    const CalendarDate date{*y, *m, *d};
    if (!isCalendarDate(date)) return std::nullopt;
    return date;
}

std::string isoDate(const CalendarDate& date) {
    char text[40];  // room for any int, so no warning of a cut
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

int weekday(const CalendarDate& date) {
    const std::int64_t d = dayNumber(date) + 5;
    return static_cast<int>(d - floorDiv(d, 7) * 7);
}

DailySlot dailySlot(const CalendarDate& date) {
    const int w = weekday(date);
    const std::int64_t week = floorDiv(dayNumber(date) + 5, 7);
    return {kDailyPar[static_cast<std::size_t>(w)], w == 6 ? week : 2 * week + w % 2};
}

DailyPuzzle dailyPuzzle(const CalendarDate& date, const DailyBoards& boards,
                        const LevelTables& levels) {
    if (!isCalendarDate(date)) {
        throw std::invalid_argument("no such day: " + std::to_string(date.year) + "-" +
                                    std::to_string(date.month) + "-" + std::to_string(date.day));
    }
    DailyPuzzle puzzle;
    puzzle.date = date;
    const std::int64_t day = dayNumber(date);
    const auto [par, slot] = dailySlot(date);
    puzzle.targetPar = par;
    const auto& table = boards.byPar[static_cast<std::size_t>(par - kDailyLowestPar)];
    if (table.empty()) throw std::invalid_argument("no daily boards of par " + std::to_string(par));
    const auto size = static_cast<std::int64_t>(table.size());
    puzzle.board = static_cast<std::size_t>(slot - floorDiv(slot, size) * size);
    puzzle.code = std::string(table[puzzle.board]);
    const OpenedCode opened = openShareCode(puzzle.code);
    if (opened.ok()) {
        puzzle.proof = *opened.proof;
        return puzzle;
    }
    puzzle.builtInLevel = fallbackLevel(day, levels);
    const LevelLayout& layout = levels.levels[puzzle.builtInLevel];
    puzzle.proof = proveSharedLevel({canonicalCells(layout.cell), layout.orient});
    puzzle.code = encodeShareCode({puzzle.proof.layout.cell, puzzle.proof.layout.orient});
    return puzzle;
}

}  // namespace gt
