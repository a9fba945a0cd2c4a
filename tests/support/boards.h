#pragma once
// Boards for tests: from text, and the eight-big-gear board.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/board/board_enum.h"
#include "core/board/board_text.h"
#include "core/board/gear_board.h"

namespace gt {

inline GearBoard boardOf(std::string_view text) {
    GearBoard b;
    const std::string error = parseKindBoard(text, b);
    EXPECT_EQ(error, "") << text;
    return b;
}

// Big gears in all eight cells: one more than the game has, so one tile stands in as a big gear.
inline GearBoard allBigBoard() {
    GearBoard b = boardOf("BIG BIG BIG BIG BIG BIG BIG .");
    b.pieces[0].id = BIG;
    b.contentCell[9] = 0;
    return b;
}

}  // namespace gt
