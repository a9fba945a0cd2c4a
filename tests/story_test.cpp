// The story's segments and page buttons, the fades, and the effect clips.
#include <gtest/gtest.h>

#include <string>

#include "game/game_root.h"
#include "tests/support/fake_world.h"
#include "tests/support/player.h"

namespace gt {
namespace {

// Drives the story clip, the fades and an effect clip through a started game, mostly by frame
// number. The fixture starts the game, clicks play, lets ten frames pass and then empties the
// recorded calls, so that a test counts only what it causes itself. Tests bring the story up with
// callLevel or put it on a frame, press page buttons through the player, and read back frames,
// positions, stacking and calls.
class Story : public ::testing::Test {
  protected:
    Story() : player(g) {
        g.startUp();
        player.frames(1);
        player.click(g.clips.mainMenu.play_btn);
        for (int l = 1; l <= 54; ++l) g.status(l) = 2;
        g.addListeners();
        player.frames(10);  // the fade out of the main menu
        world.calls.clear();
    }
    int frame() { return g.stage.currentFrame(g.clips.story_mc); }
    bool pageUp(int page) { return g.stage.shown(g.clips.storyPage[page]); }
    // Runs the clock until the story stops, at most `limit` frames.
    int runUntilStopped(int limit = 300) {
        // Reaching the limit is no failure here: n comes back equal to it, and the caller's frame
        // check has to show that the story never stopped.
        int n = 0;
        while (g.stage.isPlaying(g.clips.story_mc) && n < limit) {
            player.frames(1);
            ++n;
        }
        return n;
    }

    // The order matters, as members are built in it: g takes its services from world, and player
    // keeps a reference to g.
    FakeWorld world;
    GameRoot g{world.services()};
    Player player;
};

TEST_F(Story, SegmentsRunToTheirPagesAndWaitForPresses) {
    struct Case {
        int level;  // 0: the ending, from the finale's score screen
        int start, firstPage, secondPage, firstFrame, rest;
    };
    // Level 1 starts at frame 2, stops at 73 with page 3, steps to 74 with page 4 and rests at
    // 104. The ending has 210 both as start and as first page, so its first run must not move the
    // story.
    const Case cases[] = {
        {1, 2, 3, 4, 73, 104}, {54, 105, 1, 2, 178, 209}, {0, 210, 5, 6, 210, 242}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        if (c.level) {
            g.callLevel(c.level);
        } else {
            g.levelStart(54);
            g.jumpToLevels();
        }
        EXPECT_EQ(frame(), c.start);
        runUntilStopped();
        EXPECT_EQ(frame(), c.firstFrame);
        EXPECT_TRUE(pageUp(c.firstPage));
        player.frames(30);
        EXPECT_EQ(frame(), c.firstFrame) << "a page waits";
        player.click(g.clips.storyPage[c.firstPage]);
        EXPECT_EQ(frame(), c.firstFrame + 1);
        EXPECT_TRUE(pageUp(c.secondPage));
        player.click(g.clips.storyPage[c.secondPage]);
        runUntilStopped();
        EXPECT_EQ(frame(), c.rest);
        EXPECT_FALSE(g.stage.shown(g.clips.story_mc)) << "a resting story covers nothing";
        EXPECT_EQ(world.only("effect clickSound_mc").size(), 0u) << "page buttons make no click";
        world.calls.clear();
    }
}

TEST_F(Story, TheOpeningsLastPagePlaysTheTutorialAgain) {
    g.callLevel(1);
    player.frames(10);
    // Back to frame 1, so that the 2 below can only come from the press.
    g.stage.gotoAndStop(g.clips.hint01_mc, 1);
    g.stage.gotoAndStop(g.clips.story_mc, 74);
    player.click(g.clips.storyPage[4]);
    EXPECT_EQ(g.stage.currentFrame(g.clips.hint01_mc), 2);
}

TEST_F(Story, RestartsDoNotReplayTheStoryButBringItToTheFront) {
    for (int level : {1, 54}) {
        g.callLevel(level);
        g.stage.gotoAndStop(g.clips.story_mc, level == 1 ? 104 : 209);
        const int resting = frame();
        for (int way = 0; way < 3; ++way) {
            g.blackFade();  // something else in front first
            if (way == 0) g.restartClicked();
            if (way == 1) g.restartGame();
            if (way == 2) {
                g.jumpToLevels();  // the finale's ending would start here: let it rest
                g.stage.gotoAndStop(g.clips.story_mc, resting);
                g.restartLevelClicked();
            }
            EXPECT_EQ(frame(), resting) << level << " way " << way;
            // The white fade of the restart comes last, just above the story.
            const auto& kids = g.stage.children(g.stage.root());
            EXPECT_EQ(kids[kids.size() - 2], g.clips.story_mc);
        }
    }
}

TEST_F(Story, APageStopReachedTwiceAnswersOnePressWithOneStep) {
    g.callLevel(1);
    player.frames(10);
    // Two stops on 73 must not leave two answers to one press, which would carry the story to 75.
    g.stage.gotoAndStop(g.clips.story_mc, 73);
    g.stage.gotoAndStop(g.clips.story_mc, 73);
    player.click(g.clips.storyPage[3]);
    EXPECT_EQ(frame(), 74);
}

TEST_F(Story, AFadeStartedAgainRunsAgainAndHidesItself) {
    g.blackFade();
    player.frames(2);
    EXPECT_EQ(g.stage.currentFrame(g.clips.black_mc), 4);
    g.blackFade();
    EXPECT_EQ(g.stage.currentFrame(g.clips.black_mc), 2);
    // The second start is at frame 2, so three frames reach 5 with the clip still at x 0. One more
    // reaches 6, where it moves away to 1500.
    player.frames(3);
    EXPECT_EQ(g.stage.x(g.clips.black_mc), 0);
    player.frames(1);
    EXPECT_EQ(g.stage.currentFrame(g.clips.black_mc), 6);
    EXPECT_EQ(g.stage.x(g.clips.black_mc), 1500);
    player.frames(20);
    EXPECT_EQ(g.stage.currentFrame(g.clips.black_mc), 6) << "it stays stopped";
}

TEST_F(Story, AnEffectSoundsOncePerPlay) {
    world.calls.clear();
    g.playEffect(g.clips.winSound_mc);
    player.frames(40);
    EXPECT_EQ(world.only("effect winSound_mc").size(), 1u);
    g.audio.effectMute = true;
    g.playEffect(g.clips.winSound_mc);
    player.frames(2);
    // The list was not cleared in between, so a count still at 1 shows that the muted play
    // recorded nothing.
    EXPECT_EQ(world.only("effect winSound_mc").size(), 1u);
}

}  // namespace
}  // namespace gt
