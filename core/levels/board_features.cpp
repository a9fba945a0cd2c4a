#include "core/levels/board_features.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "core/board/gear_board.h"
#include "core/board/walk.h"
#include "core/levels/shared_level.h"

namespace gt {
namespace {

struct Judged {
    Verdict verdict = Verdict::Open;
    bool jammed = false;
};

Judged judgeWithJam(const Cells& cells, bool orient) {
    GearBoard board;
    for (int cell : kPlayableCells) board.contentCell[cell] = cells[cell];
    evaluateBoard(board);
    const Outcome out = outputGear(board);
    if (!out.decided()) return {Verdict::Open, board.jammed};
    return {out.won(orient) ? Verdict::Win : Verdict::Loss, board.jammed};
}

// One layer of boards per depth, alike pieces merged (canonicalCells), as solve() merges them.
struct Layers {
    std::vector<std::map<Cells, Verdict>> depth;
};

}  // namespace

BoardFeatures measureBoard(const Cells& start, bool orient) {
    BoardFeatures f;
    const Solution s = solve(start, orient);
    f.shortest = s.shortest;
    f.lines = s.lines;
    const Cells first = canonicalCells(start);
    for (const Drop& d : legalDrops(first)) {
        ++f.firstDrops;
        const Judged j = judgeWithJam(afterDrop(first, d), orient);
        if (j.verdict == Verdict::Loss || j.jammed) ++f.trapDrops;
    }
    if (s.shortest <= 0) return f;

    // Forward: every undecided board each depth reaches, up to the shortest win.
    Layers layers;
    layers.depth.push_back({{first, Verdict::Open}});
    for (int d = 0; d < s.shortest; ++d) {
        std::map<Cells, Verdict> next;
        for (const auto& [cells, verdict] : layers.depth[d]) {
            if (verdict != Verdict::Open) continue;
            for (const Drop& drop : legalDrops(cells)) {
                const Cells after = canonicalCells(afterDrop(cells, drop));
                if (!next.count(after)) next.emplace(after, judgeWithJam(after, orient).verdict);
            }
        }
        layers.depth.push_back(std::move(next));
    }
    // Backward: the boards from which the shortest win is still in reach, in as many drops
    // as are left.
    std::vector<std::set<Cells>> good(static_cast<std::size_t>(s.shortest) + 1);
    for (const auto& [cells, verdict] : layers.depth[s.shortest]) {
        if (verdict == Verdict::Win) good[s.shortest].insert(cells);
    }
    for (int d = s.shortest - 1; d >= 0; --d) {
        for (const auto& [cells, verdict] : layers.depth[d]) {
            if (verdict != Verdict::Open) continue;
            for (const Drop& drop : legalDrops(cells)) {
                if (good[d + 1].count(canonicalCells(afterDrop(cells, drop)))) {
                    good[d].insert(cells);
                    break;
                }
            }
        }
    }
    for (const Drop& drop : legalDrops(first)) {
        const Cells after = canonicalCells(afterDrop(first, drop));
        if (good[1].count(after)) ++f.goodFirstDrops;
    }
    // A shortest win in which no tile is picked up from a cell a drop of that line filled: the
    // cells filled so far ride along, as a bit mask, through the good boards.
    std::set<std::pair<Cells, unsigned>> tried;
    const auto onceEach = [&](const auto& self, const Cells& cells, int d, unsigned landed) {
        if (d == s.shortest) return true;
        if (!tried.insert({cells, landed}).second) return false;
        for (const Drop& drop : legalDrops(cells)) {
            if (landed & (1u << drop.from)) continue;
            const Cells after = canonicalCells(afterDrop(cells, drop));
            if (good[d + 1].count(after) && self(self, after, d + 1, landed | 1u << drop.to)) {
                return true;
            }
        }
        return false;
    };
    f.mustMoveTwice = !onceEach(onceEach, first, 0, 0u);
    return f;
}

}  // namespace gt
