// The whole game from a cold start to the ending, played only as a player plays it, with the
// detours a player takes: the options and a reset, the in-level menu, a restart, a loss, an
// exhausted budget, a hint. At the end the progress, the screen views and the advert requests
// are checked against what each step asks of the services.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "content/level_tables.h"
#include "content/timeline.h"
#include "core/board/walk.h"
#include "core/levels/solver.h"
#include "game/game_root.h"
#include "tests/support/fake_world.h"
#include "tests/support/player.h"
#include "tests/support/run.h"

namespace gt {
namespace {

using Strings = std::vector<std::string>;

std::string view(int level) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "trackScreenView Level %03d", level % 1000);
    return buf;
}

TEST(WholeGame, FromAColdStartToTheEnding) {
    FakeWorld world;
    GameRoot g(world.services());
    Player p(g);
    GameRun run(g, p);
    Strings expected{"trackScreenView home screen"};
    auto levelStarts = [&](int level) {
        expected.push_back(view(level));
        if (level > 1) expected.insert(expected.end(), {"refreshBanner", "showSmartBanner"});
    };
    auto scoreScreen = [&](int level) {
        if (level == 1) {
            expected.insert(expected.end(), {"refreshBanner", "showSmartBanner"});
        } else if (level % 3 != 0) {
            expected.push_back("refreshBanner");
        } else {
            expected.insert(expected.end(), {"destroyBanner", "loadInterstitial"});
        }
    };

    g.startUp();
    p.frames(1);

    // The options first: a reset on a fresh game, music off and on again.
    p.click(g.clips.mainMenu.options_btn);
    run.settle();
    p.click(g.clips.options.music_mc);
    p.click(g.clips.options.music_mc);
    p.click(g.clips.options.resetGame_btn);
    p.click(g.clips.options.yes_btn);
    p.click(g.clips.options.back_btn);
    run.settle();
    EXPECT_FALSE(g.audio.musicMute);

    p.click(g.clips.mainMenu.play_btn);
    run.settle();
    run.clickLevelButton(1);
    levelStarts(1);
    run.readStory({3, 4});

    for (int level = 1; level <= kLevelCount; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_EQ(g.level.levelNumber, level);
        const LevelLayout& layout = levelLayout(level);
        if (level == 2) {
            // The in-level menu and back, then a restart from it.
            p.click(g.clips.menu_btn);
            run.settle();
            p.click(g.clips.subMenu.continue_btn);
            p.click(g.clips.restart_btn);
            run.settle();
            p.click(g.clips.subMenu.restartLevel_btn);
            run.settle();
            levelStarts(2);
        }
        if (level == 5) {
            // A losing drop: the level starts again by itself when the character's fall ends.
            std::optional<std::vector<Drop>> loss;
            for (int n = 1; n <= 3 && !loss; ++n) {
                loss = lineOf(layout.cell, layout.orient, n, Verdict::Loss);
            }
            ASSERT_TRUE(loss);
            run.playDrops(*loss);
            // Every run of the outcome check refreshes the banner: two evaluations per release,
            // each arming it once per route that reaches the output gear.
            Cells last = layout.cell;
            for (const Drop& d : *loss) last = afterDrop(last, d);
            GearBoard board;
            board.contentCell = last;
            const int runs = 2 * evaluateBoard(board).wins;
            ASSERT_GT(runs, 0);
            expected.insert(expected.end(), static_cast<std::size_t>(runs), "refreshBanner");
            // The player's first loss keeps the board a while longer, with its line.
            p.frames(200 + timeline::kLessonHoldFrames);
            ASSERT_EQ(g.level.moves, 0) << "restarted";
            levelStarts(5);
        }
        if (level == 4) {
            // The whole budget without an outcome, then the moves-out panel's restart.
            const auto waste = lineOf(layout.cell, layout.orient, layout.two + 2, Verdict::Open);
            ASSERT_TRUE(waste);
            run.playDrops(*waste);
            run.settle();
            ASSERT_EQ(g.stage.x(g.clips.movesOut.clip), 0);
            expected.insert(expected.end(), {"refreshBanner", "loadInterstitial"});
            p.click(g.clips.movesOut.restartLevel_btn);
            run.settle();
            levelStarts(4);
        }
        if (level == 3) {
            p.click(g.clips.hints_btn);
            run.settle();
            expected.insert(expected.end(), {"refreshBanner", "showSmartBanner"});
            run.playLine(solve(hintLayout(3)->cell, layout.orient).drops);
        } else {
            run.playLine(run.shortest(level));
        }
        scoreScreen(level);
        EXPECT_EQ(g.status(level), 5);
        if (level == kLevelCount) {
            run.readStory({5, 6});
            break;
        }
        p.click(g.clips.score.nextLevel_btn);
        run.settle();
        levelStarts(level + 1);
        if (level + 1 == kLevelCount) run.readStory({1, 2});
    }

    for (int level = 1; level <= kLevelCount; ++level) EXPECT_EQ(g.status(level), 5) << level;
    EXPECT_EQ(g.hearts(), 162);
    EXPECT_EQ(g.savegame.hints, 2);
    EXPECT_EQ(world.store.lastFlushed->stats, g.savegame.stats);
    EXPECT_EQ(world.adsAndViews(), expected);
    EXPECT_EQ(world.only("play MainSound").size(), 2u) << "music at start-up and after the switch";
}

}  // namespace
}  // namespace gt
