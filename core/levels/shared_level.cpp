/*
 * Translates between pieces and looks, and proves that a level can be won. lookOfPiece is the
 * base: counting and naming both scan the piece table through it, so table order decides which of
 * several alike pieces is named first. canonicalCells goes from pieces to looks and back, which
 * drops the difference between alike pieces. proveSharedLevel hands the board to the solver and
 * fills in a layout only if no refusal applies.
 */
#include "core/levels/shared_level.h"

#include <stdexcept>

namespace gt {

PieceLook lookOfPiece(PieceId p) {
    if (p == kNoPiece) return PieceLook::Empty;
    if (p < 0 || p >= kGearPieces) throw std::invalid_argument("no piece " + std::to_string(p));
    const PieceInfo& piece = kPieces[p];
    // Big gears share one kind, so whether the piece is movable tells yellow from red.
    if (piece.kind == BIG) return piece.movable ? PieceLook::Yellow : PieceLook::Red;
    return static_cast<PieceLook>(piece.kind);  // DL..RL share their numbers with their kinds
}

int piecesOfLook(PieceLook look) {
    int count = 0;
    for (int p = 0; p < kGearPieces; ++p) count += lookOfPiece(static_cast<PieceId>(p)) == look;
    return count;
}

std::optional<Cells> cellsOfLooks(const std::array<PieceLook, 10>& looks) {
    Cells cells = emptyCells();
    std::array<int, kLooks> taken{};  // pieces already named, by look
    for (int c : kPlayableCells) {
        const PieceLook look = looks[c];
        if (look == PieceLook::Empty) continue;
        // The next piece of this look in the table's order.
        int skip = taken[static_cast<int>(look)]++;
        for (int p = 0; p < kGearPieces && cells[c] == kNoPiece; ++p) {
            // skip falls only on pieces of the wanted look. With DR in cells 2 and 7 it starts at
            // 0, then 1, giving the first and second DR; a third would start at 2, find no piece
            // and return nullopt.
            if (lookOfPiece(static_cast<PieceId>(p)) == look && skip-- == 0) {
                cells[c] = static_cast<PieceId>(p);
            }
        }
        if (cells[c] == kNoPiece) return std::nullopt;
    }
    return cells;
}

Cells canonicalCells(const Cells& cells) {
    std::array<PieceLook, 10> looks{};
    for (int c : kPlayableCells) looks[c] = lookOfPiece(cells[c]);
    // A board of real pieces never holds more of a look than there are pieces of it.
    return *cellsOfLooks(looks);
}

ProvenLevel proveSharedLevel(const SharedLevel& level) {
    ProvenLevel proof;
    proof.solution = solve(level.cell, level.orient);
    const Solution& s = proof.solution;
    // Tested first because a start already won has shortest 0 and would otherwise pass as a level
    // of par 1.
    if (s.start != Verdict::Open) {
        proof.refusal = LevelRefusal::DecidedAtStart;
        proof.message = s.start == Verdict::Win ? "That level is won before the first move."
                                                : "That level is lost before the first move.";
    } else if (s.shortest < 0) {
        // Must come before the par test: -1 + 1 = 0 would pass it.
        proof.refusal = LevelRefusal::Unsolvable;
        proof.message = "No line of play wins that level.";
    } else if (s.shortest + 1 > kMaxPar) {
        proof.refusal = LevelRefusal::ParTooHigh;
        proof.message = "That level takes " + std::to_string(s.shortest) +
                        " moves to win; a level may take " + std::to_string(kMaxPar - 1) +
                        " at most.";
    } else {
        proof.layout.cell = level.cell;
        // The par is one above the shortest win: 5 drops give 6. A par equal to kMaxPar is still
        // accepted.
        proof.layout.two = s.shortest + 1;
        proof.layout.thresholdOffset = 2;  // only the finale rates more strictly
        proof.layout.orient = level.orient;
    }
    return proof;
}

}  // namespace gt
