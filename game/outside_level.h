#pragma once
// A level from outside the 54 as the game plays it: opened from a share code or a level file,
// the day's daily puzzle, or a try of the editor's board. It is played as level
// kOutsideLevelNumber on its proven layout, rated with hearts as usual; its result is kept by
// its code or date, never among the 54 levels' statuses, and opens no heart gate.

#include <cstdint>
#include <optional>
#include <string>

#include "core/levels/daily.h"
#include "core/levels/level_file.h"
#include "core/levels/level_table.h"
#include "core/levels/shared_level.h"

namespace gt {

struct OutsideLevel {
    enum class Origin : std::uint8_t { Shared, Daily, Trial };
    Origin origin = Origin::Shared;
    std::string key;  // its result's name: the share code, or the daily puzzle's date
    LevelLayout layout{};
    HintLayout hint{};   // one drop from a win, or the start when the start is one already
    std::string plaque;  // what the level plaque shows in play: the code, "Daily", "Yours"
    std::string title;   // what the score screen calls it
};

// A proven shared level; the hint is the level file's, else the proof's shortest line but its
// last drop.
OutsideLevel sharedLevel(const ProvenLevel& proof, const std::optional<HintLayout>& hint = {});
OutsideLevel dailyLevel(const DailyPuzzle& puzzle);
// The editor's board, tried: rated, and kept nowhere.
OutsideLevel trialLevel(const ProvenLevel& proof);

// "14 Mar"
std::string shortDate(const CalendarDate& date);

}  // namespace gt
