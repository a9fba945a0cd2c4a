#include "core/board/walk.h"

#include <array>

#include "core/board/route_table.h"

namespace gt {
namespace {

using namespace routes;

// Gear slot 0 is a tile's first gear or the big gear, slot 1 a tile's second gear.
constexpr int slotOf(Gear g) {
    return g == Gear::None ? -1 : g == Gear::Second ? 1 : 0;
}

struct RouteCode {
    std::array<std::int8_t, 8> receive;  // by kind in `to`: slot of the gear on the entry edge
    std::array<std::int8_t, 8> send;     // by kind in `from`: slot of the gear facing `to`
};

constexpr std::array<RouteCode, kRoutes.size()> makeRouteCode() {
    std::array<RouteCode, kRoutes.size()> code{};
    for (std::size_t r = 0; r < kRoutes.size(); ++r) {
        for (int k = 0; k < 8; ++k) {
            code[r].receive[k] = static_cast<std::int8_t>(slotOf(gearOn(k, kRoutes[r].entry)));
            code[r].send[k] =
                static_cast<std::int8_t>(slotOf(gearOn(k, opposite(kRoutes[r].entry))));
        }
    }
    return code;
}
constexpr auto kRouteCode = makeRouteCode();

// The walk works on a copy of the board by cell and writes the gear fields back at the end.
struct Cell {
    int kind;
    double dir[2];
    double phase[2];
};

// The table is walked at compile time: each route is instantiated for the kind of the piece
// that sends into it, and switches once on the kind it enters. What remains at run time is the
// mesh arithmetic and one jump per route, which keeps an evaluation well under a microsecond.
template <bool kTraced>
class Walker {
  public:
    Walker(const GearBoard& b, WalkTrace* t) : trace_(t) {
        for (int c = 1; c <= 9; ++c) {
            const GearState* p = b.pieceIn(c);
            // rotateLeft is left as it was: a second gear's direction is only read right after
            // a route of the same walk has written it.
            cells_[c] = p ? Cell{p->id, {0, p->rotateLeft}, {0, 0}} : Cell{kNoKind, {0, 0}, {0, 0}};
        }
    }

    void seed() {
        Cell& c = cells_[7];
        switch (c.kind) {
            case DL:
                return seedAs<DL>(c);
            case DR:
                return seedAs<DR>(c);
            case UL:
                return seedAs<UL>(c);
            case UR:
                return seedAs<UR>(c);
            case UD:
                return seedAs<UD>(c);
            case RL:
                return seedAs<RL>(c);
            case BIG:
                return seedAs<BIG>(c);
            default:
                return;
        }
    }

    void writeBack(GearBoard& b) const {
        for (int c = 1; c <= 9; ++c) {
            GearState* p = b.pieceIn(c);
            if (!p) continue;
            p->rotate = cells_[c].dir[0];
            p->shift = cells_[c].phase[0];
            if (p->id != BIG) {
                p->rotateLeft = cells_[c].dir[1];
                p->shiftLeft = cells_[c].phase[1];
            }
        }
        if (jammed_) b.jammed = true;
    }

    WalkResult result;

  private:
    // The mesh rule: the receiving gear turns against its sender; its phase follows from the
    // sender's by their sizes. A tile's two gears mesh with each other, so the other gear turns
    // against the receiving one and keeps its phase.
    template <int kSlot, bool kBig, bool kSenderBig>
    static void receive(Cell& to, double dir, double phase) {
        to.dir[kSlot] = -dir;
        if constexpr (kSenderBig == kBig) {
            to.phase[kSlot] = kMeshStep + phase;
        } else if constexpr (kSenderBig) {
            to.phase[kSlot] = kGearRatio * phase;
        } else {
            to.phase[kSlot] = phase / kGearRatio;
        }
        if constexpr (!kBig) to.dir[1 - kSlot] = dir;
    }

