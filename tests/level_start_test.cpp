// Starting levels from the table, their tutorial and story steps, and hints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "content/layout/board_geometry.h"
#include "content/level_tables.h"
#include "core/levels/solver.h"
#include "game/game_root.h"
#include "services/memory_store.h"
#include "tests/support/fake_world.h"
#include "tests/support/player.h"

namespace gt {
namespace {

// Starts a whole game on fake services and leaves it on the level select, where the tests either
// call the game directly or act through the player. The Hints fixture below builds on it.
class Levels : public ::testing::Test {
  protected:
    // startUp has to run before the click, which needs the main menu to be there.
    Levels() : player(g) {
        g.startUp();
        player.frames(1);
        player.click(g.clips.mainMenu.play_btn);  // off the main menu, onto the level select
    }
    int frame(ClipId c) { return g.stage.currentFrame(c); }
    bool playing(ClipId c) { return g.stage.isPlaying(c); }
    // Unlocks every level, as a finished game would have.
    void openAll() {
        // 5 is the status that a win with three hearts leaves, as
        // EveryHintIsOneDropFromThreeHearts checks at its end.
        for (int l = 1; l <= kLevelCount; ++l) g.status(l) = 5;
        g.addListeners();
    }

    // Members are built in the order they are declared: store refers into world, g takes its
    // services from world, and player drives g. Moving world below them would have them use an
    // object that is not built yet.
    FakeWorld world;
    MemoryStore& store = world.store;
    GameRoot g{world.services()};
    Player player;
};

TEST_F(Levels, EveryLevelStartsFromItsRecord) {
    // Start each level over whatever the previous one left on the board.
    for (int n = 1; n <= kLevelCount; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        const LevelLayout& l = levelLayout(n);
        g.callLevel(n);
        for (int cell : kPlayableCells) EXPECT_EQ(g.board.contentCell[cell], l.cell[cell]) << cell;
        // A gear piece that the record does not place has to be parked at x -1000. As the levels
        // run on one game, a piece left over from the level before would show up here.
        for (int p = 0; p < kGearPieces; ++p) {
            bool onBoard = false;
            for (int cell : kPlayableCells) onBoard |= l.cell[cell] == p;
            if (!onBoard) {
                EXPECT_EQ(g.stage.x(g.clips.piece[p]), -1000) << kPieces[p].name;
            }
        }
        EXPECT_EQ(g.level.two, l.two);
        // The last level has the tighter limit. With a par of 2, one is 4 on the other levels and
        // 3 on level 54, the same difference as thresholdOffset in the tables.
        EXPECT_EQ(g.level.one, l.two + (n == kLevelCount ? 1 : 2));
        EXPECT_EQ(g.level.moves, 0);
        EXPECT_EQ(g.level.orient, l.orient);
        EXPECT_EQ(frame(g.clips.arrows_mc), l.orient ? 2 : 1);
        // The counter shows par plus 2 on every level, the last included, so on level 54 it is one
        // more than level.one.
        EXPECT_EQ(g.stage.text(g.clips.moves_txt), std::to_string(l.two + 2));
        EXPECT_EQ(g.stage.text(g.clips.level_txt), std::to_string(n));
        EXPECT_EQ(frame(g.clips.thermo_mc), 1);
        EXPECT_EQ(g.stage.x(g.clips.go.clip), 4500);
        // The number is padded to three digits, so level 7 is expected as "trackScreenView Level
        // 007".
        char view[48];
        std::snprintf(view, sizeof view, "trackScreenView Level %03d", n);
        const auto calls = world.adsAndViews();
        EXPECT_NE(std::find(calls.begin(), calls.end(), view), calls.end());
        EXPECT_TRUE(g.stage.listening(Event::Release, g.stage.root(), handlers::mouse_up));
        EXPECT_TRUE(g.stage.listening(Event::Tick, g.stage.root(), handlers::update));
        // Time has to pass so that the update listener runs. Only then would a start that is
        // already won or lost show in the value checked next.
        g.stage.advanceMs(20);
        EXPECT_EQ(g.level.greenSmall_mcrotate, 0) << "no level is decided at its start";
        // Each pass then searches only the calls of its own level.
        world.calls.clear();
    }
}

TEST_F(Levels, StoryAndTutorialSteps) {
    struct Case {
        int level;
        bool restart;
        int storyFrame;  // 0: the story does not play
        // A pointer to member, because every case builds its own GameRoot and the clip has to be
        // looked up in that one. Null means that none of the three overlays plays.
        ClipId Clips::*overlay;
    };
    // A restart skips the story but not the tutorial overlay: level 1 expects hint01_mc both
    // times, and the story only the first time. Level 5 has neither.
    const Case cases[] = {
        {1, false, 2, &Clips::hint01_mc}, {1, true, 0, &Clips::hint01_mc},
        {54, false, 105, nullptr},        {54, true, 0, nullptr},
        {2, false, 0, &Clips::hint02_mc}, {18, true, 0, &Clips::hint18_mc},
        {5, false, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.restart ? " restart" : ""));
        // With a new game for each case, no clip frame or restart flag carries over from the case
        // before.
        GameRoot r;
        r.startUp();
        // Parking the story at frame 1 makes "did not play" visible, since the frame check below
        // expects 1 wherever storyFrame is 0.
        r.stage.gotoAndStop(r.clips.story_mc, 1);
        // levelStart reads the flag, so it has to be set first.
        r.level.restart = c.restart;
        r.levelStart(c.level);
        // Depths count from 0, so the front child's depth is the number of children less one.
        const int top = static_cast<int>(r.stage.children(r.stage.root()).size()) - 1;
        if (c.level == 1 || c.level == 54) {
            EXPECT_EQ(r.stage.depth(r.clips.story_mc), top) << "brought to the front";
        }
        EXPECT_EQ(r.stage.currentFrame(r.clips.story_mc), c.storyFrame ? c.storyFrame : 1);
        for (ClipId overlay : {r.clips.hint01_mc, r.clips.hint02_mc, r.clips.hint18_mc}) {
            // The null test comes first, because a null pointer to member must not be applied to
            // clips.
            const bool plays = c.overlay && overlay == r.clips.*c.overlay;
            EXPECT_EQ(r.stage.currentFrame(overlay), plays ? 2 : 1);
        }
    }
}

// levelStart skips the story when the restart flag is set, as the cases above show. Choosing a
// level goes through callLevel, which must not let a flag left by an earlier restart have that
// effect.
TEST_F(Levels, ChoosingTheFirstOrLastLevelAlwaysPlaysItsStory) {
    openAll();
    g.level.restart = true;  // as a restart of some level leaves it
    g.callLevel(54);
    EXPECT_EQ(frame(g.clips.story_mc), 105);
    g.level.restart = true;
    g.callLevel(1);
    EXPECT_EQ(frame(g.clips.story_mc), 2);
}

TEST_F(Levels, AJammedBoardShowsWhereItsLoopClosesAndShakesTheGearsThere) {
    openAll();
    g.callLevel(8);  // starts jammed: the loop closes across cells 4 and 7
    ASSERT_TRUE(g.board.jammed);
    const ClipId mark = g.clips.jam_mc;
    EXPECT_TRUE(g.stage.shown(mark));
    // The mark stands halfway between the centres of the two cells whose gears close the loop.
    EXPECT_DOUBLE_EQ(g.stage.x(mark), (geometry::cellX(4) + geometry::cellX(7)) / 2);
    EXPECT_DOUBLE_EQ(g.stage.y(mark), (geometry::cellY(4) + geometry::cellY(7)) / 2);

    // The gear at the contact trembles around where it stands, then stands still.
    const ClipId gear = g.clips.firstGear[g.board.contentCell[7]];
    std::vector<double> angles;
    for (int f = 0; f < 40; ++f) {
        player.frames(1);
        angles.push_back(g.stage.rotation(gear));
    }
    // Entry i is taken after frame i + 1. Neighbouring early samples must differ, while the
    // samples nine frames apart near the end must be equal.
    EXPECT_NE(angles[2], angles[3]) << "it shakes";
    EXPECT_EQ(angles[30], angles[39]) << "and then stands still, as a jammed train does";
    EXPECT_TRUE(g.stage.shown(mark)) << "the mark stays while the train is jammed";

    // A release on the same board finds the same jam; taking a gear out of the loop frees the
    // train, and the mark goes.
    g.stage.pointerDown(10, 10);
    g.stage.pointerUp(10, 10);
    EXPECT_TRUE(g.board.jammed);
    EXPECT_TRUE(g.stage.shown(mark));
    player.drop(g.contentCell(4), 6);
    ASSERT_EQ(g.contentCell(4), "");
    EXPECT_FALSE(g.board.jammed);
    EXPECT_FALSE(g.stage.shown(mark));
}

TEST_F(Levels, ABoardThatTurnsShowsNoJamMark) {
    openAll();
    // These three starts turn freely. The assertion checks that first, since a jammed start would
    // make the check on the mark meaningless.
    for (int level : {1, 2, 5}) {
        g.callLevel(level);
        ASSERT_FALSE(g.board.jammed) << level;
        EXPECT_FALSE(g.stage.shown(g.clips.jam_mc)) << level;
    }
}

class Hints : public Levels {
  protected:
    // restStory comes after callLevel, because callLevel sets the level number it reads and starts
    // the story it has to put to rest.
    void start(int level) {
        openAll();
        g.callLevel(level);
        restStory();
        player.frames(10);
    }
    // The story of the first and last levels covers the board until it is read.
    void restStory() {
        // The two stories share one clip: level 1 plays from frame 2 and rests at 104, while the
        // last level plays from 105 and rests at 209.
        if (g.level.levelNumber == 1) g.stage.gotoAndStop(g.clips.story_mc, 104);
        if (g.level.levelNumber == kLevelCount) g.stage.gotoAndStop(g.clips.story_mc, 209);
    }
};

// The balance goes from 3 to 2 on the first click, stays there on the second, and falls to 1 only
// after a restart has begun a new attempt.
TEST_F(Hints, OneHintPerAttempt) {
    start(5);
    player.click(g.clips.hints_btn);
    EXPECT_EQ(g.stage.text(g.clips.hints_txt), "2");
    EXPECT_EQ(g.level.two, 2);
    // After a hint the limit is par plus 1, here 3, where a plain start of this level has par plus
    // 2. The counter still shows 4.
    EXPECT_EQ(g.level.one, 3);
    EXPECT_EQ(g.stage.text(g.clips.moves_txt), "4");
    const HintLayout& hint = *hintLayout(5);
    for (int cell : kPlayableCells) EXPECT_EQ(g.board.contentCell[cell], hint.cell[cell]) << cell;

    player.click(g.clips.hints_btn);
    EXPECT_EQ(g.stage.text(g.clips.hints_txt), "2") << "a second hint in the same attempt";

    g.restartClicked();
    restStory();
    player.frames(10);
    player.click(g.clips.hints_btn);
    EXPECT_EQ(g.stage.text(g.clips.hints_txt), "1");
    EXPECT_EQ(store.flushes, 0) << "a hint reaches the disk at the next write point";
}

TEST_F(Hints, ABoardThatIsTheHintAlreadySpendsNone) {
    start(5);
    const HintLayout& hint = *hintLayout(5);
    // The old pieces are cleared before the cells are overwritten, and putContent then places the
    // clips to match the new cells.
    g.clearGrid();
    for (int cell : kPlayableCells) g.board.contentCell[cell] = hint.cell[cell];
    g.putContent();
    // A count other than 0 is planted so that a budget wrongly renewed by the click would be
    // noticed.
    g.level.moves = 2;
    player.click(g.clips.hints_btn);
    EXPECT_EQ(g.savegame.hints, 3);
    EXPECT_EQ(g.stage.text(g.clips.hints_txt), "3");
    EXPECT_FALSE(g.level.hintsUsed) << "the hint is still there when the board changes";
    EXPECT_EQ(g.level.moves, 2) << "and the budget is as it was";
}

TEST_F(Hints, AHintAfterMovesGivesAFreshBudget) {
    start(7);
    // Both the move count and the thermometer are put out of their starting state, so the checks
    // show that the hint resets them.
    g.level.moves = 3;
    g.stage.gotoAndStop(g.clips.thermo_mc, 2);
    player.click(g.clips.hints_btn);
    EXPECT_EQ(g.level.moves, 0);
    EXPECT_EQ(g.stage.text(g.clips.moves_txt), "4");
    EXPECT_EQ(frame(g.clips.thermo_mc), 1);
}

TEST_F(Hints, LevelsWithoutAHintAndRunningOut) {
    // Neither level has a hint, so the click must leave the balance at 3 and the purchase panel
    // closed. The panel is open when its x is 0.
    for (int level : {1, 44}) {
        start(level);
        g.savegame.hints = 3;
        player.click(g.clips.hints_btn);
        EXPECT_EQ(g.savegame.hints, 3) << level;
        EXPECT_NE(g.stage.x(g.clips.purchase.clip), 0);
    }
    // With nothing left, the panel opens even on levels 1 and 44, so an empty balance counts
    // before the question of whether the level has a hint. Level 9 is the ordinary case, with a
    // hint it could have shown.
    for (int level : {1, 44, 9}) {
        start(level);
        g.savegame.hints = 0;
        player.click(g.clips.hints_btn);
        EXPECT_EQ(g.stage.x(g.clips.purchase.clip), 0) << level;
        EXPECT_EQ(g.stage.text(g.clips.purchase.hints_txt), "0");
        player.click(g.clips.purchase.clip);  // a tap closes it
        EXPECT_NE(g.stage.x(g.clips.purchase.clip), 0);
    }
}

TEST_F(Hints, AJamSurvivesTheHintUntilTheNextRelease) {
    start(12);
    // The flag is planted by hand on a board that does not really jam. The hint leaves it
    // standing, and the release below judges the board again and clears it.
    g.board.jammed = true;
    g.hintsClicked();
    EXPECT_TRUE(g.board.jammed) << "the hint's evaluation does not clear it";
    g.stage.pointerDown(10, 10);
    g.stage.pointerUp(10, 10);
    EXPECT_FALSE(g.board.jammed);
}

TEST_F(Hints, EveryHintIsOneDropFromThreeHearts) {
    for (int level = 2; level <= kLevelCount; ++level) {
        if (!hintLayout(level)) continue;
        SCOPED_TRACE("level " + std::to_string(level));
        // Each level gets its own game and so its own balance of hints. One shared game would run
        // out after a few of the 52 levels.
        GameRoot r;
        Player p(r);
        r.startUp();
        p.frames(1);
        p.click(r.clips.mainMenu.play_btn);
        // The levels are opened with status 2 rather than 5, so that the 5 expected at the end can
        // only come from the win played here.
        for (int l = 1; l <= kLevelCount; ++l) r.status(l) = 2;
        r.addListeners();
        r.callLevel(level);
        // Only the last level needs this, as the loop begins at 2 and so passes by the other
        // story.
        if (level == kLevelCount) r.stage.gotoAndStop(r.clips.story_mc, 209);
        p.frames(10);
        p.click(r.clips.hints_btn);
        p.frames(30);
        // The solver works from the table's hint while the drop is made on the game's board, so
        // the test also fails if the click did not put that hint on the board.
        const Solution s = solve(hintLayout(level)->cell, r.level.orient);
        ASSERT_EQ(s.shortest, 1);
        p.drop(r.contentCell(s.drops[0].from), s.drops[0].to);
        // The status is read only after the win has had these frames to play out.
        p.frames(600);
        EXPECT_EQ(r.status(level), 5);
    }
}

}  // namespace
}  // namespace gt
