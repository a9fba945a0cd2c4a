#include "core/rules/heart_gates.h"

namespace gt {

const HeartGate* gateAt(int level) {
    for (const HeartGate& g : kHeartGates) {
        if (g.level == level) return &g;
    }
    return nullptr;
}

Unlocking unlockingAfterWin(int level, const Progress& progress) {
    const int total = heartsTotal(progress);
    if (const HeartGate* gate = gateAt(level)) {
        if (total >= gate->need) return {level, nullptr};
        return {0, gate};
    }
    // The catch-up: a finished gate level whose successor stayed locked opens once the total
    // allows it; the last such gate wins over the level just won.
    Unlocking u{level, nullptr};
    for (const HeartGate& g : kHeartGates) {
        if (progress.stats[g.level] > kStatusOpen && progress.stats[g.level + 1] == kStatusLocked &&
            total >= g.need) {
            u.opened = g.level;
        }
    }
    return u;
}

}  // namespace gt
