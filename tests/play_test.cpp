// Dragging and dropping, the move budget and its gauge, and the moves-out panel, played through
// the stage's input path on boards set up by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_root.h"
#include "tests/support/player.h"
#include "tests/support/rig.h"

namespace gt {
namespace {

using Strings = std::vector<std::string>;

class Play : public ::testing::Test {
  protected:
    Play() : player(g) {
        g.stage.setX(g.clips.splash_mc, 1500);  // start-up hides it
        g.registerPressHandlers();
        g.listenForDrops();
        g.level.two = 3;  // budget 5
        g.level.one = 5;
    }
    void place(const Strings& names) {
        g.clearGrid();
        for (int k = 0; k < 8; ++k) {
            g.board.contentCell[kPlayableCells[k]] =
                names[k] == "." ? kNoPiece : pieceByName(names[k]);
        }
        g.putContent();
    }
    ClipId clip(std::string_view piece) { return g.clips.piece[pieceByName(piece)]; }
    int cellOf(std::string_view piece) { return g.piece(pieceByName(piece)).i; }
    int frame(ClipId c) { return g.stage.currentFrame(c); }
    bool atCell(std::string_view piece, int cell) {
        return g.stage.x(clip(piece)) == g.stage.x(g.clips.cell[cell]) &&
               g.stage.y(clip(piece)) == g.stage.y(g.clips.cell[cell]);
    }

