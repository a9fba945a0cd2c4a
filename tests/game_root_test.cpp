// GameRoot's board operations, the outcome and the per-frame turning, on the real stage.
#include "game/game_root.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/layout/board_geometry.h"
#include "tests/support/rig.h"

namespace gt {
namespace {

using Strings = std::vector<std::string>;

// Fixture for the board tests: each test gets a new Rig, and g is only a reference into it. rig is
// declared before g because members are built in declaration order and g binds to rig's contents.
// The helpers fill the cells and read clips by piece name.
class Board : public ::testing::Test {
  protected:
    // A par must be present before placing anything, since checkGame evaluates nothing while
    // level.two is unset, as the end of BudgetGuard shows.
    Board() { g.level.two = 3; }
    Rig rig;
    GameRoot& g = rig.g;

    // Writes a layout of piece names (or '.') for cells 1 2 4 5 6 7 8 9 into the cell contents.
    void write(const Strings& names) {
        // Slot k is an index into kPlayableCells, not a cell number: cell 3 has no slot, so
        // names[2] goes to cell 4 and names[7] to cell 9. The list needs at least eight entries.
        for (int k = 0; k < 8; ++k) {
            const PieceId p = names[k] == "." ? kNoPiece : pieceByName(names[k]);
            // A misspelt name fails here, but the assertion only leaves write(): the remaining
            // cells keep their old contents and the calling test carries on.
            ASSERT_TRUE(names[k] == "." || p != kNoPiece) << names[k];
            g.board.contentCell[kPlayableCells[k]] = p;
        }
    }
    // The order matters: clearGrid empties the cells, so names written before it would be lost,
    // and putContent places what the cells hold at that moment. One call adds one evaluation.
    void place(const Strings& names) {
        g.clearGrid();
        write(names);
        g.putContent();
    }
    ClipId pieceClip(std::string_view name) { return g.clips.piece[pieceByName(name)]; }
    double angle(ClipId c) { return g.stage.rotation(c); }
    int frame(ClipId c) { return g.stage.currentFrame(c); }
};

TEST_F(Board, ClearGridHidesEveryTileAndEmptiesTheCells) {
    place({"YL01_mc", "DR01_mc", ".", "UD01_mc", ".", "RED01_mc", "UL01_mc", "."});
    // Taken before the clear, to show below that clearing leaves this field of the piece as it
    // was.
    const int iBefore = g.piece(pieceByName("UD01_mc")).i;
    g.clearGrid();
    for (ClipId c : g.clips.piece) EXPECT_EQ(g.stage.x(c), geometry::kHiddenX);
    for (ClipId c : g.clips.spareTile) EXPECT_EQ(g.stage.x(c), geometry::kHiddenX);
    for (int cell : kPlayableCells) {
        EXPECT_TRUE(g.isEmpty(cell));
        EXPECT_EQ(g.contentCell(cell), "");
    }
    EXPECT_EQ(g.piece(pieceByName("UD01_mc")).i, iBefore);
}

TEST_F(Board, PutContentPlacesEachPieceOnItsCellThenEvaluatesOnce) {
    place({"YL01_mc", ".", "DR01_mc", ".", ".", "YL02_mc", ".", "UL01_mc"});
    for (auto [name, cell] :
         {std::pair{"YL01_mc", 1}, {"DR01_mc", 4}, {"YL02_mc", 7}, {"UL01_mc", 9}}) {
        const ClipId c = pieceClip(name);
        EXPECT_EQ(g.stage.x(c), g.stage.x(g.clips.cell[cell])) << name;
        EXPECT_EQ(g.stage.y(c), g.stage.y(g.clips.cell[cell])) << name;
        EXPECT_EQ(g.piece(pieceByName(name)).i, cell);
        EXPECT_FALSE(g.isEmpty(cell));
    }
    EXPECT_TRUE(g.isEmpty(2));
    // The evaluation saw the whole layout: the big gear in 7 drives the tile above it.
    EXPECT_EQ(g.piece(pieceByName("DR01_mc")).rotate, 1);

    // Once: on level 1 only the outcome refreshes the banner, once for every evaluation of a
    // board that loses (big gears in 7, 4, 1 and 2 turn the output gear the wrong way).
    place({"YL03_mc", "YL04_mc", "YL02_mc", ".", ".", "YL01_mc", ".", "."});
    g.stage.advanceMs(10);
    EXPECT_EQ(rig.ads(), Strings{"refreshBanner"});
}

TEST_F(Board, AdvertHooksComeFirstAndOnlyAboveLevelOne) {
    struct Case {
        int level;
        bool glide;
        Strings hooks;
    };
    // Both placement calls are tried at level 1, where nothing may be recorded. Level 2 is the
    // first with hooks, and level 54 goes through the gliding call.
    const Case cases[] = {
        {1, false, {}},
        {1, true, {}},
        {2, false, {"refreshBanner", "showSmartBanner"}},
        {54, true, {"refreshBanner", "showSmartBanner"}},
    };
    for (const Case& c : cases) {
        // A rig for each case, so that the advert calls recorded for one do not show up in the
        // next.
        Rig rr;
        GameRoot& r = rr.g;
        r.level.two = 3;
        r.level.levelNumber = c.level;
        r.board.contentCell[7] = pieceByName("YL01_mc");
        c.glide ? r.putContent_001() : r.putContent();
        EXPECT_EQ(rr.ads(), c.hooks) << c.level;
    }
}

TEST_F(Board, GlidingPlacementUpdatesTheBoardAtOnceAndThePiecesLater) {
    place({"YL01_mc", ".", ".", ".", ".", "YL02_mc", ".", "."});
    const ClipId moving = pieceClip("YL01_mc");
    const double startX = g.stage.x(moving);
    // This variant empties the cells but leaves the clips standing, because the glide has to start
    // from where they are. clearGrid would have moved them to kHiddenX.
    g.clearGrid_001();
    for (int cell : kPlayableCells) EXPECT_TRUE(g.isEmpty(cell));
    EXPECT_EQ(g.stage.x(moving), startX) << "the pieces stay where they stand";

    write({".", ".", "YL01_mc", ".", ".", "YL02_mc", ".", "."});
    g.putContent_001();
    EXPECT_EQ(g.piece(pieceByName("YL01_mc")).i, 4);
    EXPECT_FALSE(g.isEmpty(4));
    EXPECT_TRUE(g.isEmpty(1));
    // The big gear in 7 turns -1 and its neighbour in 4 the other way, +1. The evaluation reads
    // the cells, so it does not wait for the clip.
    EXPECT_EQ(g.piece(pieceByName("YL01_mc")).rotate, 1) << "evaluated before arriving";
    EXPECT_EQ(g.stage.x(moving), startX);
    g.stage.advanceMs(150);
    // Cell 4 is below cell 1 in the left column, so it is the height that shows the glide still
    // under way after 150 ms. At 320 ms in all it has arrived.
    EXPECT_NE(g.stage.y(moving), g.stage.y(g.clips.cell[4]));
    g.stage.advanceMs(170);
    EXPECT_EQ(g.stage.x(moving), g.stage.x(g.clips.cell[4]));
    EXPECT_EQ(g.stage.y(moving), g.stage.y(g.clips.cell[4]));
}

TEST_F(Board, BudgetGuard) {
    place({".", ".", ".", ".", ".", "YL01_mc", "YL02_mc", "."});
    GearState& eight = g.piece(pieceByName("YL02_mc"));
    ASSERT_EQ(eight.rotate, 1);

    // Whether the walk ran shows in the gear fields: it would set them from the board as it
    // stands.
    g.level.moves = *g.level.two + g.level.eps;  // the last move of the budget is still evaluated
    g.board.contentCell[7] = kNoPiece;
    g.checkGame();
    EXPECT_EQ(eight.rotate, 0);

    g.board.contentCell[7] = pieceByName("YL01_mc");
    g.level.moves = *g.level.two + g.level.eps + 1;  // overdrawn: nothing is reset or recomputed
    g.checkGame();
    EXPECT_EQ(eight.rotate, 0);

    GameRoot fresh;  // no par before the first level start
    fresh.board.contentCell[7] = pieceByName("YL01_mc");
    fresh.checkGame();
    EXPECT_EQ(fresh.piece(pieceByName("YL01_mc")).rotate, 0);
}

// The twelve outcome cases, from the piece in cell 2 and its gear toward the output gear.
TEST_F(Board, OutcomeCases) {
    struct Case {
        bool orient;
        const char* piece;
        double sender;  // direction of the gear that faces the output gear
        bool win;
        bool blockOnTop;
    };
    // The output gear turns against the sender. With orient true a sender of -1 wins, as the
    // output then turns +1; with orient false a sender of +1 wins. The block ends on top only for
    // a win with orient true and a DR or YL piece; otherwise end_mc covers it.
    const Case cases[] = {
        {true, "DR01_mc", -1, true, true},    {true, "DR01_mc", 1, false, false},
        {true, "RL01_mc", -1, true, false},   {true, "RL01_mc", 1, false, false},
        {true, "YL01_mc", -1, true, true},    {true, "YL01_mc", 1, false, false},
        {false, "DR01_mc", -1, false, false}, {false, "DR01_mc", 1, true, false},
        {false, "RL01_mc", -1, false, false}, {false, "RL01_mc", 1, true, false},
        {false, "YL01_mc", -1, false, false}, {false, "YL01_mc", 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.piece) + (c.orient ? " orient true " : " orient false ") +
                     std::to_string(static_cast<int>(c.sender)));
        Rig rr;
        GameRoot& r = rr.g;
        r.level.orient = c.orient;
        const PieceId p = pieceByName(c.piece);
        r.board.contentCell[2] = p;
        GearState& s = r.piece(p);
        const bool big = s.id == BIG;
        // A big gear faces the output itself, so its rotate and shift count. On a two-gear tile
        // the second gear does, through rotateLeft and shiftLeft, while rotate has the opposite
        // sign and must not be 0, or there is no outcome.
        if (big) {
            s.rotate = c.sender;
            s.shift = 7.5;
        } else {
            s.rotateLeft = c.sender;
            s.rotate = -c.sender;
            s.shiftLeft = 45;
        }
        // A listener that does nothing, registered only so that its removal by checkWin can be
        // seen below.
        r.stage.listen(Event::Release, r.stage.root(), handlers::mouse_up,
                       [](const InputEvent&) {});
        // Called directly, not through checkGame, which would recompute the rotation set by hand
        // above.
        r.checkWin();

        EXPECT_EQ(r.level.greenSmall_mcrotate, -c.sender);
        // The output gear's shift follows from that of the gear facing it: 7.5 on the big gear
        // gives 22.5, and 45 on the second gear gives 67.5.
        EXPECT_EQ(r.level.greenSmall_mcshift, big ? 22.5 : 67.5);
        EXPECT_FALSE(r.stage.listening(Event::Release, r.stage.root(), handlers::mouse_up));
        EXPECT_EQ(r.stage.x(r.clips.block_mc), 0);
        EXPECT_EQ(r.stage.y(r.clips.block_mc), 0);
        // Depths count from 0, so the topmost child of the root has the child count less one.
        const int top = static_cast<int>(r.stage.children(r.stage.root()).size()) - 1;
        const ClipId onTop = c.blockOnTop ? r.clips.block_mc : r.clips.end_mc;
        const ClipId below = c.blockOnTop ? r.clips.end_mc : r.clips.block_mc;
        EXPECT_EQ(r.stage.depth(onTop), top);
        EXPECT_EQ(r.stage.depth(below), top - 1);
        // Each clip has a winning and a losing run on one timeline, and the outcome picks the
        // frame to start from. The two sound clips rest at frame 1, so only the one that belongs
        // to the outcome moves to 2.
        EXPECT_EQ(r.stage.currentFrame(r.clips.animation_mc), c.win ? 1560 : 1451);
        EXPECT_EQ(r.stage.currentFrame(r.clips.rope_mc), c.win ? 2 : 202);
        EXPECT_EQ(r.stage.currentFrame(r.clips.female_mc), c.win ? 2 : 201);
        EXPECT_EQ(r.stage.currentFrame(r.clips.ropeSound_mc), c.win ? 2 : 1);
        EXPECT_EQ(r.stage.currentFrame(r.clips.loseSound_mc), c.win ? 1 : 2);
        if (c.win) {
            EXPECT_EQ(r.stage.currentFrame(r.clips.femaleEmotion_mc), 372);
        }
        EXPECT_EQ(rr.ads(), c.win ? Strings{} : Strings{"refreshBanner"});
    }
}

TEST_F(Board, NoOutcomeWithoutADrivenGearTowardTheOutput) {
    struct Case {
        const char* piece;
        double rotate, rotateLeft;
        bool jammed;
    };
    // The first row has the facing gear of a deciding case, but rotate is 0, which marks the tile
    // as not driven. The last row would decide the level if the board were not jammed.
    const Case cases[] = {
        {"DR01_mc", 0, -1, false},  // cut off from the drive; its second gear's field is stale
        {"DL01_mc", 1, -1, false},  // no gear on the right edge
        {"UD01_mc", 1, -1, false}, {"YL01_mc", 0, 0, false},
        {"YL01_mc", -1, 0, true},  // a jam decides nothing
    };
    for (const Case& c : cases) {
        Rig rr;
        GameRoot& r = rr.g;
        const PieceId p = pieceByName(c.piece);
        r.board.contentCell[2] = p;
        r.piece(p).rotate = c.rotate;
        r.piece(p).rotateLeft = c.rotateLeft;
        r.board.jammed = c.jammed;
        r.stage.listen(Event::Release, r.stage.root(), handlers::mouse_up,
                       [](const InputEvent&) {});
        r.checkWin();
        // An output rotation of 0 stands for no outcome. The release listener must also survive,
        // or the player could not go on moving pieces.
        EXPECT_EQ(r.level.greenSmall_mcrotate, 0) << c.piece;
        EXPECT_TRUE(r.stage.listening(Event::Release, r.stage.root(), handlers::mouse_up));
        EXPECT_EQ(r.stage.currentFrame(r.clips.animation_mc), 1);
    }
}

TEST_F(Board, TheWalkSchedulesTheOutcomeTenMillisecondsLater) {
    // Big gears in 7, 4, 1 and 2: cell 2 turns +1, so the output gear turns -1.
    for (bool orient : {true, false}) {
        Rig rr;
        GameRoot& r = rr.g;
        r.level.two = 3;
        r.level.orient = orient;
        // The sign flips at each step from gear to gear: -1 in 7, +1 in 4, -1 in 1, +1 in 2, and
        // so -1 at the output.
        for (auto [name, cell] :
             {std::pair{"YL01_mc", 7}, {"YL02_mc", 4}, {"YL03_mc", 1}, {"YL04_mc", 2}}) {
            r.board.contentCell[cell] = pieceByName(name);
        }
        r.putContent();
        r.checkGame();  // a release evaluates twice: two runs of the same outcome
        // One millisecond short of the delay, nothing may have been decided yet; the next
        // millisecond runs both scheduled checks.
        r.stage.advanceMs(9);
        EXPECT_EQ(r.level.greenSmall_mcrotate, 0);
        r.stage.advanceMs(1);
        EXPECT_EQ(r.level.greenSmall_mcrotate, -1);
        EXPECT_EQ(r.stage.currentFrame(r.clips.animation_mc), orient ? 1451 : 1560);
        // The losing outcome ran twice and asked for the banner each time, so the second run is
        // not suppressed. A win asks for none.
        EXPECT_EQ(rr.ads(), (orient ? Strings{"refreshBanner", "refreshBanner"} : Strings{}));
    }
}

TEST_F(Board, MutedEffectsStaySilentAndNothingElseChanges) {
    for (bool win : {true, false}) {
        Rig rr;
        GameRoot& r = rr.g;
        r.audio.effectMute = true;
        // The gear in 2 turns -1 and the output +1, which wins only when orient is true, so the
        // flag chooses the outcome directly.
        r.level.orient = win;
        const PieceId p = pieceByName("YL01_mc");
        r.board.contentCell[2] = p;
        r.piece(p).rotate = -1;
        r.checkWin();
        EXPECT_EQ(r.stage.currentFrame(r.clips.ropeSound_mc), 1);
        EXPECT_EQ(r.stage.currentFrame(r.clips.loseSound_mc), 1);
        EXPECT_EQ(r.stage.currentFrame(r.clips.animation_mc), win ? 1560 : 1451);
    }
}

TEST_F(Board, TurningFollowsTheDriveGear) {
    place({".", ".", ".", "UL01_mc", ".", "YL01_mc", "DR01_mc", "."});
    // The DR in 8 cannot take the turning (no gear on its left edge): it stands still.
    g.registerUpdate();
    // A copy, not a reference, so the values compared below are those from before the frames ran.
    const GearState yl = g.piece(pieceByName("YL01_mc"));
    ASSERT_EQ(yl.rotate, -1);
    const double theta0 = angle(g.clips.redLarge_mc);
    g.stage.advanceFrames(10);
    const double theta = angle(g.clips.redLarge_mc);
    // The drive turns one degree a frame, and faster3 is three times its angle. A big gear follows
    // the drive's own angle times its sense plus its shift; the gears of two-gear tiles follow
    // faster3.
    EXPECT_EQ(theta, theta0 + 10);
    EXPECT_EQ(g.level.faster3, 3 * theta);
    EXPECT_EQ(angle(g.clips.firstGear[pieceByName("YL01_mc")]), -theta + yl.shift);
    const PieceId dr = pieceByName("DR01_mc");
    EXPECT_EQ(angle(g.clips.firstGear[dr]), 0);
    EXPECT_EQ(angle(g.clips.secondGear[dr]), 0);
    EXPECT_EQ(angle(g.clips.greenSmall_mc), 0) << "no outcome, the output gear stands";

    // Reversed drive: the drive and a +1 big gear turn counter-clockwise.
    g.level.orient = false;
    // Only the flag changes, with no new evaluation: the next frame already turns the drive back
    // by one degree.
    g.stage.advanceFrames(5);
    EXPECT_EQ(angle(g.clips.redLarge_mc), theta - 5);

    // A jam stops everything at the angle the formula gives.
    g.board.jammed = true;
    g.stage.advanceFrames(3);
    EXPECT_EQ(angle(g.clips.redLarge_mc), theta - 5);
    EXPECT_EQ(g.level.faster3, 3 * (theta - 5));
}

TEST_F(Board, TwoGearTilesTurnBothGearsFromTheirFirstGearsSense) {
    place({".", ".", ".", ".", ".", "DR01_mc", "UL01_mc", "."});
    g.registerUpdate();
    const PieceId dr = pieceByName("DR01_mc"), ul = pieceByName("UL01_mc");
    ASSERT_EQ(g.piece(dr).rotate, -1);
    ASSERT_EQ(g.piece(ul).rotate, 1);
    g.stage.advanceFrames(7);
    for (PieceId p : {dr, ul}) {
        const GearState& s = g.piece(p);
        // Seven frames add 7 degrees to the drive and so 21 to faster3. Both gears of a tile use
        // that angle with opposite signs, each with its own shift.
        EXPECT_EQ(angle(g.clips.firstGear[p]), s.rotate * g.level.faster3 + s.shift) << p;
        EXPECT_EQ(angle(g.clips.secondGear[p]), -s.rotate * g.level.faster3 + s.shiftLeft) << p;
    }
    // Held (rotate 0): the gears keep their angles; driven again: they jump to the formula.
    g.piece(ul).rotate = 0;
    const double held = angle(g.clips.firstGear[ul]);
    g.stage.advanceFrames(4);
    EXPECT_EQ(angle(g.clips.firstGear[ul]), held);
    // The evaluation sets rotate back to 1, but the angle is only written on the next frame. The
    // drive kept turning meanwhile, so five frames after the hold began the gear jumps ahead by 15
    // degrees.
    g.checkGame();
    g.stage.advanceFrames(1);
    EXPECT_EQ(angle(g.clips.firstGear[ul]), g.level.faster3 + g.piece(ul).shift);
}

TEST_F(Board, WinningSequenceStopsTheGearsThenCompletesTheLevel) {
    // The big gears in 7, 4, 1 and 2 bring the output to -1, which wins only with the drive
    // reversed.
    g.level.orient = false;
    place({"YL03_mc", "YL04_mc", "YL02_mc", ".", ".", "YL01_mc", ".", "."});
    g.registerUpdate();
    g.stage.advanceMs(10);
    ASSERT_EQ(g.stage.currentFrame(g.clips.animation_mc), 1560);
    // The winning run starts at 1560, so 210 frames reach 1770, the last frame before the jam.
    g.stage.advanceFrames(210);
    EXPECT_FALSE(g.board.jammed);
    const double before = angle(g.clips.redLarge_mc);
    g.stage.advanceFrames(1);  // animation_mc shows 1771
    EXPECT_EQ(g.stage.currentFrame(g.clips.animation_mc), 1771);
    EXPECT_TRUE(g.board.jammed);
    g.stage.advanceFrames(100);
    // The drive takes its last step in the frame that shows 1771 and is jammed after it. The 100
    // frames that follow add nothing, hence one degree in all.
    EXPECT_EQ(angle(g.clips.redLarge_mc), before - 1);
    EXPECT_EQ(g.stage.currentFrame(g.clips.female_mc), 200) << "the character rests at 200";
    EXPECT_EQ(g.stage.currentFrame(g.clips.greenSmall_mc), 1) << "a won level shows no fault";

    g.level.moves = 2;  // par 3: a shortest win, three hearts
    // Completion at 2129 is 569 frames after 1560. Of these 211 and 100 have run, and one is held
    // back so that the state just before completion, at 2128, can be checked.
    g.stage.advanceFrames(569 - 211 - 100 - 1);
    EXPECT_EQ(g.status(1), 2);
    EXPECT_NE(g.stage.x(g.clips.score.clip), 0);
    g.stage.advanceFrames(1);  // animation_mc shows 2129: the level is completed
    EXPECT_EQ(g.status(1), 5);
    EXPECT_EQ(g.status(2), 2);
    EXPECT_EQ(g.stage.x(g.clips.score.clip), 0);
    // checkWin had put the block at 0, over the stage; completing the level moves it out of the
    // way again.
    EXPECT_EQ(g.stage.x(g.clips.block_mc), 1500);
    EXPECT_FALSE(g.stage.listening(Event::Tick, g.stage.root(), handlers::update));
    EXPECT_EQ(g.stage.currentFrame(g.clips.rope_mc), 1);
    // Completion rewinds the scene to its resting loop and leaves it playing, while the removed
    // update listener leaves the gears at their last angles.
    EXPECT_EQ(g.stage.currentFrame(g.clips.animation_mc), 1);
    EXPECT_TRUE(g.stage.isPlaying(g.clips.animation_mc));
    const double output = angle(g.clips.greenSmall_mc);
    g.stage.advanceFrames(5);
    EXPECT_EQ(angle(g.clips.greenSmall_mc), output) << "update no longer runs";
}

TEST_F(Board, LosingSequenceRestartsAtTheCharactersLastFrame) {
    for (bool orient : {true, false}) {
        Rig rr;
        GameRoot& r = rr.g;
        // A player who has lost before: the first loss waits longer, with its line.
        r.savegame.taught.emplace(kLessonLoss);
        r.level.two = 3;
        r.level.orient = orient;
        // With the drive forward, big gears up the left and across the top lose; reversed, a DR
        // fed from cell 5 loses.
        const std::vector<std::pair<const char*, int>> layout =
            orient ? std::vector<std::pair<const char*, int>>{{"YL01_mc", 7},
                                                              {"YL02_mc", 4},
                                                              {"YL03_mc", 1},
                                                              {"YL04_mc", 2}}
                   : std::vector<std::pair<const char*, int>>{
                         {"YL01_mc", 7}, {"YL02_mc", 4}, {"YL03_mc", 5}, {"DR01_mc", 2}};
        for (auto [name, cell] : layout) r.board.contentCell[cell] = pieceByName(name);
        r.putContent();
        r.registerUpdate();
        r.stage.advanceMs(10);
        ASSERT_EQ(r.stage.currentFrame(r.clips.female_mc), 201) << orient;
        EXPECT_EQ(r.stage.currentFrame(r.clips.greenSmall_mc), 2)
            << "the output gear shows it turns the wrong way";
        r.stage.advanceFrames(101);
        EXPECT_EQ(r.stage.currentFrame(r.clips.boom_mc), 1);
        r.stage.advanceFrames(1);  // female_mc shows 303
        EXPECT_EQ(r.stage.currentFrame(r.clips.boom_mc), 2);
        r.stage.advanceFrames(40);
        EXPECT_FALSE(r.level.restart);
        r.stage.advanceFrames(1);  // 344: the level starts again
        EXPECT_TRUE(r.level.restart);
        EXPECT_EQ(rr.ads().back(), "trackScreenView Level 001");
        EXPECT_EQ(r.level.greenSmall_mcrotate, 0);
        EXPECT_EQ(r.stage.currentFrame(r.clips.female_mc), 1);
        EXPECT_EQ(r.stage.currentFrame(r.clips.greenSmall_mc), 1) << "and no longer once restarted";
    }
}

TEST_F(Board, SequenceClipsKeepToTheirOwnRuns) {
    // The resting scene loops and never reaches the losing run at 1451.
    g.stage.gotoAndPlay(g.clips.animation_mc, 1);
    int highest = 0;
    // Long enough to pass the end of the loop twice, so a missing jump back would carry the
    // highest frame past 1451.
    for (int k = 0; k < 3000; ++k) {
        g.stage.advanceFrames(1);
        highest = std::max(highest, g.stage.currentFrame(g.clips.animation_mc));
    }
    EXPECT_GE(highest, 1449);
    EXPECT_LT(highest, 1451);
    // The rope's winning run ends before its losing frames; its losing run ends at the last.
    for (auto [from, rest] : {std::pair{2, 201}, {202, 344}}) {
        g.stage.gotoAndPlay(g.clips.rope_mc, from);
        // More frames than either run needs, 199 from 2 to 201 and 142 from 202 to 344, so the
        // clip must really have stopped there.
        g.stage.advanceFrames(400);
        EXPECT_EQ(g.stage.currentFrame(g.clips.rope_mc), rest);
    }
    // The boom bursts once and rests.
    g.stage.gotoAndPlay(g.clips.boom_mc, 2);
    g.stage.advanceFrames(200);
    EXPECT_EQ(g.stage.currentFrame(g.clips.boom_mc), 1);
    EXPECT_FALSE(g.stage.isPlaying(g.clips.boom_mc));
}

}  // namespace
}  // namespace gt
