// The rules of play on plain state: what a win records and what it opens.
#include <gtest/gtest.h>

#include <string_view>
#include <utility>

#include "core/levels/progress.h"
#include "core/rules/budget.h"
#include "core/rules/heart_gates.h"
#include "core/rules/hints.h"

namespace gt {
namespace {

TEST(Rules, AWinRaisesTheStatusButNeverLowersIt) {
    struct Case {
        int status, moves, two, one, after;
    };
    const Case cases[] = {
        {2, 3, 4, 6, 5},                   // a shortest win: three hearts
        {2, 4, 4, 6, 4}, {2, 6, 4, 6, 3},  // two hearts, one heart
        {5, 6, 4, 6, 5}, {4, 6, 4, 6, 4},  // a worse win keeps the better status
        {3, 5, 4, 6, 4}, {3, 3, 4, 6, 5},  // a better win raises it
        {2, 2, 4, 6, 2},                   // fewer moves than any win: nothing recorded
    };
    for (const Case& c : cases) {
        EXPECT_EQ(statusAfterWin(c.status, c.moves, c.two, c.one), c.after)
            << c.status << " " << c.moves << " " << c.two << " " << c.one;
    }
    EXPECT_EQ(movesLeft(4, 2, 6), 0);
    EXPECT_EQ(movesLeft(4, 2, 0), 6);
}

// Statuses for levels 1..n finished with `status` each, the rest as given.
Progress finished(int through, int status) {
    Progress p = firstRunProgress();
    for (int l = 1; l <= through; ++l) p.stats[l] = status;
    return p;
}

TEST(Rules, HeartGatesOpenOnTheTotalAndCatchUpLater) {
    // Level 10 won with 9 x 3 + 3 = 30 hearts: the first gate (20) opens.
    EXPECT_EQ(unlockingAfterWin(10, finished(10, 5)).opened, 10);
    // Ten levels of one heart: 10 hearts, the gate stays closed and names its need.
    const Unlocking closed = unlockingAfterWin(10, finished(10, 3));
    EXPECT_EQ(closed.opened, 0);
    ASSERT_NE(closed.closedGate, nullptr);
    EXPECT_EQ(closed.closedGate->need, 20);
    EXPECT_EQ(closed.closedGate->frame, 1);

    // The gate passed with too few hearts catches up once a replay brings the total to 20.
    Progress replayed = finished(10, 3);
    for (int l = 1; l <= 5; ++l) replayed.stats[l] = 5;  // 5 x 3 + 5 x 1 = 20
    EXPECT_EQ(unlockingAfterWin(3, replayed).opened, 10);
    // Below the need the level just won opens its own successor only.
    replayed.stats[5] = 4;
    EXPECT_EQ(unlockingAfterWin(3, replayed).opened, 3);
    // A gate whose successor is open already is not caught up again.
    Progress open = finished(10, 5);
    open.stats[11] = kStatusOpen;
    EXPECT_EQ(unlockingAfterWin(4, open).opened, 4);
    // The last gate of the run that catches up is the one that opens.
    Progress two = finished(20, 5);
    two.stats[11] = kStatusLocked;
    two.stats[21] = kStatusLocked;
    EXPECT_EQ(unlockingAfterWin(7, two).opened, 20);
    EXPECT_EQ(gateAt(11), nullptr);
}

TEST(Rules, AHintChangesTheBoardOnlyWhereThePlayerWouldSeeIt) {
    const auto board = [](std::initializer_list<std::pair<int, std::string_view>> pieces) {
        std::array<PieceId, 10> cells;
        cells.fill(kNoPiece);
        for (auto [cell, name] : pieces) cells[cell] = pieceByName(name);
        return cells;
    };
    const auto hint = board({{5, "YL01_mc"}, {9, "YL02_mc"}, {7, "DR01_mc"}, {4, "RED01_mc"}});
    struct Case {
        const char* what;
        std::array<PieceId, 10> cells;
        bool changes;
    };
    const Case cases[] = {
        {"the same pieces", hint, false},
        {"two big gears traded",
         board({{5, "YL02_mc"}, {9, "YL01_mc"}, {7, "DR01_mc"}, {4, "RED01_mc"}}), false},
        {"a tile of the same kind",
         board({{5, "YL01_mc"}, {9, "YL02_mc"}, {7, "DR02_mc"}, {4, "RED01_mc"}}), false},
        {"a movable big gear for a fixed one",
         board({{5, "YL01_mc"}, {9, "YL02_mc"}, {7, "DR01_mc"}, {4, "YL03_mc"}}), true},
        {"a piece one cell over",
         board({{5, "YL01_mc"}, {8, "YL02_mc"}, {7, "DR01_mc"}, {4, "RED01_mc"}}), true},
        {"another kind", board({{5, "YL01_mc"}, {9, "YL02_mc"}, {7, "DL01_mc"}, {4, "RED01_mc"}}),
         true},
    };
    for (const Case& c : cases) EXPECT_EQ(hintChangesBoard(c.cells, hint), c.changes) << c.what;
}

}  // namespace
}  // namespace gt
