// Whole runs of the game played only as a player plays it: taps on buttons, a piece pressed,
// moved over its target cell and let go, the clock advanced frame by frame. The moves come from
// the level solver.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "content/level_tables.h"
#include "core/levels/solver.h"
#include "game/game_root.h"
#include "platform/desktop/file_store.h"
#include "tests/support/player.h"
#include "tests/support/run.h"

namespace gt {
namespace {

// Plays the real game over a FileStore in a temporary folder, driven only through taps and frames.
// The constructor starts the game and leaves it past the main menu, so each test begins by
// clicking a level button. The helpers pass straight on to GameRun, and the tests read the outcome
// from the game's statuses, hearts and clip positions. The members are declared in the order they
// depend on each other, so they are destroyed from run back to dir, and log outlives the store
// whose callback appends to it.
class PlayThrough : public ::testing::Test {
  protected:
    PlayThrough() {
        // The process id and the test's name keep runs side by side out of each other's folder.
        dir = std::filesystem::temp_directory_path() /
              ("geartrain-playthrough-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        store.emplace(dir, [this](std::string_view line) { log.emplace_back(line); });
        g.emplace(&*store);
        player.emplace(*g);
        run.emplace(*g, *player);
        g->startUp();
        player->frames(1);
        player->click(g->clips.mainMenu.play_btn);
        settle();
    }
    ~PlayThrough() override { std::filesystem::remove_all(dir); }

    void settle() { run->settle(); }
    void readStory(std::initializer_list<int> pages) { run->readStory(pages); }
    void playLine(const std::vector<Drop>& line) { run->playLine(line); }
    std::vector<Drop> shortest(int level) { return run->shortest(level); }
    void clickLevelButton(int level) { run->clickLevelButton(level); }

    std::filesystem::path dir;
    std::vector<std::string> log;
    std::optional<desktop::FileStore> store;
    std::optional<GameRoot> g;
    std::optional<Player> player;
    std::optional<GameRun> run;
};

TEST_F(PlayThrough, AFirstRunWinsEveryLevelWithThreeHearts) {
    clickLevelButton(1);
    readStory({3, 4});
    for (int level = 1; level <= kLevelCount; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_EQ(g->level.levelNumber, level);
        playLine(shortest(level));
        EXPECT_EQ(g->status(level), 5);
        // The panel lies at x 0 when a gate is short of hearts; anywhere else, the way on is open.
        EXPECT_NE(g->stage.x(g->clips.minHearts.clip), 0) << "every gate passes";
        if (level == kLevelCount) {
            readStory({5, 6});
            break;
        }
        player->click(g->clips.score.nextLevel_btn);
        settle();
        if (level + 1 == kLevelCount) readStory({1, 2});
    }
    // Three hearts on each of 54 levels: 3 * 54 = 162.
    EXPECT_EQ(g->hearts(), 162);
    EXPECT_TRUE(log.empty()) << log.front();

    // A second game on the same store must read back what the first one saved.
    GameRoot next(&*store);
    next.openStore();
    for (int level = 1; level <= kLevelCount; ++level) EXPECT_EQ(next.status(level), 5) << level;
    EXPECT_EQ(next.savegame.hints, 3);
}

TEST_F(PlayThrough, OneHeartEachLeavesTheFirstGateClosedUntilReplaysCatchUp) {
    clickLevelButton(1);
    readStory({3, 4});
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const LevelLayout& l = levelLayout(level);
        // One heart takes the whole budget: par + 2 drops.
        const auto line = lineOf(l.cell, l.orient, l.two + 2, Verdict::Win);
        ASSERT_TRUE(line) << "no line of par + 2 drops";
        playLine(*line);
        // A status is two more than the hearts won, so one heart is 3.
        EXPECT_EQ(g->status(level), 3);
        if (level < 10) {
            player->click(g->clips.score.nextLevel_btn);
            settle();
        }
    }
    EXPECT_EQ(g->hearts(), 10);
    EXPECT_EQ(g->status(11), 1);
    EXPECT_EQ(g->stage.x(g->clips.minHearts.clip), 0);
    EXPECT_EQ(g->stage.currentFrame(g->clips.minHearts.min_mc), 1);

    player->click(g->clips.minHearts.levelSelect_btn);
    settle();
    clickLevelButton(11);
    EXPECT_EQ(g->level.levelNumber, 10) << "a locked level does not start";
    // Each replay lifts a level from one heart to three. From 10 hearts, levels 1 to 5 add 2 each
    // and reach the 20 that open level 11, which ends the loop.
    for (int level = 1; g->status(11) == 1; ++level) {
        // Stops the loop if all ten replays leave the gate closed.
        ASSERT_LE(level, 10);
        clickLevelButton(level);
        if (level == 1) readStory({3, 4});
        playLine(shortest(level));
        EXPECT_EQ(g->status(level), 5);
        player->click(g->clips.score.menu_btn);
        settle();
    }
    EXPECT_EQ(g->hearts(), 20);
    clickLevelButton(11);
    EXPECT_EQ(g->level.levelNumber, 11);
}

}  // namespace
}  // namespace gt
