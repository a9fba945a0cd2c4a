#pragma once
// The few lines a player pastes to friends after the daily puzzle: how it went, not the board.

#include <string>

#include "core/levels/daily.h"

namespace gt {

struct DailyResult {
    CalendarDate date;
    int hearts = 0;  // 1 to 3
    int moves = 0;
    int par = 0;
    std::string code;  // the day's share code, so that a friend can play the same board
    int streak = 0;    // days won in a row, this one included
};

// "Geartrain daily, Fri 14 Mar 2025\n♥♥♡ 6 moves, par 5\nCode QWMGSNC\nStreak: 3 days\n"
std::string dailyShareText(const DailyResult& result);

}  // namespace gt
