#include "core/rules/daily_share.h"

#include <algorithm>

namespace gt {

std::string dailyShareText(const DailyResult& r) {
    static constexpr const char* kWeekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const int hearts = std::clamp(r.hearts, 0, 3);
    std::string text = "Geartrain daily, ";
    text += std::string(kWeekdays[weekday(r.date)]) + " " + std::to_string(r.date.day) + " " +
            kMonths[std::clamp(r.date.month, 1, 12) - 1] + " " + std::to_string(r.date.year) + "\n";
    // Filled hearts won, hollow ones missed: the line reads at a glance in any chat.
    for (int h = 0; h < 3; ++h) text += h < hearts ? "\u2665" : "\u2661";
    // Appended piece by piece: GCC 12 at -O3 warns falsely on a chain that starts with " " + ...
    text += ' ';
    text += std::to_string(r.moves);
    text += r.moves == 1 ? " move, par " : " moves, par ";
    text += std::to_string(r.par);
    text += '\n';
    text += "Code " + r.code + "\n";
    text += "Streak: " + std::to_string(r.streak) + (r.streak == 1 ? " day" : " days") + "\n";
    return text;
}

}  // namespace gt
