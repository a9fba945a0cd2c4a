#include "core/levels/solver.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>

#include "core/board/gear_board.h"
#include "core/board/walk.h"

namespace gt {
namespace {

// Four bits per playable cell: the kind, plus 8 for a fixed piece.
std::uint32_t stateKey(const Cells& cells) {
    std::uint32_t key = 0;
    for (int cell : kPlayableCells) {
        key <<= 4;
        const PieceId p = cells[cell];
        if (p == kNoPiece) continue;
        key |= static_cast<std::uint32_t>(kPieces[p].kind) | (kPieces[p].movable ? 0u : 8u);
    }
    return key;
}

std::uint64_t addSaturating(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b
               ? std::numeric_limits<std::uint64_t>::max()
               : a + b;
}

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
    for (int from : kPlayableCells) {
        const PieceId p = cells[from];
        if (p == kNoPiece || !kPieces[p].movable) continue;
        for (int to : kPlayableCells) {
            if (cells[to] == kNoPiece) drops.push_back({p, from, to});
        }
    }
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
    std::unordered_map<std::uint32_t, int> seen;
    nodes.push_back({start, -1, {}, 0, 1, Verdict::Open});
    seen.emplace(stateKey(start), 0);
    int firstWin = -1;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (firstWin >= 0 && nodes[i].depth >= nodes[firstWin].depth) break;
        if (nodes[i].verdict != Verdict::Open) continue;
        for (const Drop& d : legalDrops(nodes[i].cells)) {
            const Cells next = afterDrop(nodes[i].cells, d);
            const auto [it, fresh] = seen.emplace(stateKey(next), static_cast<int>(nodes.size()));
            if (!fresh) {
                Node& known = nodes[it->second];
                if (known.depth == nodes[i].depth + 1) {
                    known.lines = addSaturating(known.lines, nodes[i].lines);
                }
                continue;
            }
            const Verdict v = judge(next, orient);
            nodes.push_back({next, static_cast<int>(i), d, nodes[i].depth + 1, nodes[i].lines, v});
            if (v == Verdict::Win && firstWin < 0) firstWin = static_cast<int>(nodes.size()) - 1;
        }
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
            if (left == 1 ? v == last : v == Verdict::Open && search(next, left - 1)) return true;
            line.pop_back();
        }
        deadEnds.insert({cells, left});
        return false;
    };
    if (length > 0 && search(start, length)) return line;
    return std::nullopt;
}

}  // namespace gt
