// The gear-train walk on plain boards: worked examples, jams, the route table's own rule, and
// every board the game's pieces can form.
#include "core/board/walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/board/route_table.h"
#include "tests/support/boards.h"

namespace gt {
namespace {

struct Fields {
    double rotate, rotateLeft, shift, shiftLeft;
};

void expectCell(const GearBoard& b, int cell, Fields f) {
    SCOPED_TRACE("cell " + std::to_string(cell));
    const GearState* p = b.pieceIn(cell);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->rotate, f.rotate);
    EXPECT_EQ(p->shift, f.shift);
    if (p->id != BIG) {
        EXPECT_EQ(p->rotateLeft, f.rotateLeft);
        EXPECT_EQ(p->shiftLeft, f.shiftLeft);
    }
}

// Counts what the walk does and records the jam tests that fired, in order.
struct Recorder : WalkTrace {
    int routeWrites = 0, jamTests = 0, wins = 0;
    std::vector<std::string> fired;
    void route(std::string_view) override { ++routeWrites; }
    void jamTest(std::string_view name, bool didFire) override {
        ++jamTests;
        if (didFire) fired.emplace_back(name);
    }
    void win() override { ++wins; }
};

TEST(Walk, WorkedExampleOne) {
    GearBoard b = boardOf(". DR . UD . DR UL .");
    const WalkResult r = evaluateBoard(b);
    expectCell(b, 7, {-1, 1, 0, 0});
    expectCell(b, 8, {1, -1, 0, 22.5});
    expectCell(b, 5, {1, -1, 0, 22.5});
    expectCell(b, 2, {-1, 1, 22.5, 0});
    EXPECT_EQ(r.wins, 1);
    EXPECT_FALSE(b.jammed);
    EXPECT_FALSE(outputGear(b).won(true));
    EXPECT_TRUE(outputGear(b).won(false));
}

TEST(Walk, WorkedExampleTwo) {
    GearBoard b = boardOf(". . BIG BIG . BIG BIG .");
    const WalkResult r = evaluateBoard(b);
    expectCell(b, 7, {-1, 0, 22.5, 0});
    expectCell(b, 8, {1, 0, 90, 0});
    expectCell(b, 5, {-1, 0, 67.5, 0});
    expectCell(b, 4, {1, 0, 45, 0});
    EXPECT_EQ(r.wins, 0);
    EXPECT_FALSE(b.jammed);
}

TEST(Walk, WorkedExampleThree) {
    GearBoard b = boardOf(". . BIG BIG . BIG UL .");
    Recorder jams;
    const WalkResult r = evaluateBoard(b, &jams);
    expectCell(b, 7, {-1, 0, 22.5, 0});
    expectCell(b, 8, {1, -1, 202.5, 67.5});
    expectCell(b, 5, {-1, 0, 67.5, 0});
    expectCell(b, 4, {1, 0, 45, 0});
    EXPECT_EQ(r.wins, 0);
    EXPECT_TRUE(b.jammed);
    EXPECT_EQ(jams.fired, (std::vector<std::string>{"checkJam547", "checkJam587"}));
}

TEST(Walk, MaximumWorkBoard) {
    // The game has seven big gears; a test board may have eight.
    GearBoard b = allBigBoard();
    Recorder rec;
    const WalkResult r = evaluateBoard(b, &rec);
    EXPECT_EQ(rec.routeWrites, 38);
    EXPECT_EQ(rec.jamTests, 20);
    EXPECT_EQ(rec.wins, 6);
    EXPECT_EQ(r.wins, 6);
    EXPECT_FALSE(b.jammed);
}

TEST(Walk, JamCases) {
    struct Case {
        const char* board;
        bool jammed;
        std::vector<std::string> fired;
    };
    const Case cases[] = {
        {". . . DR BIG BIG BIG BIG", true, {"checkJam698", "checkJam658"}},
        {". . . BIG DL BIG BIG BIG", true, {"checkJam698", "checkJam658"}},
        {". . . BIG BIG BIG BIG BIG", false, {}},
        {". . . DR DL BIG BIG BIG", false, {}},
        {"DR BIG BIG BIG . BIG . .", true, {"checkJam214", "checkJam254"}},
        // An empty side cell never jams: the same loop with cell 4 open.
        {"DR BIG . BIG . BIG . .", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board);
        GearBoard b = boardOf(c.board);
        Recorder jams;
        evaluateBoard(b, &jams);
        EXPECT_EQ(b.jammed, c.jammed);
        EXPECT_EQ(jams.fired, c.fired);
    }
}

TEST(Walk, SeedsByKindInCellSeven) {
    struct Case {
        const char* board;
        Fields seven;
        int routes;  // routes that wrote a cell
    };
    // Every other cell holds a big gear, so whatever the seed starts reaches something.
    const Case cases[] = {
        {"BIG BIG BIG BIG BIG DL BIG BIG", {1, -1, 0, 0}, 0},
        {"BIG BIG BIG BIG BIG UL BIG BIG", {0, 0, 0, 0}, 0},
        {"BIG BIG BIG BIG BIG UR BIG BIG", {0, 0, 0, 0}, 0},
        {"BIG BIG BIG BIG BIG RL BIG BIG", {0, 0, 0, 0}, 0},
        {"BIG BIG BIG BIG BIG . BIG BIG", {0, 0, 0, 0}, 0},
        {". . . . . BIG . .", {-1, 0, 22.5, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board);
        GearBoard b = boardOf(c.board);
        Recorder rec;
        const WalkResult r = evaluateBoard(b, &rec);
        EXPECT_EQ(rec.routeWrites, c.routes);
        EXPECT_EQ(rec.jamTests, 0);
        EXPECT_EQ(r.wins, 0);
        if (b.pieceIn(7)) {
            expectCell(b, 7, c.seven);
        }
        for (int cell : kPlayableCells) {
            if (cell != 7 && b.pieceIn(cell)) {
                EXPECT_EQ(b.pieceIn(cell)->rotate, 0) << cell;
            }
        }
    }
}

TEST(Walk, FamiliesBySeed) {
    struct Names : WalkTrace {
        std::set<char> families;
        void route(std::string_view name) override { families.insert(name[5]); }
    };
    struct Case {
        const char* board;
        std::set<char> families;  // 'R' for checkRode..., 'W' for checkWay...
    };
    const Case cases[] = {
        {"BIG BIG BIG BIG BIG UD BIG BIG", {'W'}},
        {"BIG BIG BIG BIG BIG DR BIG BIG", {'R'}},
        {"BIG BIG BIG BIG BIG BIG BIG .", {'R', 'W'}},
    };
    for (const Case& c : cases) {
        GearBoard b = boardOf(c.board);
        Names n;
        evaluateBoard(b, &n);
        EXPECT_EQ(n.families, c.families) << c.board;
    }
}

TEST(Walk, ResetClearsPiecesCutOffFromTheDrive) {
    GearBoard b = boardOf(". . . . . BIG BIG .");
    evaluateBoard(b);
    ASSERT_EQ(b.pieceIn(8)->rotate, 1);
    // Take the piece out of cell 7: cell 8 keeps its piece but nothing drives it any more.
    b.contentCell[7] = kNoPiece;
    evaluateBoard(b);
    EXPECT_EQ(b.pieceIn(8)->rotate, 0);
    EXPECT_EQ(b.pieceIn(8)->shift, 0);
}

TEST(Walk, DownLeftInCellTwoNeverReachesTheOutput) {
    // Entered from cell 1 (both families) and from cell 5.
    for (const char* board :
         {"DR DL UD . . UD . .", "DR DL BIG BIG . BIG . .", "BIG DL . UD . BIG UL ."}) {
        GearBoard b = boardOf(board);
        const WalkResult r = evaluateBoard(b);
        EXPECT_EQ(r.wins, 0) << board;
        EXPECT_FALSE(outputGear(b).decided()) << board;
    }
}

// Every exit list holds exactly what the geometry gives: the other gear edges of the written
// piece lead to the output gear, a jam test (a cell on the current path) or the next route.
// Checked along every chain of routes from the seed, since a route's path depends on the chain.
TEST(RouteTable, ExitListsFollowTheGeometry) {
    using namespace routes;
    auto neighbour = [](int cell, Edge e) -> int {
        const int row = (cell - 1) / 3, col = (cell - 1) % 3;
        switch (e) {
            case Edge::Up:
                return row > 0 ? cell - 3 : 0;
            case Edge::Down:
                return row < 2 ? cell + 3 : 0;
            case Edge::Left:
                return col > 0 ? cell - 1 : 0;
            case Edge::Right:
                return col < 2 ? cell + 1 : 0;
        }
        return 0;
    };
    int checked = 0;
    std::function<void(int, std::vector<int>)> visit = [&](int route, std::vector<int> path) {
        const RouteDef& def = kRoutes[route];
        ASSERT_EQ(neighbour(def.to, def.entry), def.from) << def.name;
        ASSERT_EQ(std::count(path.begin(), path.end(), def.to), 0) << def.name << " loops";
        path.push_back(def.to);
        for (int kind = DL; kind <= BIG; ++kind) {
            const ExitList& list = def.exits[kind];
            if (gearOn(kind, def.entry) == Gear::None) {
                EXPECT_EQ(list.count, 0) << def.name << " kind " << kind;
                continue;
            }
            std::multiset<std::string> want, got;
            for (Edge e : {Edge::Up, Edge::Down, Edge::Left, Edge::Right}) {
                if (e == def.entry || gearOn(kind, e) == Gear::None) continue;
                if (kind != BIG && gearOn(kind, e) == gearOn(kind, def.entry)) continue;
                const int next = neighbour(def.to, e);
                if (def.to == 2 && e == Edge::Right) {
                    want.insert("win");
                } else if (next == 0 || next == 3) {
                    continue;
                } else if (std::count(path.begin(), path.end(), next)) {
                    want.insert("jam " + std::to_string(def.to) + "->" + std::to_string(next));
                } else {
                    want.insert("route " + std::to_string(def.to) + "->" + std::to_string(next));
                }
            }
            for (int k = 0; k < list.count; ++k) {
                const Step s = list.steps[k];
                if (s.kind == Step::Win) got.insert("win");
                if (s.kind == Step::Jam) {
                    const JamDef& jd = kJamTests[s.index];
                    EXPECT_EQ(jd.y, def.to) << jd.name;
                    got.insert("jam " + std::to_string(jd.y) + "->" + std::to_string(jd.z));
                }
                if (s.kind == Step::Route) {
                    const RouteDef& nd = kRoutes[s.index];
                    EXPECT_EQ(nd.from, def.to) << nd.name;
                    EXPECT_EQ(nd.name.starts_with("checkRode"), def.name.starts_with("checkRode"))
                        << "family";
                    got.insert("route " + std::to_string(nd.from) + "->" + std::to_string(nd.to));
                }
            }
            EXPECT_EQ(got, want) << def.name << " kind " << kindLabel(kind);
            ++checked;
            for (int k = 0; k < list.count; ++k) {
                if (list.steps[k].kind == Step::Route) visit(list.steps[k].index, path);
            }
        }
    };
    for (int kind = DL; kind <= BIG; ++kind) {
        for (int k = 0; k < kSeedExits[kind].count; ++k)
            visit(kSeedExits[kind].steps[k].index, {7});
    }
    EXPECT_GT(checked, 0);
    // Every route is reachable from the seed.
    std::set<int> reached;
    std::function<void(int)> reach = [&](int route) {
        if (!reached.insert(route).second) return;
        for (const ExitList& l : kRoutes[route].exits) {
            for (int k = 0; k < l.count; ++k) {
                if (l.steps[k].kind == Step::Route) reach(l.steps[k].index);
            }
        }
    };
    reach(R7_8);
    reach(W7_4);
    EXPECT_EQ(reached.size(), kRoutes.size());
}

// The direction of the gear that a cell's piece has on an edge; 0 when none or not driven.
double facingDirection(const GearBoard& b, int cell, Edge e) {
    const GearState* p = b.pieceIn(cell);
    if (!p) return 0;
    switch (gearOn(p->id, e)) {
        case Gear::None:
            return 0;
        case Gear::First:
        case Gear::Big:
            return p->rotate;
        case Gear::Second:
            return p->rotate == 0 ? 0 : p->rotateLeft;
    }
    return 0;
}

// Over every board the pieces can form: the walk leaves no meshing gear of a driven gear
// undriven, and it reports a jam exactly when two meshing driven gears turn the same way.
TEST(Walk, EveryBoardOfThePieces) {
    struct Contact {
        int a;
        Edge ea;
        int b;
        Edge eb;
    };
    std::vector<Contact> contacts;
    for (int a : kPlayableCells) {
        if (a % 3 != 0 && a + 1 != 3) contacts.push_back({a, Edge::Right, a + 1, Edge::Left});
        if (a + 3 <= 9) contacts.push_back({a, Edge::Down, a + 3, Edge::Up});
    }
    long boards = 0, jams = 0, problems = 0;
    forEachKindBoard([&](GearBoard& b) {
        ++boards;
        evaluateBoard(b);
        bool conflict = false, undriven = false;
        // The drive gear turns +1 and meshes with cell 7's lower gear.
        const bool sevenHasGear =
            b.pieceIn(7) && gearOn(b.pieceIn(7)->id, Edge::Down) != Gear::None;
        const double seven = facingDirection(b, 7, Edge::Down);
        if (sevenHasGear && seven == 0) undriven = true;
        if (sevenHasGear && seven == 1) conflict = true;
        for (const Contact& c : contacts) {
            const GearState* pa = b.pieceIn(c.a);
            const GearState* pb = b.pieceIn(c.b);
            if (!pa || !pb || gearOn(pa->id, c.ea) == Gear::None ||
                gearOn(pb->id, c.eb) == Gear::None) {
                continue;
            }
            const double da = facingDirection(b, c.a, c.ea), db = facingDirection(b, c.b, c.eb);
            if ((da == 0) != (db == 0)) undriven = true;
            if (da != 0 && da == db) conflict = true;
        }
        for (int cell : kPlayableCells) {
            const GearState* p = b.pieceIn(cell);
            if (p && p->id != BIG && p->rotate != 0 && p->rotateLeft != -p->rotate) undriven = true;
        }
        jams += b.jammed;
        if ((conflict != b.jammed || undriven) && problems++ < 10) {
            ADD_FAILURE() << describe(b) << " jammed=" << b.jammed << " conflict=" << conflict
                          << " undriven=" << undriven;
        }
    });
    EXPECT_EQ(boards, 2'701'343);
    EXPECT_EQ(problems, 0);
    EXPECT_GT(jams, 0);
}

}  // namespace
}  // namespace gt
