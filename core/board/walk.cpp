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

// Slot of the gear that a piece of kind `kind` has on edge `e`; -1 for none.
constexpr int slotOn(int kind, Edge e) {
    return slotOf(gearOn(kind, e));
}

// The walk works on a copy of the board by cell and writes the gear fields back at the end.
struct Cell {
    int kind;
    double dir[2];
    double phase[2];
};

// What a gear hands on to the gear it meshes with.
struct Turning {
    double dir;
    double phase;
};

// The table is walked at compile time: each route is instantiated for the size of the gear
// that sends into it, and tests once for the kind it enters. What remains at run time is the
// mesh arithmetic and a test or two per route, and the sending gear's turning travels in
// registers from route to route.
template <bool kTraced>
class Walker {
  public:
    Walker(const GearBoard& b, WalkTrace* t) : trace_(t) {
        for (int c = 1; c <= 9; ++c) {
            const GearState* p = b.pieceIn(c);
            if (!p) {
                cells_[c].kind = kNoKind;  // no route enters it and no jam test reads its gears
                continue;
            }
            // rotateLeft is left as it was: a second gear's direction is only read right after
            // a route of the same walk has written it.
            cells_[c] = {p->id, {0, p->rotateLeft}, {0, 0}};
        }
    }

    void seed() {
        // The drive gear is big, turns +1 by definition and has phase 0.
        constexpr Turning drive{1.0, 0.0};
        switch (cells_[7].kind) {
            case DL:
                return enter<kSeedExits[DL], Edge::Down, 7, true, DL>(drive);
            case DR:
                return enter<kSeedExits[DR], Edge::Down, 7, true, DR>(drive);
            case UL:
                return enter<kSeedExits[UL], Edge::Down, 7, true, UL>(drive);
            case UR:
                return enter<kSeedExits[UR], Edge::Down, 7, true, UR>(drive);
            case UD:
                return enter<kSeedExits[UD], Edge::Down, 7, true, UD>(drive);
            case RL:
                return enter<kSeedExits[RL], Edge::Down, 7, true, RL>(drive);
            case BIG:
                return enter<kSeedExits[BIG], Edge::Down, 7, true, BIG>(drive);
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
    // against the receiving one and keeps its phase. Returns the turning of the gear that the
    // piece hands on through its other edges: the receiving gear itself on a big gear, the
    // other gear on a tile.
    template <int kSlot, bool kBig, bool kSenderBig>
    static Turning receive(Cell& to, Turning sent) {
        double phase;
        if constexpr (kSenderBig == kBig) {
            phase = kMeshStep + sent.phase;
        } else if constexpr (kSenderBig) {
            phase = kGearRatio * sent.phase;
        } else {
            phase = sent.phase / kGearRatio;
        }
        to.dir[kSlot] = -sent.dir;
        to.phase[kSlot] = phase;
        if constexpr (kBig) {
            return {-sent.dir, phase};
        } else {
            to.dir[1 - kSlot] = sent.dir;
            return {sent.dir, to.phase[1 - kSlot]};
        }
    }

    // Route R, sent by a big gear or by a tile's gear.
    template <int R, bool kSenderBig>
    void route(Turning sent) {
        constexpr RouteDef def = kRoutes[R];
        // A big gear meshes on every edge and is the commonest piece, so it is tested first and
        // marked likely: the compiler then lays its path out straight and expands it in place.
        // Without the mark, a walk through big gears takes about half as long again.
        const int kind = cells_[def.to].kind;
        if (kind == BIG) [[likely]] {
            return enter<def.exits[BIG], def.entry, def.to, kSenderBig, BIG, R>(sent);
        }
        switch (kind) {
            case DL:
                return enter<def.exits[DL], def.entry, def.to, kSenderBig, DL, R>(sent);
            case DR:
                return enter<def.exits[DR], def.entry, def.to, kSenderBig, DR, R>(sent);
            case UL:
                return enter<def.exits[UL], def.entry, def.to, kSenderBig, UL, R>(sent);
            case UR:
                return enter<def.exits[UR], def.entry, def.to, kSenderBig, UR, R>(sent);
            case UD:
                return enter<def.exits[UD], def.entry, def.to, kSenderBig, UD, R>(sent);
            case RL:
                return enter<def.exits[RL], def.entry, def.to, kSenderBig, RL, R>(sent);
            default:
                return;
        }
    }

    // Writes the piece of kind K in `kCell`, entered across edge `kEntry`, and runs kExits.
    // kRoute is the route that enters, or -1 for the drive gear.
    template <ExitList kExits, Edge kEntry, int kCell, bool kSenderBig, int K, int kRoute = -1>
    void enter(Turning sent) {
        constexpr int slot = slotOn(K, kEntry);
        if constexpr (slot >= 0) {
            const Turning out = receive<slot, K == BIG, kSenderBig>(cells_[kCell], sent);
            if constexpr (kTraced && kRoute >= 0) trace_->route(kRoutes[kRoute].name);
            // Every exit hands on the same turning: no route enters a cell on its own path, so
            // this cell's fields stand until its exit list has run.
            runExits<kExits, 0, K, kCell, slot>(out);
        }
    }

    // kSlot is the slot that received: a tile's exits leave from its other gear.
    template <ExitList kList, int kI, int K, int kCell, int kSlot>
    void runExits(Turning out) {
        if constexpr (kI < kList.count) {
            constexpr Step s = kList.steps[kI];
            if constexpr (s.kind == Step::Route) {
                constexpr RouteDef next = kRoutes[s.index];
                static_assert(next.from == kCell &&
                                  slotOn(K, opposite(next.entry)) == (K == BIG ? 0 : 1 - kSlot),
                              "a route leaves a piece through the gear that hands on");
                route<s.index, K == BIG>(out);
            } else if constexpr (s.kind == Step::Jam) {
                jam<s.index, K, K == BIG ? 0 : 1 - kSlot>(out.dir);
            } else {
                ++result.wins;
                if constexpr (kTraced) trace_->win();
            }
            runExits<kList, kI + 1, K, kCell, kSlot>(out);
        }
    }

    // kY is the kind that the calling route has just written into the receiving cell, with
    // direction `facing` on the gear that faces the side cell, in slot kFacing.
    template <int T, int kY, int kFacing>
    void jam(double facing) {
        constexpr JamDef def = kJamTests[T];
        bool fired = false;
        if constexpr (kY == def.kind || kY == BIG) {
            static_assert(kY == BIG || slotOf(def.gear) == kFacing,
                          "a jam test compares the gear that faces the side cell");
            const Cell& z = cells_[def.z];
            fired = z.kind == BIG && facing == z.dir[0];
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

}  // namespace gt
