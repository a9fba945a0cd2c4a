// Recording a finished level: ratings, heart gates and the catch-up, the level buttons, and
// when the progress reaches the store.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/timeline.h"
#include "game/game_root.h"
#include "services/memory_store.h"

namespace gt {
namespace {

// Tests the progress rules without playing: a test sets statuses and the finished level's numbers
// by hand, calls unlockLevel() and looks at the result. Status 1 is locked, 2 is open and 3 to 5
// are one to three hearts; a level button shows the frame of the same number. The in-memory store
// counts flushes and can be made to fail, which shows when progress is written. Panels and notices
// appear through stage timers, so their tests advance the clock first.
class Progression : public ::testing::Test {
  protected:
    Progression() : g(&store) { g.openStore(); }

    // Statuses for levels 1..n; the rest stay as they are.
    void statuses(std::initializer_list<int> s) {
        int level = 1;
        for (int v : s) g.status(level++) = v;
    }
    // Finishes level `level` with `moves` moves at par 4 (threshold 6).
    void finish(int level, int moves) {
        g.level.levelNumber = level;
        g.level.two = 4;
        // Three moves, one under `two`, earn three hearts; otherwise fewer than `one` earn two,
        // and the rest one. So 5 moves give two hearts on an ordinary level but one on level 54.
        g.level.one = level == 54 ? 5 : 6;
        g.level.moves = moves;
        g.unlockLevel();
        g.jumpToLevels();  // as the win sequence does, in the same handler
    }
    int buttonFrame(int level) { return g.stage.currentFrame(g.clips.go.level[level]); }
    bool answers(int level) {
        return g.stage.listening(Event::Click, g.clips.go.level[level],
                                 handlers::levelEntry(level));
    }
    // All levels 1..9 finished with `hearts` hearts, 10 open.
    void firstNine(int hearts) {
        // firstNine(2) gives nine levels status 4, which is 18 hearts.
        for (int l = 1; l <= 9; ++l) g.status(l) = 2 + hearts;
        g.status(10) = 2;
    }

