#pragma once
// Levels from outside the 54: opened from a share code, read from a level file or made by the
// daily puzzle. Their par is never taken on trust; it is proven with the same search that
// levelcheck proves the built-in levels with.

#include <cstdint>
#include <optional>
#include <string>

#include "core/levels/level_table.h"
#include "core/levels/solver.h"

namespace gt {

// A start as a code or file gives it: the piece in each playable cell and the drive direction.
struct SharedLevel {
    Cells cell = emptyCells();
    bool orient = true;
    bool operator==(const SharedLevel&) const = default;
};

// What a player tells pieces apart by: the kind, and red from yellow among the big gears. The
// walk and the solver see no more than this either, so two boards of one look are one level.
enum class PieceLook : std::uint8_t { Empty, DL, DR, UL, UR, UD, RL, Yellow, Red };
inline constexpr int kLooks = 9;

PieceLook lookOfPiece(PieceId p);

// How many of the fifteen pieces have this look: 1 DL, 2 DR, ..., 4 yellow, 3 red.
int piecesOfLook(PieceLook look);

// The board with the pieces of each look renamed in cell order 1 2 4 5 6 7 8 9: the first DR
// met is DR01_mc, the next DR02_mc. Boards of one look become the same board.
Cells canonicalCells(const Cells& cells);

// A board of one look per cell with the pieces named as canonicalCells names them; nullopt when
// a look is used more often than the game has pieces of it.
std::optional<Cells> cellsOfLooks(const std::array<PieceLook, 10>& looks);

enum class LevelRefusal : std::uint8_t { None, DecidedAtStart, Unsolvable, ParTooHigh };

struct ProvenLevel {
    LevelRefusal refusal = LevelRefusal::None;
    std::string message;   // a sentence for the player; "" when the level is proven
    LevelLayout layout{};  // with its proven par; meaningful when the level is proven
    Solution solution;
    bool proven() const { return refusal == LevelRefusal::None; }
};

// The par of a level: one more than its shortest win, which must be 1 to kMaxPar - 1 drops. A
// level that is won or lost before the first move, that no line of play wins or that would need
// a par above kMaxPar is refused. The board itself must be one a level can have (known pieces,
// none twice, 1 to 4 empty cells); the parsers and decoders see to that.
ProvenLevel proveSharedLevel(const SharedLevel& level);

}  // namespace gt
