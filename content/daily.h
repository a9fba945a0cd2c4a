#pragma once
// The daily puzzle of this game: drawn from its own tables of boards (daily_boards.cpp),
// falling back on its built-in levels.

#include "content/level_tables.h"
#include "core/levels/daily.h"

namespace gt {

const DailyBoards& builtInDailyBoards();

inline DailyPuzzle dailyPuzzle(const CalendarDate& date) {
    return dailyPuzzle(date, builtInDailyBoards(), builtInLevelTables());
}

}  // namespace gt
