#pragma once
// The plain state that the gear-train walk reads and writes: which piece stands in which cell,
// and each piece's gear fields.

#include <array>

#include "core/board/pieces.h"

namespace gt {

struct GearState {
    double rotate = 0;      // relative direction of the first gear (the big gear): -1, 0, +1
    double rotateLeft = 0;  // second gear; two-gear kinds only
    double shift = 0;       // phase offset in degrees of the first gear (the big gear)
    double shiftLeft = 0;   // phase offset of the second gear
    int i = 0;              // cell the piece was last placed in; 0 before its first placement
    int id = kNoKind;       // the piece's kind; never changes
};

struct GearBoard {
    std::array<PieceId, 10> contentCell;  // by cell number 1..9; index 0 unused, 3 always empty
    std::array<GearState, kGearPieces> pieces;
    bool jammed = false;

    GearBoard() {
        contentCell.fill(kNoPiece);
        for (int p = 0; p < kGearPieces; ++p) pieces[p].id = kPieces[p].kind;
    }
    bool isEmpty(int cell) const { return contentCell[cell] == kNoPiece; }
    int kindIn(int cell) const {
        const PieceId p = contentCell[cell];
        return p == kNoPiece ? kNoKind : pieces[p].id;
    }
    GearState* pieceIn(int cell) {
        const PieceId p = contentCell[cell];
        return p == kNoPiece ? nullptr : &pieces[p];
    }
    const GearState* pieceIn(int cell) const {
        const PieceId p = contentCell[cell];
        return p == kNoPiece ? nullptr : &pieces[p];
    }
};

}  // namespace gt