    template <int K>
    void seedAs(Cell& c) {
        constexpr int slot = slotOf(gearOn(K, Edge::Down));
        if constexpr (slot >= 0) {
            // The drive gear is big, turns +1 by definition and has phase 0.
            receive<slot, K == BIG, true>(c, 1.0, 0.0);
            runExits<kSeedExits[K], 0, 7, K>();
        }
    }

    template <ExitList kList, int kI, int kCell, int kKind>
    void runExits() {
        if constexpr (kI < kList.count) {
            constexpr Step s = kList.steps[kI];
            if constexpr (s.kind == Step::Route) {
                route<s.index, kKind>();
            } else if constexpr (s.kind == Step::Jam) {
                jam<s.index, kKind>();
            } else {
                ++result.wins;
                if constexpr (kTraced) trace_->win();
            }
            runExits<kList, kI + 1, kCell, kKind>();
        }
    }

    template <int R, int kFromKind>
    void route() {
        Cell& to = cells_[kRoutes[R].to];
        switch (to.kind) {
            case DL:
                return enter<R, kFromKind, DL>(to);
            case DR:
                return enter<R, kFromKind, DR>(to);
            case UL:
                return enter<R, kFromKind, UL>(to);
            case UR:
                return enter<R, kFromKind, UR>(to);
            case UD:
                return enter<R, kFromKind, UD>(to);
            case RL:
                return enter<R, kFromKind, RL>(to);
            case BIG:
                return enter<R, kFromKind, BIG>(to);
            default:
                return;
        }
    }

    template <int R, int kFromKind, int K>
    void enter(Cell& to) {
        constexpr int slot = kRouteCode[R].receive[K];
        if constexpr (slot >= 0) {
            constexpr int sent = kRouteCode[R].send[kFromKind];
            static_assert(sent >= 0, "a route leaves a piece only through a gear edge");
            const Cell& from = cells_[kRoutes[R].from];
            receive<slot, K == BIG, kFromKind == BIG>(to, from.dir[sent], from.phase[sent]);
            if constexpr (kTraced) trace_->route(kRoutes[R].name);
            runExits<kRoutes[R].exits[K], 0, kRoutes[R].to, K>();
        }
    }

    // kY is the kind that the calling route has just written into the receiving cell.
    template <int T, int kY>
    void jam() {
        constexpr JamDef def = kJamTests[T];
        const Cell& y = cells_[def.y];
        const Cell& z = cells_[def.z];
        bool fired = false;
        if constexpr (kY == def.kind) {
            fired = z.kind == BIG && y.dir[def.gear == Gear::Second ? 1 : 0] == z.dir[0];
        } else if constexpr (kY == BIG) {
            fired = z.kind == BIG && y.dir[0] == z.dir[0];
        }
        if (fired) jammed_ = true;
        if constexpr (kTraced) trace_->jamTest(def.name, fired);
    }

    std::array<Cell, 10> cells_;
    bool jammed_ = false;
    WalkTrace* trace_;
};

template <bool kTraced>
WalkResult walk(GearBoard& board, WalkTrace* trace) {
    Walker<kTraced> w(board, trace);
    w.seed();
    w.writeBack(board);
    return w.result;
}

}  // namespace

WalkResult evaluateBoard(GearBoard& board, WalkTrace* trace) {
    return trace ? walk<true>(board, trace) : walk<false>(board, nullptr);
}

Outcome outputGear(const GearBoard& board) {
    const GearState* p = board.pieceIn(2);
    if (!p || board.jammed) return {};
    // A tile whose first gear stands still is not driven, whatever its second gear's field
    // still holds from an earlier walk.
    if ((p->id == DR || p->id == RL) && p->rotate != 0) {
        if (p->rotateLeft != 1 && p->rotateLeft != -1) return {};
        return {-p->rotateLeft, kMeshStep + p->shiftLeft};
    }
    if (p->id == BIG && (p->rotate == 1 || p->rotate == -1)) {
        return {-p->rotate, kGearRatio * p->shift};
    }
    return {};
}

std::string_view routeName(int route) {
    return kRoutes[route].name;
}
std::string_view jamTestName(int test) {
    return kJamTests[test].name;
}

}  // namespace gt
