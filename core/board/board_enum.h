#pragma once
// Every board that the game's pieces can form, by kind: 2,701,343 of them.

#include <array>

#include "core/board/gear_board.h"

namespace gt {

// Calls fn on a fresh board for every assignment of kinds to the eight cells that the catalogue
// allows (each cell empty or a kind, at most as many of a kind as there are pieces of it).
template <class Fn>
void forEachKindBoard(Fn&& fn) {
    std::array<std::array<PieceId, kGearPieces>, 8> ofKind{};
    std::array<int, 8> available{};
    for (int p = 0; p < kGearPieces; ++p) {
        const int k = kPieces[p].kind;
        ofKind[k][available[k]++] = static_cast<PieceId>(p);
    }
    std::array<int, 8> used{};
    std::array<PieceId, 10> content;
    content.fill(kNoPiece);
    auto rec = [&](auto&& self, int slot) -> void {
        if (slot == 8) {
            GearBoard b;
            b.contentCell = content;
            fn(b);
            return;
        }
        const int cell = kPlayableCells[slot];
        content[cell] = kNoPiece;
        self(self, slot + 1);
        for (int k = DL; k <= BIG; ++k) {
            if (used[k] == available[k]) continue;
            content[cell] = ofKind[k][used[k]++];
            self(self, slot + 1);
            --used[k];
        }
        content[cell] = kNoPiece;
    };
    rec(rec, 0);
}

}  // namespace gt
