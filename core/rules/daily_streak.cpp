/*
 * Turns the won dates into day numbers, so that stepping back by one crosses month and year ends,
 * then counts the unbroken run that ends today or yesterday.
 */
#include "core/rules/daily_streak.h"

#include <cstdint>
#include <set>

namespace gt {

int dailyStreak(const std::map<std::string, int>& daily, const CalendarDate& today) {
    std::set<std::int64_t> won;
    for (const auto& [date, hearts] : daily) {
        const std::optional<CalendarDate> d = parseIsoDate(date);
        if (d && hearts > 0) won.insert(dayNumber(*d));
    }
    std::int64_t day = dayNumber(today);
    if (!won.contains(day)) --day;  // today may still be played
    int streak = 0;
    while (won.contains(day)) {
        ++streak;
        --day;
    }
    return streak;
}

}  // namespace gt
