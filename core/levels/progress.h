#pragma once
// The player's progress: one status per level and the hints left, and what a fresh install
// starts with.

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace gt {

inline constexpr int kLevelCount = 54;

// The store is opened once at start-up under this name; desktop keeps it as <name>.json.
inline constexpr std::string_view kStoreName = "zynhutei88";

// Level statuses as stored. 3..5 are "finished with 1..3 hearts".
inline constexpr int kStatusLocked = 1;
inline constexpr int kStatusOpen = 2;
inline constexpr int kStatusThreeHearts = 5;

inline constexpr int kFirstRunHints = 3;

// The first loss says why the level was lost, the first jam why the train stopped.
inline constexpr std::string_view kLessonLoss = "loss";
inline constexpr std::string_view kLessonJam = "jam";
// A status this copy set: a win's rating on its level, or the level a win opened (open).
struct StatusRaise {
    int level;
    int status;
    // When it was won, in ms since 1970: a reset made elsewhere later takes it; 0, unknown,
    // none does.
    std::int64_t at = 0;
    bool operator==(const StatusRaise&) const = default;
};

struct Progress {
    // Index n is the status of level n. Index 0 is unused: always written as 2, never read.
    std::array<int, kLevelCount + 1> stats;
    int hints;
    // The best hearts, 1 to 3, won on levels from outside the 54: shared levels by their share
    // code, daily puzzles by their date ("2025-03-14"). They open no level and pass no gate.
    std::map<std::string, int> shared;
    std::map<std::string, int> daily;
    // What the game has told the player once and need not tell again: kLessonLoss, kLessonJam.
    // Names a later version adds are kept as they are.
    std::set<std::string, std::less<>> taught;
    // How many times the player started again (Options, reset). Stored, so that another copy
    // of the game sharing the record sees a reset as the event it is; 0 in a record from before.
    int resets = 0;
    std::int64_t resetAt = 0;  // when the last of them was made, in ms since 1970
    // What this copy's wins set since the record last reached the store, never stored itself:
    // against the store as it is then each still holds, whatever another copy did meanwhile (a
    // reset there included). The game clears it once a save succeeds, and at a reset.
    std::vector<StatusRaise> unsaved;

    bool operator==(const Progress&) const = default;
};

// Level 1 open, every other level locked, three hints.
Progress firstRunProgress();

// Hearts earned over levels 1..54: status - 2 for each level above locked, so 0..162.
int heartsTotal(const Progress& progress);

}  // namespace gt
