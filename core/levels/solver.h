#pragma once
// The shortest way to win a board: breadth-first over drops, judged by the real gear-train walk
// on a fresh board after every drop. Shared by levelcheck's proof and the game's autoplay.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/board/pieces.h"

namespace gt {

// Which piece stands in each cell, by cell number 1..9; index 0 and 3 unused.
using Cells = std::array<PieceId, 10>;

Cells emptyCells();

// What the output gear does on a fresh board with this arrangement. A jammed board and a train
// that does not reach the output gear are both Open: play goes on from them.
enum class Verdict : std::uint8_t { Open, Win, Loss };
Verdict judge(const Cells& cells, bool orient);

// The player picks up the movable piece in `from` and lets it go in the empty cell `to`.
struct Drop {
    PieceId piece = kNoPiece;
    int from = 0;
    int to = 0;
    bool operator==(const Drop&) const = default;
};

// Every drop the player can make: each movable piece into each empty playable cell.
std::vector<Drop> legalDrops(const Cells& cells);
Cells afterDrop(Cells cells, const Drop& drop);

struct Solution {
    Verdict start = Verdict::Open;
    // Fewest drops that win; 0 when the start already wins, -1 when no line of play wins.
    int shortest = -1;
    std::vector<Drop> drops;  // one shortest winning line, first drop first
    long states = 0;          // distinct boards reached, the start included
    // Distinct shortest winning lines, counting drops by cells (two pieces of a kind that trade
    // places make the same line); stops growing at UINT64_MAX.
    std::uint64_t lines = 0;
};

// A loss restarts the level, so no line of play goes on through a losing board; a win at some
// depth ends the search after that depth. Pieces of one kind that are all movable or all fixed
// are interchangeable to the walk, so boards that differ only by such swaps are one state.
Solution solve(const Cells& start, bool orient);

// A line of exactly `length` drops whose boards before the last are all undecided and whose
// last board is judged `last`: a win in more moves than the shortest, a way to lose, or a way
// to spend moves without an outcome. std::nullopt when there is none.
std::optional<std::vector<Drop>> lineOf(const Cells& start, bool orient, int length, Verdict last);

}  // namespace gt
