// A start: the drive reversed when a number below 3 is 0; 4 + (a number below 3) pieces; one of
// them RED01_mc when a number below 4 is 0; the movable ones the first of the twelve movable
// pieces after a Fisher-Yates shuffle, in the first cells of 1 2 4 5 6 7 8 9 after another.
// A climb from a start that some line wins: up to kClimbSteps changes (two cells trade, a tile
// gives way to one of another look, a tile comes on or goes off), each kept when the board's
// shortest win is no farther from the length sought than before. A start that nothing wins is
// dropped at once: its neighbours mostly win nothing either.
#include "core/levels/daily_search.h"

#include <algorithm>
#include <optional>

namespace gt {
namespace {

constexpr int kFewestPieces = 4, kMostPieces = 6;
constexpr int kClimbSteps = 40;
constexpr int kNoWin = 20, kDecided = 30;

class Numbers {
  public:
    explicit Numbers(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        state_ += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // A number below n from the high half of one draw: integers only, the same everywhere.
    int below(int n) {
        return static_cast<int>(((next() >> 32) * static_cast<std::uint64_t>(n)) >> 32);
    }

    template <class T>
    void shuffle(std::vector<T>& items) {
        for (int i = static_cast<int>(items.size()) - 1; i > 0; --i) {
            std::swap(items[i], items[below(i + 1)]);
        }
    }

  private:
    std::uint64_t state_;
};

std::vector<PieceId> movablePieces() {
    std::vector<PieceId> pieces;
    for (int p = 0; p < kGearPieces; ++p) {
        if (kPieces[p].movable) pieces.push_back(static_cast<PieceId>(p));
    }
    return pieces;
}

bool onBoard(const Cells& cells, PieceId p) {
    return std::find(cells.begin(), cells.end(), p) != cells.end();
}

SharedLevel freshStart(Numbers& numbers) {
    SharedLevel level;
    level.orient = numbers.below(3) != 0;
    const int count = kFewestPieces + numbers.below(kMostPieces - kFewestPieces + 1);
    const bool red = numbers.below(4) == 0;
    std::vector<PieceId> pieces = movablePieces();
    numbers.shuffle(pieces);
    pieces.resize(static_cast<std::size_t>(count - (red ? 1 : 0)));
    if (red) pieces.push_back(pieceByName("RED01_mc"));
    std::vector<int> cells(kPlayableCells.begin(), kPlayableCells.end());
    numbers.shuffle(cells);
    for (std::size_t i = 0; i < pieces.size(); ++i) level.cell[cells[i]] = pieces[i];
    level.cell = canonicalCells(level.cell);
    return level;
}

// Cells that hold a movable piece, or are empty.
std::vector<int> cellsWhere(const Cells& cells, bool movablePiece) {
    std::vector<int> found;
    for (int c : kPlayableCells) {
        const PieceId p = cells[c];
        if (movablePiece ? p != kNoPiece && kPieces[p].movable : p == kNoPiece) found.push_back(c);
    }
    return found;
}

template <class T>
const T& pick(const std::vector<T>& items, Numbers& numbers) {
    return items[static_cast<std::size_t>(numbers.below(static_cast<int>(items.size())))];
}

SharedLevel changed(SharedLevel level, Numbers& numbers) {
    Cells& cells = level.cell;
    const std::vector<int> movableCells = cellsWhere(cells, true);
    const std::vector<int> emptyCellsNow = cellsWhere(cells, false);
    switch (numbers.below(3)) {
        case 0: {
            int a = 0, b = 0;
            do {
                a = kPlayableCells[numbers.below(8)];
                b = kPlayableCells[numbers.below(8)];
            } while (lookOfPiece(cells[a]) == lookOfPiece(cells[b]));
            std::swap(cells[a], cells[b]);
            break;
        }
        case 1: {
            const int cell = pick(movableCells, numbers);
            const PieceLook look = lookOfPiece(cells[cell]);
            std::vector<PieceId> others;
            for (PieceId p : movablePieces()) {
                if (!onBoard(cells, p) && lookOfPiece(p) != look) others.push_back(p);
            }
            cells[cell] = pick(others, numbers);
            break;
        }
        default: {
            if (8 - static_cast<int>(emptyCellsNow.size()) < kMostPieces) {
                std::vector<PieceId> off;
                for (PieceId p : movablePieces()) {
                    if (!onBoard(cells, p)) off.push_back(p);
                }
                const PieceId p = pick(off, numbers);
                cells[pick(emptyCellsNow, numbers)] = p;
            } else {
                cells[pick(movableCells, numbers)] = kNoPiece;
            }
            break;
        }
    }
    cells = canonicalCells(cells);
    return level;
}

int distanceFrom(const Solution& s, int drops) {
    if (s.start != Verdict::Open) return kDecided;
    if (s.shortest < 0) return kNoWin;
    return s.shortest > drops ? s.shortest - drops : drops - s.shortest;
}

}  // namespace

std::optional<SharedLevel> boardOfLength(int drops, std::uint64_t seed, int starts) {
    Numbers numbers(seed);
    for (int start = 0; start < starts; ++start) {
        SharedLevel board = freshStart(numbers);
        int distance = distanceFrom(solve(board.cell, board.orient), drops);
        if (distance >= kNoWin) continue;
        for (int step = 0; step < kClimbSteps && distance > 0; ++step) {
            const SharedLevel next = changed(board, numbers);
            const int nextDistance = distanceFrom(solve(next.cell, next.orient), drops);
            if (nextDistance <= distance) board = next, distance = nextDistance;
        }
        if (distance == 0) return board;
    }
    return std::nullopt;
}

}  // namespace gt
