#pragma once
// A player's way through whole runs of the game: story pages, level buttons across the pages,
// and lines of drops from the level solver, played at the pace of the clock.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "content/level_tables.h"
#include "core/levels/solver.h"
#include "game/game_root.h"
#include "tests/support/player.h"

namespace gt {

class GameRun {
  public:
    GameRun(GameRoot& game, Player& player) : g(game), p(player) {}

    // Lets a fade, a glide or an advert timer run out.
    void settle() { p.frames(40); }

    // Presses each page button of a story segment as it comes up, until the segment rests.
    void readStory(std::initializer_list<int> pages) {
        for (int page : pages) {
            const ClipId button = g.clips.storyPage[page];
            for (int f = 0; f < 200 && !g.stage.shown(button); ++f) p.frames(1);
            ASSERT_TRUE(g.stage.shown(button)) << "page " << page;
            p.click(button);
        }
        for (int f = 0; f < 200 && g.stage.shown(g.clips.story_mc); ++f) p.frames(1);
        ASSERT_FALSE(g.stage.shown(g.clips.story_mc));
    }

    void playDrops(const std::vector<Drop>& line) {
        for (const Drop& d : line) {
            // The solver takes pieces of one kind as one; move the one that is in the cell.
            ASSERT_NE(g.board.contentCell[d.from], kNoPiece) << "level " << g.level.levelNumber;
            p.drop(g.contentCell(d.from), d.to);
            p.frames(20);
        }
    }

    // Plays a winning line on the level on the board and waits for the score screen.
    void playLine(const std::vector<Drop>& line) {
        playDrops(line);
        for (int f = 0; f < 700 && g.stage.x(g.clips.score.clip) != 0; ++f) p.frames(1);
        ASSERT_EQ(g.stage.x(g.clips.score.clip), 0) << "no score screen on " << g.level.levelNumber;
        settle();
    }

    std::vector<Drop> shortest(int level) const {
        const LevelLayout& l = levelLayout(level);
        return solve(l.cell, l.orient).drops;
    }

    void clickLevelButton(int level) {
        const int page = (level - 1) / 9;
        while (g.levelX > -640.0 * page) p.click(g.clips.go.next_btn);
        while (g.levelX < -640.0 * page) p.click(g.clips.go.back_btn);
        settle();
        p.click(g.clips.go.level[level]);
        settle();
    }

  private:
    GameRoot& g;
    Player& p;
};

}  // namespace gt
