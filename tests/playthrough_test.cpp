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

#include "core/board/game_root.h"
#include "core/levels/level_table.h"
#include "core/levels/solver.h"
#include "platform/desktop/file_store.h"
#include "tests/support/player.h"

namespace gt {
namespace {

// A winning line of exactly `length` drops whose boards before the last are all undecided.
std::optional<std::vector<Drop>> lineOfLength(const Cells& start, bool orient, int length) {
    std::vector<Drop> line;
    std::set<std::pair<Cells, int>> deadEnds;
    std::function<bool(const Cells&, int)> search = [&](const Cells& cells, int left) {
        if (deadEnds.count({cells, left})) return false;
        for (const Drop& d : legalDrops(cells)) {
            const Cells next = afterDrop(cells, d);
            const Verdict v = judge(next, orient);
            line.push_back(d);
            if (left == 1 ? v == Verdict::Win : v == Verdict::Open && search(next, left - 1)) {
                return true;
            }
            line.pop_back();
        }
        deadEnds.insert({cells, left});
        return false;
    };
    if (search(start, length)) return line;
    return std::nullopt;
}

class PlayThrough : public ::testing::Test {
  protected:
    PlayThrough() {
        dir = std::filesystem::temp_directory_path() /
              ("geartrain-playthrough-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        store.emplace(dir, [this](std::string_view line) { log.emplace_back(line); });
        g.emplace(&*store);
        player.emplace(*g);
        g->startUp();
        player->frames(1);
        player->click(g->clips.mainMenu.play_btn);
        settle();
    }
    ~PlayThrough() override { std::filesystem::remove_all(dir); }

    // Lets a fade, a glide or a timer run out.
    void settle() { player->frames(20); }

    // Presses each page button of a story segment as it comes up, until the segment rests.
    void readStory(std::initializer_list<int> pages) {
        for (int page : pages) {
            const ClipId button = g->clips.storyPage[page];
            for (int f = 0; f < 200 && !g->stage.shown(button); ++f) player->frames(1);
            ASSERT_TRUE(g->stage.shown(button)) << "page " << page;
            player->click(button);
        }
        for (int f = 0; f < 200 && g->stage.shown(g->clips.story_mc); ++f) player->frames(1);
        ASSERT_FALSE(g->stage.shown(g->clips.story_mc));
    }

    // Plays the drops of a line on the level that is on the board and waits for the score screen.
    void playLine(const std::vector<Drop>& line) {
        for (const Drop& d : line) {
            // The solver takes pieces of one kind as one; move the one that is in the cell.
            ASSERT_NE(g->board.contentCell[d.from], kNoPiece) << "level " << g->levelNumber;
            player->drop(g->contentCell(d.from), d.to);
            settle();
        }
        for (int f = 0; f < 700 && g->stage.x(g->clips.score.clip) != 0; ++f) player->frames(1);
        ASSERT_EQ(g->stage.x(g->clips.score.clip), 0) << "no score screen on " << g->levelNumber;
        settle();
    }

    std::vector<Drop> shortest(int level) {
        const LevelLayout& l = levelLayout(level);
        return solve(l.cell, l.orient).drops;
    }

    void clickLevelButton(int level) {
        const int page = (level - 1) / 9;
        while (g->levelX > -640.0 * page) player->click(g->clips.go.next_btn);
        while (g->levelX < -640.0 * page) player->click(g->clips.go.back_btn);
        settle();
        player->click(g->clips.go.level[level]);
        settle();
    }

    std::filesystem::path dir;
    std::vector<std::string> log;
    std::optional<FileStore> store;
    std::optional<GameRoot> g;
    std::optional<Player> player;
};

TEST_F(PlayThrough, AFirstRunWinsEveryLevelWithThreeHearts) {
    clickLevelButton(1);
    readStory({3, 4});
    for (int level = 1; level <= kLevelCount; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_EQ(g->levelNumber, level);
        playLine(shortest(level));
        EXPECT_EQ(g->status(level), 5);
        EXPECT_NE(g->stage.x(g->clips.minHearts.clip), 0) << "every gate passes";
        if (level == kLevelCount) {
            readStory({5, 6});
            break;
        }
        player->click(g->clips.score.nextLevel_btn);
        settle();
        if (level + 1 == kLevelCount) readStory({1, 2});
    }
    EXPECT_EQ(g->hearts(), 162);
    EXPECT_TRUE(log.empty()) << log.front();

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
        const auto line = lineOfLength(l.cell, l.orient, l.two + 2);
        ASSERT_TRUE(line) << "no line of par + 2 drops";
        playLine(*line);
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
    EXPECT_EQ(g->levelNumber, 10) << "a locked level does not start";
    for (int level = 1; g->status(11) == 1; ++level) {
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
    EXPECT_EQ(g->levelNumber, 11);
}

}  // namespace
}  // namespace gt
