// The daily puzzle on the main menu: its button, and the day's level made off the frame path.
#include "content/daily.h"

#include <ctime>
#include <string>

#include "core/levels/share_code.h"
#include "core/rules/budget.h"
#include "core/rules/daily_share.h"
#include "core/rules/daily_streak.h"
#include "game/game_root.h"

namespace gt {

CalendarDate GameRoot::today() const {
    if (services_.today) return services_.today();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return {2000, 1, 1};
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// The button's text, a line each: the date ("Fri 14 Mar"), the streak of days won, and today's
// hearts (0 before a win); on a clock whose date cannot be read, "-" and why in place of the
// streak. A new day sets its puzzle making on the worker: it is ready long
// before a finger reaches the button.
void GameRoot::showDaily() {
    const CalendarDate day = today();
    if (!isCalendarDate(day)) {
        // A clock set outside the years 1 to 9999 names no day there is a puzzle for.
        stage.setText(clips.mainMenu.daily_btn, "-\nThe date cannot be read\n0");
        return;
    }
    if (day != dailyDate_) {
        dailyDate_ = day;
        dailyPuzzle_.reset();
        dailyWork_.post([day] { return dailyPuzzle(day); });
    }
    static constexpr const char* kWeekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    const auto won = savegame.daily.find(isoDate(day));
    stage.setText(clips.mainMenu.daily_btn,
                  std::string(kWeekdays[weekday(day)]) + " " + shortDate(day) + "\n" +
                      std::to_string(dailyStreak(savegame.daily, day)) + "\n" +
                      std::to_string(won == savegame.daily.end() ? 0 : won->second));
}

const DailyPuzzle& GameRoot::puzzleOfTheDay() {
    if (!dailyPuzzle_) {
        // Made already, unless the button was pressed within a few frames of the menu showing.
        dailyWork_.wait();
        dailyPuzzle_ = dailyWork_.take();
        if (!dailyPuzzle_) dailyPuzzle_ = dailyPuzzle(dailyDate_);  // the worker was overtaken
    }
    return *dailyPuzzle_;
}

void GameRoot::dailyClicked() {
    // The day may have turned since the menu came up.
    showDaily();
    if (!isCalendarDate(today())) return;
    playOutside(dailyLevel(puzzleOfTheDay()));
}

// The day is the puzzle's, not today's: a daily finished just after midnight still tells of the
// day it was made for, and its streak up to that day.
void GameRoot::dailyShareClicked() {
    const std::optional<CalendarDate> date = parseIsoDate(outside.key);
    if (!date || !services_.copyText) return;
    DailyResult result;
    result.date = *date;
    result.hearts = rating(level.moves, *level.two, level.one);
    result.moves = level.moves;
    result.par = *level.two;
    result.code = encodeShareCode({outside.layout.cell, outside.layout.orient});
    result.streak = dailyStreak(savegame.daily, *date);
    services_.copyText(dailyShareText(result));
    stage.gotoAndStop(clips.score.share_btn, 2);
    clickSound();
}

}  // namespace gt
