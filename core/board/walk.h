#pragma once
// The gear-train walk: from the drive gear below cell 7, hand the turning from piece to piece
// across shared edges along a fixed table of 26 directed routes, testing for jams where a loop
// closes and counting each time the walk reaches the output gear right of cell 2.

#include <cstdint>
#include <string_view>

#include "core/board/gear_board.h"

namespace gt {

inline constexpr double kMeshStep = 22.5;  // phase between two meshing gears of equal size
inline constexpr double kGearRatio = 3;    // a small gear turns three times as far as a big one

struct WalkResult {
    int wins = 0;  // times the walk reached the output gear: one checkWin timer each
};

// Optional observer of the walk, called in walk order: each route that writes a cell (the
// seed not counted), each jam test run, each arrival at the output gear.
struct WalkTrace {
    virtual ~WalkTrace() = default;
    virtual void route(std::string_view /*name*/) {}
    virtual void jamTest(std::string_view /*name*/, bool /*fired*/) {}
    virtual void win() {}
};

// Resets the gears of every piece on the board and walks from the drive gear. Sets `jammed`
// when a jam test fires and never clears it. Writes only the gear fields of pieces that stand
// on the board. Allocates nothing.
WalkResult evaluateBoard(GearBoard& board, WalkTrace* trace = nullptr);

// What the outcome check decides on a board whose walk has run: the output gear's relative
// direction (0 when nothing is decided) and phase, and whether that wins for the drive direction.
struct Outcome {
    double rotate = 0;
    double shift = 0;
    bool decided() const { return rotate != 0; }
    bool won(bool orient) const { return rotate * (orient ? 1 : -1) > 0; }
};
Outcome outputGear(const GearBoard& board);

}  // namespace gt
