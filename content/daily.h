#pragma once
// The daily puzzle of this game: made from the date, falling back on its built-in levels.

#include "content/level_tables.h"
#include "core/levels/daily.h"

namespace gt {

inline DailyPuzzle dailyPuzzle(const CalendarDate& date, int starts = kDailyStarts) {
    return dailyPuzzle(date, builtInLevelTables(), starts);
}

}  // namespace gt
