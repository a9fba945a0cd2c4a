// The compiled walk against a plain reading of the route table at run time: the same fields to
// the last bit, the same jams, wins and trace, on every board the pieces can form, from a fresh
// board and from one that an earlier walk left behind.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>

#include "core/board/route_table.h"
#include "core/board/walk.h"
#include "tests/support/boards.h"

namespace gt {
namespace {

using namespace routes;

// The walk as the table reads: reset the gear fields in place, seed cell 7, then run each exit
// list entry by entry, depth first. Slow and obvious on purpose.
class ReferenceWalk {
  public:
    ReferenceWalk(GearBoard& b, WalkTrace& t) : b_(b), trace_(t) {}

    int run() {
        for (int c = 1; c <= 9; ++c) {
            GearState* p = b_.pieceIn(c);
            if (!p) continue;
            p->rotate = 0;
            p->shift = 0;
            if (p->id != BIG) p->shiftLeft = 0;
        }
        GearState* seven = b_.pieceIn(7);
        if (seven && gearOn(seven->id, Edge::Down) != Gear::None) {
            // The drive gear: big, turning +1, phase 0.
            receive(*seven, gearOn(seven->id, Edge::Down), 1.0, 0.0, true);
            exits(kSeedExits[seven->id]);
        }
        return wins_;
    }

  private:
    static double& dirOf(GearState& p, Gear g) {
        return g == Gear::Second ? p.rotateLeft : p.rotate;
    }
    static double& phaseOf(GearState& p, Gear g) {
        return g == Gear::Second ? p.shiftLeft : p.shift;
    }

    static void receive(GearState& to, Gear g, double dir, double phase, bool senderBig) {
        const bool big = to.id == BIG;
        dirOf(to, g) = -dir;
        if (senderBig == big) {
            phaseOf(to, g) = kMeshStep + phase;
        } else if (senderBig) {
            phaseOf(to, g) = kGearRatio * phase;
        } else {
            phaseOf(to, g) = phase / kGearRatio;
        }
        if (!big) dirOf(to, g == Gear::First ? Gear::Second : Gear::First) = dir;
    }

    void exits(const ExitList& list) {
        for (int i = 0; i < list.count; ++i) {
            const Step s = list.steps[i];
            if (s.kind == Step::Route) route(kRoutes[s.index]);
            if (s.kind == Step::Jam) jam(kJamTests[s.index]);
            if (s.kind == Step::Win) {
                ++wins_;
                trace_.win();
            }
        }
    }

    void route(const RouteDef& r) {
        GearState* to = b_.pieceIn(r.to);
        if (!to || gearOn(to->id, r.entry) == Gear::None) return;
        GearState& from = *b_.pieceIn(r.from);
        const Gear sent = gearOn(from.id, opposite(r.entry));
        receive(*to, gearOn(to->id, r.entry), dirOf(from, sent), phaseOf(from, sent),
                from.id == BIG);
        trace_.route(r.name);
        exits(r.exits[to->id]);
    }

    void jam(const JamDef& t) {
        GearState& y = *b_.pieceIn(t.y);
        const GearState* z = b_.pieceIn(t.z);
        bool fired = false;
        if (y.id == t.kind) {
            fired = z && z->id == BIG && dirOf(y, t.gear) == z->rotate;
        } else if (y.id == BIG) {
            fired = z && z->id == BIG && y.rotate == z->rotate;
        }
        if (fired) b_.jammed = true;
        trace_.jamTest(t.name, fired);
    }

    GearBoard& b_;
    WalkTrace& trace_;
    int wins_ = 0;
};

// Folds the trace, names and outcomes in order, into one number.
struct TraceHash : WalkTrace {
    std::uint64_t h = 0;
    void add(std::string_view name, std::uint64_t extra) {
        h = (h ^ std::hash<std::string_view>{}(name)) * 1'099'511'628'211u;
        h = (h ^ extra) * 1'099'511'628'211u;
    }
    void route(std::string_view name) override { add(name, 1); }
    void jamTest(std::string_view name, bool fired) override { add(name, fired ? 2 : 3); }
    void win() override { add("win", 4); }
};

// Gear fields as a previous walk or a press may have left them, different for every piece, so
// that a field the walk should keep and one it should reset cannot look alike.
void leaveStaleFields(GearBoard& b) {
    for (int p = 0; p < kGearPieces; ++p) {
        GearState& s = b.pieces[p];
        s.rotate = p % 2 ? 1 : -1;
        s.rotateLeft = p % 3 - 1;
        s.shift = 100.25 + p;
        s.shiftLeft = 200.75 + p;
    }
}

// Empty when a and b agree to the last bit in every piece's fields, the flag and the wins.
std::string difference(const GearBoard& a, int winsA, const GearBoard& b, int winsB) {
    auto same = [](double x, double y) {
        return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
    };
    std::string out;
    for (int p = 0; p < kGearPieces; ++p) {
        const GearState &x = a.pieces[p], &y = b.pieces[p];
        if (!same(x.rotate, y.rotate) || !same(x.rotateLeft, y.rotateLeft) ||
            !same(x.shift, y.shift) || !same(x.shiftLeft, y.shiftLeft)) {
            out += " piece " + std::string(kPieces[p].name);
        }
    }
    if (a.jammed != b.jammed) out += " jammed";
    if (winsA != winsB) out += " wins";
    return out;
}

// Walks copies of `start` with the compiled walk, untraced and traced, and with the reference;
// empty when all three agree.
std::string compareWalks(const GearBoard& start) {
    GearBoard ref = start, plain = start, traced = start;
    TraceHash refTrace, walkTrace;
    const int refWins = ReferenceWalk(ref, refTrace).run();
    const int plainWins = evaluateBoard(plain).wins;
    const int tracedWins = evaluateBoard(traced, &walkTrace).wins;
    std::string out = difference(ref, refWins, plain, plainWins);
    const std::string tracedOut = difference(ref, refWins, traced, tracedWins);
    if (!tracedOut.empty()) out += " traced:" + tracedOut;
    if (refTrace.h != walkTrace.h) out += " trace";
    return out;
}

TEST(WalkReference, EveryBoardFreshAndStale) {
    long boards = 0, problems = 0;
    auto check = [&](const GearBoard& b, const char* state) {
        ++boards;
        const std::string diff = compareWalks(b);
        if (!diff.empty() && problems++ < 10) {
            ADD_FAILURE() << state << " " << describe(b) << ":" << diff;
        }
    };
    forEachKindBoard([&](GearBoard& b) {
        check(b, "fresh");
        leaveStaleFields(b);
        check(b, "stale");
    });
    GearBoard eightBig = allBigBoard();
    check(eightBig, "fresh");
    leaveStaleFields(eightBig);
    check(eightBig, "stale");
    EXPECT_EQ(boards, 2 * 2'701'343 + 2);
    EXPECT_EQ(problems, 0);
}

}  // namespace
}  // namespace gt
