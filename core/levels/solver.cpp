/*
 * Finds how a gear board can be won by dropping pieces into empty cells. solve keeps the boards it
 * reaches as Nodes in one vector that doubles as the breadth-first queue, while BoardIndex maps a
 * packed key to a node's index, so a board met again is not judged twice. Parent indices lead from
 * the first win back to the start. lineOf looks for a line of a given length and ending instead,
 * depth first, remembering dead ends.
 */
#include "core/levels/solver.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <utility>

#include "core/board/gear_board.h"
#include "core/board/walk.h"
#include "core/levels/board_index.h"

namespace gt {
namespace {

// Four bits per playable cell, cell 1 highest: the kind, plus 8 for a fixed piece.
std::uint32_t pieceKey(PieceId p) {
    return static_cast<std::uint32_t>(kPieces[p].kind) | (kPieces[p].movable ? 0u : 8u);
}

// The shift of each playable cell's four bits in the key. With eight such cells the first gets 4 *
// 7 = 28 and the last 0, which just fills 32 bits.
constexpr std::array<int, 10> makeKeyShift() {
    std::array<int, 10> shift{};
    for (std::size_t slot = 0; slot < kPlayableCells.size(); ++slot) {
        shift[kPlayableCells[slot]] = static_cast<int>(4 * (kPlayableCells.size() - 1 - slot));
    }
    return shift;
}
constexpr auto kKeyShift = makeKeyShift();

// Packs kinds, not piece ids, so two movable pieces of one kind that trade places give the same
// key.
std::uint32_t stateKey(const Cells& cells) {
    std::uint32_t key = 0;
    for (int cell : kPlayableCells) {
        if (cells[cell] != kNoPiece) key |= pieceKey(cells[cell]) << kKeyShift[cell];
    }
    return key;
}

// The key after a drop, from the key before: the piece's four bits move to the empty cell.
std::uint32_t keyAfterDrop(std::uint32_t key, const Drop& drop) {
    const std::uint32_t piece = pieceKey(drop.piece);
    // Exact only for a legal drop: the subtraction clears the piece's own bits at `from`, and the
    // addition cannot carry because the bits at `to` are zero.
    return key - (piece << kKeyShift[drop.from]) + (piece << kKeyShift[drop.to]);
}

std::uint64_t addSaturating(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b
               ? std::numeric_limits<std::uint64_t>::max()
               : a + b;
}

// Every drop the player can make, in legalDrops' order, without building the list.
template <class Fn>
void forEachDrop(const Cells& cells, Fn&& fn) {
    for (int from : kPlayableCells) {
        const PieceId p = cells[from];
        if (p == kNoPiece || !kPieces[p].movable) continue;
        for (int to : kPlayableCells) {
            if (cells[to] == kNoPiece) fn(Drop{p, from, to});
        }
    }
}

// One distinct board in solve's search. `parent` and `drop` record the first way found to it,
// `lines` how many lines of the fewest drops lead to it.
struct Node {
    Cells cells;
    int parent;
    Drop drop;
    int depth;
    std::uint64_t lines;
    Verdict verdict;
};

}  // namespace

Cells emptyCells() {
    Cells c;
    c.fill(kNoPiece);
    return c;
}

Verdict judge(const Cells& cells, bool orient) {
    GearBoard board;
    for (int cell : kPlayableCells) board.contentCell[cell] = cells[cell];
    evaluateBoard(board);
    const Outcome out = outputGear(board);
    if (!out.decided()) return Verdict::Open;
    return out.won(orient) ? Verdict::Win : Verdict::Loss;
}

std::vector<Drop> legalDrops(const Cells& cells) {
    std::vector<Drop> drops;
    forEachDrop(cells, [&](const Drop& d) { drops.push_back(d); });
    return drops;
}

Cells afterDrop(Cells cells, const Drop& drop) {
    cells[drop.to] = cells[drop.from];
    cells[drop.from] = kNoPiece;
    return cells;
}

Solution solve(const Cells& start, bool orient) {
    Solution s;
    s.start = judge(start, orient);
    s.states = 1;
    if (s.start == Verdict::Win) {
        s.shortest = 0;
        s.lines = 1;
        return s;
    }
    if (s.start == Verdict::Loss) return s;

    std::vector<Node> nodes;
    nodes.reserve(4096);
    BoardIndex seen;
    nodes.push_back({start, -1, {}, 0, 1, Verdict::Open});
    seen.emplace(stateKey(start), 0);
    int firstWin = -1;
    // Nodes are appended in order of depth: those one drop deeper than the node being expanded
    // start at nextDepthFrom, so a known node's depth needs no look at the node.
    int expandingDepth = -1, nextDepthFrom = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // Expanding a node of the winning depth could add nothing but longer lines. By now all
        // shallower nodes are done, so the line counts at the winning depth are complete.
        if (firstWin >= 0 && nodes[i].depth >= nodes[firstWin].depth) break;
        if (nodes[i].depth != expandingDepth) {
            expandingDepth = nodes[i].depth;
            nextDepthFrom = static_cast<int>(nodes.size());
        }
        if (nodes[i].verdict != Verdict::Open) continue;
        // Copied: pushing nodes may move the vector.
        const Cells cells = nodes[i].cells;
        const int depth = nodes[i].depth;
        const std::uint64_t lines = nodes[i].lines;
        const std::uint32_t key = stateKey(cells);
        forEachDrop(cells, [&](const Drop& d) {
            const auto [known, fresh] =
                seen.emplace(keyAfterDrop(key, d), static_cast<int>(nodes.size()));
            if (!fresh) {
                // A board already found one drop deeper has gained another equally short way, so
                // its count grows by this node's. A smaller index means it was reached in fewer
                // drops, as when a piece is moved straight back, and the detour is not counted.
                if (known >= nextDepthFrom) {
                    nodes[known].lines = addSaturating(nodes[known].lines, lines);
                }
                return;
            }
            const Cells next = afterDrop(cells, d);
            const Verdict v = judge(next, orient);
            nodes.push_back({next, static_cast<int>(i), d, depth + 1, lines, v});
            if (v == Verdict::Win && firstWin < 0) firstWin = static_cast<int>(nodes.size()) - 1;
        });
    }
    s.states = static_cast<long>(nodes.size());
    if (firstWin < 0) return s;

