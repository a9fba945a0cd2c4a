#pragma once
// When a hint is worth spending.

#include <array>

#include "core/board/pieces.h"

namespace gt {

// Whether setting the hint layout would change the board as the player sees it and the train
// turns: a cell empty on one and not on the other, or pieces of another kind or fixedness.
// Pieces of one kind look alike and turn alike, so trading them changes nothing.
constexpr bool hintChangesBoard(const std::array<PieceId, 10>& cells,
                                const std::array<PieceId, 10>& hint) {
    for (int cell : kPlayableCells) {
        const PieceId a = cells[cell], b = hint[cell];
        if ((a == kNoPiece) != (b == kNoPiece)) return true;
        if (a == kNoPiece) continue;
        if (kPieces[a].kind != kPieces[b].kind || kPieces[a].movable != kPieces[b].movable) {
            return true;
        }
    }
    return false;
}

}  // namespace gt