    // Declared before the game, which keeps a pointer to it and so must be destroyed first.
    MemoryStore store;
    GameRoot g;
};

TEST_F(Progression, FirstRun) {
    EXPECT_EQ(g.savegame, firstRunProgress());
    EXPECT_EQ(g.stage.text(g.clips.hints_txt), "3");
    EXPECT_EQ(store.flushes, 0) << "first-run values are not written until a write point";
    g.levelStatus();
    g.addListeners();
    EXPECT_EQ(buttonFrame(1), 2);
    for (int l = 2; l <= 54; ++l) {
        EXPECT_EQ(buttonFrame(l), 1) << l;
        EXPECT_FALSE(answers(l)) << l;
    }
    EXPECT_EQ(g.hearts(), 0);
}

TEST_F(Progression, RatingIsRecordedAndOnlyEverRises) {
    struct Case {
        int before, moves, after;
    };
    const Case cases[] = {
        {2, 3, 5}, {2, 4, 4}, {2, 5, 4}, {2, 6, 3},  // par 4, threshold 6
        {5, 6, 5}, {5, 4, 5},                        // three hearts stay
        {3, 3, 5}, {3, 5, 4}, {4, 6, 4}, {2, 2, 2},  // fewer moves than a shortest win: no rating
    };
    for (const Case& c : cases) {
        // Both statuses are set afresh for each row, so no row leans on the one before and level 6
        // has to open every time.
        g.status(5) = c.before;
        g.status(6) = 1;
        finish(5, c.moves);
        // For {3, 5, 4}, 5 moves are under the threshold of 6 and earn two hearts, so status 3
        // rises to 4. For {4, 6, 4}, 6 moves are worth only status 3, so the 4 stays.
        EXPECT_EQ(g.status(5), c.after) << c.before << " after " << c.moves << " moves";
        EXPECT_EQ(g.status(6), 2) << "the next level opens after any win";
        EXPECT_EQ(buttonFrame(5), c.after);
        EXPECT_TRUE(answers(6));
    }
}

TEST_F(Progression, TheFinaleRatesOnItsOwnThresholdAndOpensNothing) {
    for (auto [moves, status] : {std::pair{3, 5}, {4, 4}, {5, 3}, {6, 3}}) {
        g.status(54) = 2;
        finish(54, moves);
        EXPECT_EQ(g.status(54), status) << moves;
    }
    EXPECT_EQ(g.status(0), 2);
}

TEST_F(Progression, AClosedGateShowsTheMinHeartsPanelAboveTheScoreScreen) {
    firstNine(2);   // 18 hearts
    finish(10, 6);  // one heart: 19 in all
    EXPECT_EQ(g.status(10), 3);
    EXPECT_EQ(g.status(11), 1);
    EXPECT_FALSE(answers(11));
    EXPECT_EQ(g.stage.currentFrame(g.clips.minHearts.min_mc), 1);
    EXPECT_NE(g.stage.x(g.clips.minHearts.clip), 0) << "the panel waits for its 0 ms timer";
    // Advancing by zero runs the timers already due without moving the clock.
    g.stage.advanceMs(0);
    EXPECT_EQ(g.stage.x(g.clips.minHearts.clip), 0);
    EXPECT_GT(g.stage.depth(g.clips.minHearts.clip), g.stage.depth(g.clips.score.clip));

    // Three hearts on level 3, which had two, bring the total to 20: the catch-up opens 11.
    finish(3, 3);
    EXPECT_EQ(g.hearts(), 20);
    EXPECT_EQ(g.status(11), 2);
    EXPECT_EQ(buttonFrame(11), 2);
    EXPECT_TRUE(answers(11));
    // Winning level 3 also reaches for level 4; opening it again would cut its status from 4 to 2
    // and lose its hearts.
    EXPECT_EQ(g.status(4), 4) << "already open, untouched";
}

TEST_F(Progression, GatesOpenAtTheirNeed) {
    struct Case {
        int gate, hearts, frame;
        bool opens;
    };
    // A gate needs twice its own number in hearts. Gates 10, 20 and 50 are tried at the need and
    // one short of it, gates 30 and 40 only one short. The panel frame is the gate divided by 10.
    const Case cases[] = {
        {10, 20, 1, true},  {10, 19, 1, false}, {20, 40, 2, true},  {20, 39, 2, false},
        {30, 59, 3, false}, {40, 79, 4, false}, {50, 100, 5, true}, {50, 99, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gate);
        // Each row gets its own store and game, so no hearts, timers or shown panel carry over.
        MemoryStore s;
        GameRoot r(&s);
        r.openStore();
        // Levels before the gate hold the hearts, three at most per level; the gate is finished
        // with one heart.
        int left = c.hearts - 1;
        for (int l = 1; l < c.gate; ++l) {
            // At gate 10 with 19 hearts, 18 are left to place: levels 1 to 6 take three each and 7
            // to 9 stay open with none.
            const int h = std::min(3, left);
            r.status(l) = 2 + h;
            left -= h;
        }
        // Fails if the levels before the gate cannot hold the row's hearts, which would make its
        // total wrong.
        ASSERT_EQ(left, 0);
        r.status(c.gate) = 2;
        r.level.levelNumber = c.gate;
        r.level.two = 4;
        r.level.one = 6;
        r.level.moves = 6;
        r.unlockLevel();
        r.stage.advanceMs(0);
        EXPECT_EQ(r.hearts(), c.hearts);
        EXPECT_EQ(r.status(c.gate + 1), c.opens ? 2 : 1);
        EXPECT_EQ(r.stage.x(r.clips.minHearts.clip) == 0, !c.opens);
        if (!c.opens) {
            EXPECT_EQ(r.stage.currentFrame(r.clips.minHearts.min_mc), c.frame);
        }
    }
}

TEST_F(Progression, TheStoreIsWrittenWhenALevelIsFinishedAndWhatItOpenedToo) {
    finish(1, 1);  // par 4 needs 3 moves for a rating; 1 move rates nothing
    ASSERT_GE(store.flushes, 1);
    // The flush must come after the next level is opened, or a restart would find it locked.
    EXPECT_EQ(store.lastFlushed->stats[2], 2) << "the opened level is on disk";

    // What a new run reads back.
    GameRoot next(&store);
    next.openStore();
    EXPECT_EQ(next.status(2), 2);
}

TEST_F(Progression, QuittingWritesWhatHappenedSinceTheLastCompletion) {
    // Changed in memory only; no level is finished here, so quitting is what writes it.
    g.savegame.hints = 1;
    const int before = store.flushes;
    g.handleQuit();
    EXPECT_EQ(store.flushes, before + 1);
    EXPECT_EQ(store.lastFlushed->hints, 1);
}

TEST_F(Progression, ASaveThatFailsIsToldOnceAndTriedAgainAtEverySavePoint) {
    const ClipId notice = g.clips.saveNotice_txt;
    store.failFlushes = true;
    finish(1, 3);
    // The notice, like the gate panel, is looked for only after the clock has moved.
    g.stage.advanceMs(1);
    EXPECT_EQ(g.stage.x(notice), timeline::kNoticeX) << "the player is told";
    EXPECT_GT(g.stage.depth(notice), g.stage.depth(g.clips.score.clip)) << "over the score";
    EXPECT_EQ(g.stage.text(notice), "Progress can't be saved: No space left on device");
    EXPECT_EQ(g.status(2), kStatusOpen) << "play goes on: the level opened all the same";
    g.stage.advanceMs(6000);
    EXPECT_EQ(g.stage.x(notice), timeline::kPanelParkedX) << "and the notice goes";

    const int tries = store.flushes;
    finish(2, 3);
    // The counter goes up on failed tries too, as flushing still fails at this point.
    EXPECT_GT(store.flushes, tries) << "every save point tries again";
    EXPECT_EQ(g.stage.x(notice), timeline::kPanelParkedX) << "told once a run, not at every try";

    store.failFlushes = false;
    // With saving working again, one write at quitting has to carry everything from both failed
    // saves.
    g.handleQuit();
    ASSERT_TRUE(store.stored);
    EXPECT_EQ(store.stored->stats[1], kStatusThreeHearts) << "nothing was lost meanwhile";
    // Level 3 was opened by finishing level 2 while saves were failing.
    EXPECT_EQ(store.stored->stats[3], kStatusOpen);
}

TEST_F(Progression, ButtonsFollowTheStatuses) {
    // One level in each possible status, so every button frame is seen once.
    statuses({5, 4, 3, 2, 1});
    g.levelStatus();
    g.addListeners();
    for (auto [level, frame] : {std::pair{1, 5}, {2, 4}, {3, 3}, {4, 2}, {5, 1}}) {
        EXPECT_EQ(buttonFrame(level), frame);
        if (level > 1) {
            EXPECT_EQ(answers(level), frame > 1) << level;
        }
    }
    g.removeListeners();
    for (int l = 2; l <= 5; ++l) EXPECT_FALSE(answers(l)) << l;
}

TEST_F(Progression, AResetLocksEverythingButLevelOneAndKeepsTheHints) {
    statuses({5, 5, 4, 3, 2});
    g.savegame.hints = 1;
    // Level 1 gets its listener by hand, so the check after the reset shows that its button still
    // answers.
    g.stage.listen(Event::Click, g.clips.go.level[1], handlers::levelEntry(1),
                   [](const InputEvent&) {});
    // Gives the open levels listeners, so the reset has something to take away.
    g.addListeners();
    const int flushes = store.flushes;
    g.resetProgress();
    EXPECT_EQ(g.hearts(), 0);
    EXPECT_EQ(g.savegame.hints, 1);
    EXPECT_EQ(g.savegame.stats, firstRunProgress().stats);
    // The reset changes progress in memory and leaves the writing to a later save point.
    EXPECT_EQ(store.flushes, flushes);
    EXPECT_TRUE(answers(1));
    EXPECT_EQ(buttonFrame(1), 2);
    for (int l = 2; l <= 54; ++l) {
        EXPECT_FALSE(answers(l)) << l;
        EXPECT_EQ(buttonFrame(l), 1) << l;
    }
}

// The level and status of each win not saved yet; when each was won is the clock's.
std::vector<std::pair<int, int>> unsaved(const Progress& p) {
    std::vector<std::pair<int, int>> out;
    for (const StatusRaise& r : p.unsaved) out.emplace_back(r.level, r.status);
    return out;
}

// A win and a reset reach the store as events: the win with what it opened, until a save takes
// them; the reset counted, taking the wins not saved yet with it.
TEST_F(Progression, WinsAndResetsAreRecordedAsEventsForTheStore) {
    store.failFlushes = true;
    finish(1, 3);
    EXPECT_EQ(unsaved(g.savegame),
              (std::vector<std::pair<int, int>>{{1, kStatusThreeHearts}, {2, kStatusOpen}}));
    EXPECT_EQ(store.lastFlushed->unsaved, g.savegame.unsaved) << "each try carries them";
    EXPECT_GT(g.savegame.unsaved[0].at, 0) << "stamped with the time it was won";
    g.resetProgress();
    EXPECT_EQ(g.savegame.resets, 1);
    EXPECT_GT(g.savegame.resetAt, 0);
    EXPECT_TRUE(g.savegame.unsaved.empty()) << "the reset came after them";
    g.resetProgress();
    EXPECT_EQ(g.savegame.resets, 2);

    finish(1, 4);
    EXPECT_EQ(unsaved(g.savegame), (std::vector<std::pair<int, int>>{{1, 4}, {2, kStatusOpen}}));
    finish(1, 6);  // replayed, one heart: the better status stays, and is still a win to save
    EXPECT_EQ(unsaved(g.savegame), (std::vector<std::pair<int, int>>{
                                       {1, 4}, {2, kStatusOpen}, {1, 4}, {2, kStatusOpen}}));
    store.failFlushes = false;
    g.handleQuit();
    EXPECT_TRUE(g.savegame.unsaved.empty()) << "saved";
    EXPECT_EQ(store.stored->resets, 2);
    EXPECT_EQ(store.stored->stats[1], 4);
}

// Closing during the win's sequence of a gate short of hearts: the win is recorded then, and
// the panel still waits for the score screen, which records nothing again.
TEST_F(Progression, AWinRecordedAsTheProgramClosesIsNotRecordedAgainAtTheScore) {
    firstNine(2);
    g.level.levelNumber = 10;
    g.level.two = 4;
    g.level.one = 6;
    g.level.moves = 6;
    g.level.orient = true;
    g.level.greenSmall_mcrotate = 1;  // won, the sequence under way
    g.stage.gotoAndPlay(g.clips.animation_mc, timeline::kSceneWin);
    g.stage.advanceFrames(100);
    EXPECT_FALSE(g.winPending()) << "no level in play: no sequence runs to its score";
    g.registerUpdate();
    ASSERT_TRUE(g.winPending());
    const int flushes = store.flushes;
    g.handleQuit();
    ASSERT_TRUE(store.stored);
    EXPECT_EQ(store.stored->stats[10], 3);
    EXPECT_EQ(store.flushes, flushes + 1) << "one save: the win, nothing opened";
    EXPECT_FALSE(g.winPending());
    g.stage.advanceMs(0);
    EXPECT_NE(g.stage.x(g.clips.minHearts.clip), 0) << "no panel over the running sequence";

    // The program went on (a tab shown again): the score screen as ever, and no second count.
    g.unlockLevel();
    g.jumpToLevels();
    g.stage.gotoAndPlay(g.clips.animation_mc, timeline::kSceneRest);  // as the sequence ends
    g.unregisterUpdate();
    EXPECT_EQ(store.flushes, flushes + 1);
    EXPECT_EQ(g.hearts(), 19);
    EXPECT_EQ(g.stage.currentFrame(g.clips.minHearts.min_mc), 1);
    g.stage.advanceMs(0);
    EXPECT_EQ(g.stage.x(g.clips.minHearts.clip), 0);
    EXPECT_GT(g.stage.depth(g.clips.minHearts.clip), g.stage.depth(g.clips.score.clip));
    EXPECT_EQ(buttonFrame(10), 3);
    // A later quit on the score screen saves as any quit does, and records no win.
    g.handleQuit();
    EXPECT_EQ(store.stored->stats[10], 3);
}

// The store gives way while another copy saves: the save is tried again a second later, and
// the player is told once.
TEST_F(Progression, ASaveThatGivesWayIsTriedAgainOnALaterFrame) {
    struct BusyStore : MemoryStore {
        int busyFor = 2;
        bool busyNow = false;
        bool flush(const Progress& p) override {
            busyNow = busyFor > 0;
            if (busyNow) {
                --busyFor;
                ++flushes;
                return false;
            }
            return MemoryStore::flush(p);
        }
        bool busy() const override { return busyNow; }
        std::string failure() const override { return "another copy of the game is saving"; }
    } busy;
    GameRoot game(&busy);
    game.openStore();
    game.level.levelNumber = 1;
    game.level.two = 4;
    game.level.one = 6;
    game.level.moves = 3;
    game.unlockLevel();
    EXPECT_FALSE(busy.stored) << "both saves of the win gave way";
    const int tries = busy.flushes;
    game.stage.advanceMs(999);
    EXPECT_EQ(busy.flushes, tries) << "one retry armed, not one per failure";
    game.stage.advanceMs(2);
    ASSERT_TRUE(busy.stored);
    EXPECT_EQ(busy.stored->stats[1], kStatusThreeHearts);
    EXPECT_EQ(busy.stored->stats[2], kStatusOpen);
    EXPECT_EQ(game.stage.text(game.clips.saveNotice_txt),
              "Progress can't be saved: another copy of the game is saving");
    const int saved = busy.flushes;
    game.stage.advanceMs(5000);
    EXPECT_EQ(busy.flushes, saved) << "nothing more to try once saved";
}

// A store shared with another writer (the browser's other tabs), whose news the test sets.
struct SharedMemoryStore : MemoryStore {
    std::optional<Progress> changedOutside(const Progress& mine) override {
        asked = mine;
        return std::exchange(news, std::nullopt);
    }
    std::optional<Progress> news;
    std::optional<Progress> asked;
};

// What another tab saved is taken in as it comes: the buttons, their handlers and the counts
// follow it, a win there opens here, a reset there locks here.
TEST(ProgressFromOutside, AnotherWritersRecordIsTakenInWithTheButtons) {
    SharedMemoryStore store;
    GameRoot g(&store);
    g.startUp();
    const auto answers = [&](int level) {
        return g.stage.listening(Event::Click, g.clips.go.level[level],
                                 handlers::levelEntry(level));
    };
    Progress won = firstRunProgress();
    won.stats[1] = won.stats[2] = won.stats[3] = 5;
    won.stats[4] = kStatusOpen;
    won.hints = 1;
    won.daily["2025-03-14"] = 3;

    g.storeChangedOutside();  // no news: nothing moves
    ASSERT_TRUE(store.asked);
    EXPECT_EQ(g.savegame, firstRunProgress());

    store.news = won;
    g.storeChangedOutside();
    EXPECT_EQ(g.savegame, won);
    for (int level : {2, 3, 4}) EXPECT_TRUE(answers(level)) << level;
    EXPECT_FALSE(answers(5));
    EXPECT_EQ(g.stage.currentFrame(g.clips.go.level[3]), 5);
    EXPECT_EQ(g.stage.currentFrame(g.clips.go.level[4]), 2);
    EXPECT_EQ(g.stage.text(g.clips.hints_txt), "1");
    EXPECT_EQ(g.stage.text(g.clips.go.hearts_txt), "9");

    Progress reset = won;
    reset.stats = firstRunProgress().stats;
    store.news = reset;
    g.storeChangedOutside();
    for (int level : {2, 3, 4}) EXPECT_FALSE(answers(level)) << level;
    EXPECT_EQ(g.stage.currentFrame(g.clips.go.level[3]), 1);
    EXPECT_EQ(g.stage.text(g.clips.go.hearts_txt), "0");
}

}  // namespace
}  // namespace gt
