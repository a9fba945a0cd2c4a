#pragma once
// The streak of daily puzzles: days solved one after another.

#include <map>
#include <string>

#include "core/levels/daily.h"

namespace gt {

// The days in a row, up to `today`, whose daily puzzle was won: `daily` is the progress's
// results by date. Today not won yet does not break the streak that ended yesterday; a day
// missed before that does. 0 when neither today nor yesterday was won.
int dailyStreak(const std::map<std::string, int>& daily, const CalendarDate& today);

}  // namespace gt