    Rig rig;
    GameRoot& g = rig.g;
    Player player;
};

TEST_F(Play, ADropIntoAnEmptyCellIsOneMove) {
    place({".", ".", ".", ".", ".", "YL01_mc", ".", "YL02_mc"});
    player.drop("YL02_mc", 8);
    EXPECT_EQ(g.level.moves, 1);
    EXPECT_EQ(cellOf("YL02_mc"), 8);
    EXPECT_TRUE(g.isEmpty(9));
    EXPECT_EQ(g.contentCell(8), "YL02_mc");
    EXPECT_EQ(g.piece(pieceByName("YL02_mc")).rotate, 1) << "evaluated at once";
    EXPECT_EQ(g.stage.text(g.clips.moves_txt), "4");
    EXPECT_EQ(frame(g.clips.cogSound_mc), 2);
    player.frames(15);  // the elastic glide lasts 0.2 s
    EXPECT_TRUE(atCell("YL02_mc", 8));
}

TEST_F(Play, DropsThatGoBack) {
    struct Case {
        const char* what;
        Point pointer;  // where the piece is let go, as an offset from cell 9's centre
    };
    // The piece starts in cell 9; cell 4 is occupied and cell 5 beside it empty.
    const Case cases[] = {
        {"onto its own cell", {0, 0}},
        {"onto no cell", {0, 300}},
        {"onto an occupied cell before an empty one", {-270, -180}},  // on the edge of 4 and 5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        place({".", ".", "YL02_mc", ".", ".", "YL01_mc", ".", "DR01_mc"});
        const double x0 = g.stage.x(clip("DR01_mc")), y0 = g.stage.y(clip("DR01_mc"));
        g.level.moves = 0;
        player.press(clip("DR01_mc"));
        player.moveTo({x0 + c.pointer.x, y0 + c.pointer.y});
        player.release();
        EXPECT_EQ(g.level.moves, 0);
        EXPECT_EQ(cellOf("DR01_mc"), 9);
        EXPECT_EQ(g.contentCell(9), "DR01_mc");
        player.frames(15);
        EXPECT_EQ(g.stage.x(clip("DR01_mc")), x0);
        EXPECT_EQ(g.stage.y(clip("DR01_mc")), y0);
    }
}

TEST_F(Play, APieceCaughtInItsGlideGoesBackToItsCellNotToWhereItWasCaught) {
    place({".", ".", ".", ".", ".", "YL01_mc", ".", "DR01_mc"});
    // Let go off the cell's centre, so that it glides the rest of the way.
    player.press(clip("DR01_mc"));
    const Point six = player.centre(g.clips.cell[6]);
    player.moveTo({six.x + 40, six.y + 30});
    player.release();
    player.frames(3);  // the elastic glide of 0.2 s is still on its way to cell 6
    ASSERT_FALSE(atCell("DR01_mc", 6));
    player.press(clip("DR01_mc"));
    player.moveTo({0, 300});  // over no cell
    player.release();
    player.frames(20);
    EXPECT_TRUE(atCell("DR01_mc", 6)) << "it rests on its cell, not off it";
    EXPECT_EQ(g.level.moves, 1);
}

TEST_F(Play, TheHeldPieceLightsTheFirstCellItTouches) {
    place({".", ".", ".", ".", ".", "YL01_mc", ".", "DR01_mc"});
    const ClipId piece = clip("DR01_mc");
    player.press(piece);
    const Point nine = player.centre(g.clips.cell[9]);
    // Straddling the corner of cells 5, 6, 8 and 9: cell 5 comes first in the order.
    player.moveTo({nine.x - 90, nine.y - 90});
    for (int cell : kPlayableCells) EXPECT_EQ(frame(g.clips.cell[cell]), cell == 5 ? 2 : 1) << cell;
    player.moveTo(player.centre(g.clips.cell[8]));
    for (int cell : kPlayableCells) EXPECT_EQ(frame(g.clips.cell[cell]), cell == 8 ? 2 : 1) << cell;
    player.moveTo({nine.x, nine.y + 400});
    for (int cell : kPlayableCells) EXPECT_EQ(frame(g.clips.cell[cell]), 1) << cell;
    player.release();
    for (int cell : kPlayableCells) EXPECT_EQ(frame(g.clips.cell[cell]), 1) << cell;
    EXPECT_FALSE(g.stage.listening(Event::PointerMove, g.stage.root(), handlers::mouse_move));
}

TEST_F(Play, AHeldPieceStandsStillUntilItIsLetGo) {
    place({".", ".", ".", ".", ".", "YL01_mc", "YL02_mc", "."});
    g.registerUpdate();
    const PieceId held = pieceByName("YL02_mc");
    const ClipId gear = g.clips.firstGear[held];
    player.frames(2);
    player.press(clip("YL02_mc"));
    const double angle = g.stage.rotation(gear);
    player.frames(5);
    EXPECT_EQ(g.stage.rotation(gear), angle);
    player.release();
    EXPECT_EQ(g.piece(held).rotate, 1);
    player.frames(1);
    EXPECT_NE(g.stage.rotation(gear), angle);
}

TEST_F(Play, CogSoundTellsWhetherTheDroppedPieceTurns) {
    struct Case {
        const char* what;
        const char* piece;  // starts in cell 9
        int to;
        bool turns;
        bool jams;
    };
    const Case cases[] = {
        {"reached by the drive", "YL02_mc", 8, true, false},
        {"out of reach", "RL01_mc", 1, false, false},
        // Big gears in 7, 5 and 4 with a UL in 8 jam, yet the UL is reached.
        {"closing a jam", "UL01_mc", 8, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameRoot r;
        Player p(r);
        r.stage.setX(r.clips.splash_mc, 1500);
        r.registerPressHandlers();
        r.listenForDrops();
        r.level.two = 3;
        for (auto [name, cell] : {std::pair{"YL01_mc", 7}, {"YL03_mc", 5}, {"YL04_mc", 4}}) {
            r.board.contentCell[cell] = pieceByName(name);
        }
        r.board.contentCell[9] = pieceByName(c.piece);
        r.putContent();
        p.drop(c.piece, c.to);
        EXPECT_EQ(r.stage.currentFrame(r.clips.cogSound_mc), c.turns ? 2 : 1);
        EXPECT_EQ(r.stage.currentFrame(r.clips.cogSoundNo_mc), c.turns ? 1 : 2);
        EXPECT_EQ(r.board.jammed, c.jams);
    }
}

TEST_F(Play, GaugeMovesOnlyAtParAndAtTheThreshold) {
    place({".", ".", ".", ".", ".", "YL01_mc", ".", "DR01_mc"});
    g.stage.gotoAndStop(g.clips.thermo_mc, 1);
    // Moving the DR between cells 9 and 6 never wins, so the budget runs down.
    const int expected[] = {1, 1, 2, 2, 3};  // after moves 1..5 with par 3, threshold 5
    for (int m = 1; m <= 5; ++m) {
        player.drop("DR01_mc", m % 2 ? 6 : 9);
        ASSERT_EQ(g.level.moves, m);
        EXPECT_EQ(frame(g.clips.thermo_mc), expected[m - 1]) << m;
    }
}

TEST_F(Play, SpendingTheBudgetWithoutAnOutcomeShowsTheMovesOutPanel) {
    place({".", ".", ".", ".", ".", "YL01_mc", ".", "DR01_mc"});
    for (int m = 1; m <= 4; ++m) player.drop("DR01_mc", m % 2 ? 6 : 9);
    player.ms(60);
    EXPECT_NE(g.stage.x(g.clips.movesOut.clip), 0);
    player.drop("DR01_mc", 6);  // the last move of the budget
    EXPECT_EQ(g.stage.text(g.clips.moves_txt), "0");
    player.ms(49);
    EXPECT_NE(g.stage.x(g.clips.movesOut.clip), 0);
    player.ms(1);
    EXPECT_EQ(g.stage.x(g.clips.movesOut.clip), 0);
    EXPECT_EQ(rig.ads(), Strings{"refreshBanner"});
    player.ms(499);
    EXPECT_EQ(rig.ads(), Strings{"refreshBanner"});
    player.ms(1);
    EXPECT_EQ(rig.ads(), (Strings{"refreshBanner", "loadInterstitial"}));

    // A drop made past the panel once the budget is spent is refused: the piece goes back.
    g.stage.setX(g.clips.movesOut.clip, -4000);
    player.drop("DR01_mc", 9);
    EXPECT_EQ(g.stage.text(g.clips.moves_txt), "0");
    EXPECT_EQ(cellOf("DR01_mc"), 6);
    EXPECT_TRUE(g.isEmpty(9));
    player.ms(50);
    EXPECT_EQ(g.stage.x(g.clips.movesOut.clip), 0);
    EXPECT_EQ(g.level.moves, *g.level.two + g.level.eps);
}

TEST_F(Play, DropsInABurstNeverSpendMoreThanTheBudget) {
    // A stalled frame lets queued input land inside the 50 ms of the moves check: the drops
    // that the budget still allows count, and the rest go back to their cells.
    place({".", ".", ".", ".", ".", "YL01_mc", ".", "DR01_mc"});
    g.level.moves = *g.level.two + g.level.eps - 1;  // one move left
    player.drop("DR01_mc", 6);
    player.drop("DR01_mc", 9);
    player.drop("DR01_mc", 9);
    EXPECT_EQ(g.level.moves, *g.level.two + g.level.eps);
    EXPECT_EQ(cellOf("DR01_mc"), 6) << "the drops beyond the budget went back";
    EXPECT_TRUE(g.isEmpty(9));
    EXPECT_EQ(g.stage.text(g.clips.moves_txt), "0");
    player.ms(50);
    EXPECT_EQ(g.stage.x(g.clips.movesOut.clip), 0) << "the panel comes as before";
    EXPECT_EQ(g.stage.text(g.clips.moves_txt), "0");
}

TEST_F(Play, TheLastMoveCanStillWin) {
    g.level.orient = false;
    // Big gears in 7, 4, 1 and one in 5 to be moved into 2: with the drive reversed that wins.
    place({"YL03_mc", ".", "YL02_mc", "YL04_mc", ".", "YL01_mc", ".", "."});
    g.level.moves = *g.level.two + g.level.eps - 1;
    player.drop("YL04_mc", 2);
    player.ms(60);
    EXPECT_EQ(g.level.greenSmall_mcrotate, -1);
    EXPECT_NE(g.stage.x(g.clips.movesOut.clip), 0) << "an outcome shows no moves-out panel";
}

TEST_F(Play, RatingBands) {
    struct Case {
        int two, one, moves, hearts;
    };
    const Case cases[] = {
        {4, 6, 3, 3}, {4, 6, 4, 2}, {4, 6, 5, 2}, {4, 6, 6, 1}, {4, 6, 2, 0},
        {5, 6, 4, 3}, {5, 6, 5, 2}, {5, 6, 6, 1}, {5, 6, 7, 1},  // the finale: threshold par + 1
        {2, 3, 1, 3}, {2, 3, 2, 2}, {2, 3, 3, 1}, {2, 3, 4, 1},  // after a hint
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rating(c.moves, c.two, c.one), c.hearts)
            << c.two << " " << c.one << " " << c.moves;
    }
}

}  // namespace
}  // namespace gt
