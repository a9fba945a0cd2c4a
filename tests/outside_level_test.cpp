// Levels from outside the 54 in the game: a shared code played as a player plays it, rated with
// hearts, its result kept by its code and never among the 54 levels' statuses or heart gates;
// its restart, its hint, the editor's try that keeps nothing, and the command line's level.
#include <gtest/gtest.h>

#include <string>

#include "content/timeline.h"
#include "core/levels/share_code.h"
#include "core/levels/solver.h"
#include "game/game_root.h"
#include "services/memory_store.h"
#include "tests/support/player.h"
#include "tests/support/run.h"

namespace gt {
namespace {

constexpr const char* kCode = "CCTHVNG";  // par 3: the README's example

// A player who stands at the first heart gate with too few hearts to pass it.
Progress atTheFirstGate() {
    Progress p = firstRunProgress();
    for (int l = 1; l <= 10; ++l) p.stats[l] = kStatusOpen + 1;
    p.stats[11] = kStatusLocked;
    return p;
}

ProvenLevel proofOf(const char* code) {
    const OpenedCode opened = openShareCode(code);
    EXPECT_TRUE(opened.ok()) << opened.message();
    return *opened.proof;
}

class OutsideLevelTest : public ::testing::Test {
  protected:
    OutsideLevelTest() : store(atTheFirstGate()), g(&store), p(g), run(g, p) {}

    void start(OutsideLevel level) {
        g.startUp();
        p.frames(2);
        g.playOutside(std::move(level));
        run.settle();
    }
    std::vector<Drop> shortestFromHere() const {
        Cells cells = emptyCells();
        for (int c : kPlayableCells) cells[c] = g.board.contentCell[c];
        return solve(cells, g.level.orient).drops;
    }
    bool scoreUp() const { return g.stage.x(g.clips.score.clip) == 0; }