    s.shortest = nodes[firstWin].depth;
    for (const Node& n : nodes) {
        if (n.verdict == Verdict::Win && n.depth == s.shortest)
            s.lines = addSaturating(s.lines, n.lines);
    }
    for (int n = firstWin; nodes[n].parent >= 0; n = nodes[n].parent)
        s.drops.push_back(nodes[n].drop);
    std::reverse(s.drops.begin(), s.drops.end());
    return s;
}

std::optional<std::vector<Drop>> lineOf(const Cells& start, bool orient, int length, Verdict last) {
    std::vector<Drop> line;
    std::set<std::pair<Cells, int>> deadEnds;  // boards from which no such line goes on
    std::function<bool(const Cells&, int)> search = [&](const Cells& cells, int left) {
        if (deadEnds.count({cells, left})) return false;
        for (const Drop& d : legalDrops(cells)) {
            const Cells next = afterDrop(cells, d);
            const Verdict v = judge(next, orient);
            line.push_back(d);
            // The last drop must end in `last`; each one before it must leave the board open. On
            // success the drops stay in `line` as the answer.
            if (left == 1 ? v == last : v == Verdict::Open && search(next, left - 1)) return true;
            line.pop_back();
        }
        // Keyed by the drops left too: a board hopeless with two to go may still work with three.
        deadEnds.insert({cells, left});
        return false;
    };
    if (length > 0 && search(start, length)) return line;
    return std::nullopt;
}

}  // namespace gt
