#pragma once
// What makes a board hard beyond the length of its shortest win, measured with the real walk:
// how many ways win in that length, how many first drops keep to one of them, how many first
// drops lose or jam at once, and whether every shortest win has to pick one tile up twice.
// The daily puzzle's boards are chosen by these (content/daily_boards.h says how).

#include <cstdint>

#include "core/levels/solver.h"

namespace gt {

struct BoardFeatures {
    int shortest = -1;           // as solve() finds it; -1 when no line of play wins
    std::uint64_t lines = 0;     // distinct shortest winning lines, drops counted by cells
    int firstDrops = 0;          // every drop the start allows
    int goodFirstDrops = 0;      // first drops that begin some shortest win
    int trapDrops = 0;           // first drops that lose at once or jam the train
    bool mustMoveTwice = false;  // no shortest win moves each tile at most once
};

// Counts up to the shortest win only, so a board of one or two hundred thousand states is
// measured in well under a second; meant for choosing boards ahead of time, not per frame.
BoardFeatures measureBoard(const Cells& start, bool orient);

}  // namespace gt