    MemoryStore store;
    GameRoot g;
    Player p;
    GameRun run;
};

TEST_F(OutsideLevelTest, ASharedLevelIsPlayedAndRatedButOpensNothing) {
    const ProvenLevel proof = proofOf(kCode);
    start(sharedLevel(proof));

    EXPECT_TRUE(g.playingOutside());
    EXPECT_EQ(g.level.levelNumber, kOutsideLevelNumber);
    EXPECT_EQ(g.stage.text(g.clips.level_txt), kCode);
    EXPECT_EQ(g.level.two, 3);
    EXPECT_EQ(g.stage.text(g.clips.moves_txt), "5");
    EXPECT_EQ(g.level.orient, proof.layout.orient);
    for (int c : kPlayableCells) EXPECT_EQ(g.board.contentCell[c], proof.layout.cell[c]) << c;
    EXPECT_FALSE(g.stage.shown(g.clips.story_mc)) << "no story for a shared level";

    run.playLine(proof.solution.drops);
    ASSERT_TRUE(scoreUp());
    EXPECT_EQ(g.stage.text(g.clips.score.level_txt), std::string("Code ") + kCode);
    EXPECT_EQ(g.stage.currentFrame(g.clips.score.rate_mc), 3);
    Gestures hand(g);
    EXPECT_FALSE(hand.clickable(g.clips.score.nextLevel_btn)) << "no level comes next";
    EXPECT_TRUE(hand.clickable(g.clips.score.restartLevel_btn));

    ASSERT_TRUE(store.stored);
    EXPECT_EQ(store.stored->shared, (std::map<std::string, int>{{kCode, 3}}));
    EXPECT_EQ(store.stored->stats, atTheFirstGate().stats) << "the 54 levels are as they were";
    EXPECT_TRUE(store.stored->daily.empty());
    EXPECT_NE(g.stage.x(g.clips.minHearts.clip), 0) << "no heart gate speaks of it";
    EXPECT_EQ(g.stage.currentFrame(g.clips.go.level[11]), kStatusLocked);

    // Back among the 54, the score screen is theirs again.
    p.click(g.clips.score.menu_btn);
    run.settle();
    run.clickLevelButton(5);
    run.playLine(run.shortest(5));
    EXPECT_TRUE(hand.clickable(g.clips.score.nextLevel_btn));
    EXPECT_EQ(g.stage.text(g.clips.score.level_txt), "5");
}

TEST_F(OutsideLevelTest, TheBestRatingIsKept) {
    start(sharedLevel(proofOf(kCode)));
    // Par 3, threshold 5: two, three, four and five moves earn 3, 2, 2 and 1 hearts.
    const struct { int moves, kept; } wins[] = {{4, 2}, {5, 2}, {2, 3}, {5, 3}};
    for (const auto& w : wins) {
        g.level.moves = w.moves;
        g.unlockLevel();
        EXPECT_EQ(g.savegame.shared.at(kCode), w.kept) << w.moves << " moves";
        EXPECT_EQ(store.stored->shared.at(kCode), w.kept);
    }
    EXPECT_EQ(g.savegame.stats, atTheFirstGate().stats);

    // A reset of the 54 levels' progress keeps it.
    g.resetProgress();
    EXPECT_EQ(g.savegame.stats, firstRunProgress().stats);
    EXPECT_EQ(g.savegame.shared.at(kCode), 3);
}

TEST_F(OutsideLevelTest, ARestartSetsTheSameBoardAgain) {
    const ProvenLevel proof = proofOf(kCode);
    start(sharedLevel(proof));
    const Drop first = proof.solution.drops.front();
    p.drop(g.contentCell(first.from), first.to);
    p.frames(20);
    EXPECT_EQ(g.level.moves, 1);
    p.click(g.clips.restart_btn);  // the in-level menu
    run.settle();
    p.click(g.clips.subMenu.restartLevel_btn);
    run.settle();
    EXPECT_TRUE(g.playingOutside());
    EXPECT_EQ(g.level.moves, 0);
    for (int c : kPlayableCells) EXPECT_EQ(g.board.contentCell[c], proof.layout.cell[c]) << c;
}

TEST_F(OutsideLevelTest, AHintSetsTheBoardOneDropFromAWin) {
    // A level whose shortest win is four drops: its hint is the line but its last drop.
    const LevelLayout& level53 = levelLayout(53);
    const ProvenLevel proof = proveSharedLevel({level53.cell, level53.orient});
    ASSERT_GE(proof.solution.shortest, 2);
    start(sharedLevel(proof));
    const int hints = g.savegame.hints;
    p.click(g.clips.hints_btn);
    run.settle();
    EXPECT_EQ(g.savegame.hints, hints - 1);
    EXPECT_EQ(shortestFromHere().size(), 1u);
    run.playLine(shortestFromHere());
    EXPECT_TRUE(scoreUp());
    EXPECT_EQ(g.savegame.stats, atTheFirstGate().stats);
}

TEST_F(OutsideLevelTest, ALevelFilesHintIsTheOneGiven) {
    const LevelLayout& level20 = levelLayout(20);
    const ProvenLevel proof = proveSharedLevel({level20.cell, level20.orient});
    start(sharedLevel(proof, *hintLayout(20)));
    p.click(g.clips.hints_btn);
    run.settle();
    for (int c : kPlayableCells) EXPECT_EQ(g.board.contentCell[c], hintLayout(20)->cell[c]) << c;
}

// A level won in one drop from its start has no hint to give: its hint would be the start
// itself. After a drop that decides nothing the button says so, and neither the board nor the
// stock of hints changes.
TEST_F(OutsideLevelTest, AHintOnALevelOneDropFromAWinSaysSoAndSpendsNothing) {
    const LevelLayout& level2 = levelLayout(2);
    const struct {
        const char* name;
        ProvenLevel proof;
    } cases[] = {
        {"3G89X8Y", proofOf("3G89X8Y")},
        {"H8GWQZW", proofOf("H8GWQZW")},
        {"Q3Q9F0W", proofOf("Q3Q9F0W")},
        {"level 2 shared", proveSharedLevel({level2.cell, level2.orient})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.proof.solution.shortest, 1);
        start(sharedLevel(c.proof));
        const int hints = g.savegame.hints;
        // The press at the start, and after a drop that leaves the level open.
        const Cells& at = c.proof.layout.cell;
        std::optional<Drop> open;
        for (const Drop& d : legalDrops(at)) {
            if (judge(afterDrop(at, d), c.proof.layout.orient) == Verdict::Open) open = d;
        }
        ASSERT_TRUE(open);
        p.click(g.clips.hints_btn);
        run.settle();
        run.playDrops({*open});
        const GearBoard before = g.board;
        p.click(g.clips.hints_btn);
        p.frames(2);
        EXPECT_EQ(g.savegame.hints, hints);
        EXPECT_EQ(g.stage.text(g.clips.hints_txt), std::to_string(hints));
        EXPECT_EQ(g.board.contentCell, before.contentCell);
        EXPECT_FALSE(g.level.hintsUsed);
        EXPECT_EQ(g.stage.text(g.clips.saveNotice_txt), "No hint here: one drop wins this level");
        EXPECT_EQ(g.stage.x(g.clips.saveNotice_txt), timeline::kNoticeX);
    }
}

// A try of the editor's board has a hint of its own, with hints left or none: the player's
// stock is neither lowered in memory nor written when the game next saves.
TEST(OutsideLevelTrial, ATryOfTheEditorsBoardHasAHintOfItsOwn) {
    const LevelLayout& level53 = levelLayout(53);
    const ProvenLevel proof = proveSharedLevel({level53.cell, level53.orient});
    for (int hints : {3, 0}) {
        SCOPED_TRACE(hints);
        Progress held = firstRunProgress();
        held.hints = hints;
        MemoryStore store(held);
        GameRoot g(&store);
        Player p(g);
        GameRun run(g, p);
        g.startUp();
        p.frames(2);
        g.playOutside(trialLevel(proof));
        run.settle();
        p.click(g.clips.hints_btn);
        run.settle();
        EXPECT_TRUE(g.level.hintsUsed) << "the trial's own hint was taken";
        EXPECT_NE(g.stage.x(g.clips.purchase.clip), 0) << "no out-of-hints panel";
        EXPECT_EQ(g.savegame.hints, hints);
        EXPECT_EQ(g.stage.text(g.clips.hints_txt), std::to_string(hints));
        Cells cells = emptyCells();
        for (int c : kPlayableCells) cells[c] = g.board.contentCell[c];
        const std::vector<Drop> line = solve(cells, g.level.orient).drops;
        EXPECT_EQ(line.size(), 1u);
        run.playLine(line);
        g.handleDeactivate();
        ASSERT_TRUE(store.stored);
        EXPECT_EQ(store.stored->hints, hints);
    }
}

TEST_F(OutsideLevelTest, ATryOfTheEditorsBoardKeepsNothing) {
    const ProvenLevel proof = proofOf(kCode);
    start(trialLevel(proof));
    run.playLine(proof.solution.drops);
    ASSERT_TRUE(scoreUp());
    EXPECT_TRUE(g.savegame.shared.empty());
    EXPECT_TRUE(g.savegame.daily.empty());
    EXPECT_EQ(g.savegame.stats, atTheFirstGate().stats);
}

TEST(OutsideLevelAtStart, TheCommandLinesLevelIsOnTheBoardOnceTheGameStarts) {
    MemoryStore store;
    GameRoot g(&store);
    g.playAtStart(sharedLevel(proofOf(kCode)));
    g.startUp();
    g.stage.advanceFrames(40);
    EXPECT_TRUE(g.playingOutside());
    EXPECT_NE(g.stage.x(g.clips.mainMenu.clip), 0);
    EXPECT_EQ(g.stage.text(g.clips.level_txt), kCode);
    EXPECT_TRUE(g.stage.listening(Event::Tick, g.stage.root(), handlers::update));
}

}  // namespace
}  // namespace gt
