#pragma once
// The heart gates: five levels whose successor opens only once the hearts total reaches the
// gate's need, and the catch-up that opens a gate passed earlier once the total allows it.

#include <array>

#include "core/levels/progress.h"

namespace gt {

struct HeartGate {
    int level;  // the gate stands after this level
    int need;   // hearts the total must reach
    int frame;  // the min-hearts panel's frame that names the need
};

inline constexpr std::array<HeartGate, 5> kHeartGates{
    {{10, 20, 1}, {20, 40, 2}, {30, 60, 3}, {40, 80, 4}, {50, 100, 5}}};

// The gate after `level`, or nullptr.
const HeartGate* gateAt(int level);

// What a win of `level` opens, with its status already recorded in `progress`.
struct Unlocking {
    // The level whose successor opens now: the level won, or a gate caught up with; 0 when the
    // level's own gate stays closed.
    int opened = 0;
    const HeartGate* closedGate = nullptr;  // the level's own gate, when it stays closed
};
Unlocking unlockingAfterWin(int level, const Progress& progress);

}  // namespace gt
