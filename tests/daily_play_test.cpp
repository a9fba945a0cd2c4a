// The daily puzzle in the game: the main menu's button with the date, the streak and today's
// hearts; the day's level, the same on every run for that date; its best rating kept by date,
// apart from the 54 levels, and still there after a restart; the result shared from the score
// screen as text.
#include <gtest/gtest.h>

#include <string>

#include "content/daily.h"
#include "core/levels/share_code.h"
#include "core/rules/daily_share.h"
#include "core/rules/daily_streak.h"
#include "game/game_root.h"
#include "services/memory_store.h"
#include "tests/support/player.h"
#include "tests/support/run.h"

namespace gt {
namespace {

// Checks the daily puzzle from the streak rule up to a whole game driven by simulated clicks. The
// first test calls the streak function directly on hand-written results; the others build a game
// on a memory store and a date the test owns, start it up, then read the menu button or click
// through to the level. Results pass from one game to the next only through the store, so a second
// game on the same store stands for a restart. A game must be started up before its button is read
// or clicked.
constexpr CalendarDate kFriday{2025, 3, 14};

// A game on a store, on a calendar the test turns.
struct DailyGame {
    explicit DailyGame(MemoryStore& store, const CalendarDate& day, bool withClipboard = true)
        : date(day), clipboard(withClipboard) {
        Services s;
        s.store = &store;
        s.today = [this] { return date; };
        if (clipboard) s.copyText = [this](std::string_view t) { copied.emplace_back(t); };
        g.emplace(s);
        p.emplace(*g);
        run.emplace(*g, *p);
    }
    GameRoot& game() { return *g; }
    std::string button() const { return g->stage.text(g->clips.mainMenu.daily_btn); }
    void winTheDaily(int extraMoves = 0) {
        p->click(g->clips.mainMenu.daily_btn);
        run->settle();
        ASSERT_TRUE(g->playingOutside());
        const LevelLayout& l = g->outside.layout;
        // A tile moved away and back first costs two moves; one that moves it on and into the
        // cell it came from does the same, so only even numbers are asked for.
        std::vector<Drop> line;
        for (int k = 0; k < extraMoves / 2; ++k) {
            const Drop out = detour(l);
            line.push_back(out);
            line.push_back({out.piece, out.to, out.from});
        }
        const std::vector<Drop> win = solve(l.cell, l.orient).drops;
        line.insert(line.end(), win.begin(), win.end());
        run->playLine(line);
    }
    // A drop from the start that decides nothing, to be taken back at once.
    static Drop detour(const LevelLayout& l) {
        for (const Drop& d : legalDrops(l.cell)) {
            if (judge(afterDrop(l.cell, d), l.orient) == Verdict::Open) return d;
        }
        return {};
    }

    CalendarDate date;
    bool clipboard;
    std::vector<std::string> copied;
    std::optional<GameRoot> g;
    std::optional<Player> p;
    std::optional<GameRun> run;
};

TEST(DailyStreak, CountsTheDaysWonInARowUpToToday) {
    using Results = std::map<std::string, int>;
    const struct {
        const char* name;
        Results daily;
        CalendarDate today;
        int streak;
    } cases[] = {
        {"nothing won", {}, kFriday, 0},
        {"today only", {{"2025-03-14", 1}}, kFriday, 1},
        {"three days to today",
         {{"2025-03-12", 3}, {"2025-03-13", 2}, {"2025-03-14", 1}},
         kFriday,
         3},
        {"today still to play", {{"2025-03-12", 3}, {"2025-03-13", 2}}, kFriday, 2},
        {"yesterday missed", {{"2025-03-11", 3}, {"2025-03-12", 3}}, kFriday, 0},
        {"a gap further back",
         {{"2025-03-10", 3}, {"2025-03-12", 3}, {"2025-03-13", 3}},
         kFriday,
         2},
        {"across a leap day",
         {{"2024-02-28", 1}, {"2024-02-29", 1}, {"2024-03-01", 1}},
         {2024, 3, 1},
         3},
        {"across a year's end", {{"2024-12-31", 2}, {"2025-01-01", 2}}, {2025, 1, 1}, 2},
        {"days to come do not count", {{"2025-03-15", 3}}, kFriday, 0},
        {"a name that is no date", {{"2025-03-13", 3}, {"yesterday", 3}}, kFriday, 1},
    };
    // The count runs back from today, or from yesterday while today has no result. With the 10th,
    // 12th and 13th won and today the 14th, it takes the 13th and 12th and stops at the missing
    // 11th, giving 2.
    for (const auto& c : cases) EXPECT_EQ(dailyStreak(c.daily, c.today), c.streak) << c.name;
}

TEST(DailyButton, ShowsTheDateTheStreakAndTodaysHearts) {
    MemoryStore store;
    Progress p = firstRunProgress();
    p.daily = {{"2025-03-12", 3}, {"2025-03-13", 2}};
    store.stored = p;
    DailyGame day(store, kFriday);
    day.game().startUp();
    // The lines are date, streak and today's hearts: the 12th and 13th make 2, and the 14th has no
    // result yet, so 0.
    EXPECT_EQ(day.button(), "Fri 14 Mar\n2\n0");
    Gestures hand(day.game());
    EXPECT_TRUE(hand.clickable(day.game().clips.mainMenu.daily_btn));
    // The four spinning buttons are where they were, and the daily button hides none of them.
    for (ClipId b :
         {day.game().clips.mainMenu.play_btn, day.game().clips.mainMenu.options_btn,
          day.game().clips.mainMenu.twitter_btn, day.game().clips.mainMenu.facebook_btn}) {
        EXPECT_TRUE(hand.clickable(b)) << day.game().stage.name(b);
        EXPECT_FALSE(day.game().stage.overlaps(b, day.game().clips.mainMenu.daily_btn))
            << day.game().stage.name(b);
    }
}

TEST(DailyButton, TheSameDateGivesTheSameLevelOnEveryRun) {
    std::optional<LevelLayout> first;
    for (int runs = 0; runs < 2; ++runs) {
        // A new store and game on each pass leave the date as the only thing the two runs share.
        MemoryStore store;
        DailyGame day(store, kFriday);
        day.game().startUp();
        day.p->click(day.game().clips.mainMenu.daily_btn);
        day.run->settle();
        ASSERT_TRUE(day.game().playingOutside());
        const GameRoot& g = day.game();
        EXPECT_EQ(g.outside.origin, OutsideLevel::Origin::Daily);
        EXPECT_EQ(g.outside.key, "2025-03-14");
        const LevelLayout made = dailyPuzzle(kFriday).proof.layout;
        EXPECT_EQ(g.outside.layout.cell, made.cell);
        EXPECT_EQ(g.level.two, made.two);
        for (int c : kPlayableCells) EXPECT_EQ(g.board.contentCell[c], made.cell[c]) << c;
        if (first) {
            EXPECT_EQ(g.outside.layout.cell, first->cell);
            EXPECT_EQ(g.outside.layout.orient, first->orient);
        }
        first = g.outside.layout;
    }
}

TEST(DailyButton, ADaysResultSurvivesARestart) {
    MemoryStore store;
    store.stored = firstRunProgress();
    {
        DailyGame day(store, kFriday);
        day.game().startUp();
        day.winTheDaily();
        EXPECT_EQ(day.game().stage.text(day.game().clips.score.level_txt), "Daily 14 Mar");
        // The store is declared outside this block, so it still holds the save once the game is
        // gone.
        day.game().handleQuit();
    }
    ASSERT_TRUE(store.stored);
    EXPECT_EQ(store.stored->daily, (std::map<std::string, int>{{"2025-03-14", 3}}));
    // A daily win must touch only the daily map, leaving the stats as on a first run.
    EXPECT_EQ(store.stored->stats, firstRunProgress().stats) << "no level of the 54 opened";
    EXPECT_TRUE(store.stored->shared.empty());

    DailyGame again(store, kFriday);
    again.game().startUp();
    EXPECT_EQ(again.game().savegame.daily.at("2025-03-14"), 3);
    EXPECT_EQ(again.button(), "Fri 14 Mar\n1\n3");

    // The next day the streak goes on, and that day's puzzle is another.
    DailyGame tomorrow(store, {2025, 3, 15});
    tomorrow.game().startUp();
    // The 14th alone carries the streak, as the 15th is unplayed: streak 1, hearts 0.
    EXPECT_EQ(tomorrow.button(), "Sat 15 Mar\n1\n0");
    tomorrow.winTheDaily();
    EXPECT_EQ(store.stored->daily.size(), 2u);
    EXPECT_NE(tomorrow.game().outside.layout.cell, dailyPuzzle(kFriday).proof.layout.cell);
}

// What a player pastes: the day, the hearts, the moves against the par, the code to play the
// same board, and the streak with this day in it.
TEST(DailyShare, TheScoreScreenCopiesTheDaysResultAsText) {
    const struct {
        const char* name;
        int extraMoves;
        std::map<std::string, int> before;
        int hearts, streak;
    } cases[] = {
        {"at par, a first day", 0, {}, 3, 1},
        {"two over par, on a streak", 2, {{"2025-03-12", 3}, {"2025-03-13", 1}}, 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryStore store;
        Progress p = firstRunProgress();
        p.daily = c.before;
        store.stored = p;
        DailyGame day(store, kFriday);
        day.game().startUp();
        day.winTheDaily(c.extraMoves);
        GameRoot& g = day.game();
        Gestures hand(g);
        ASSERT_TRUE(hand.clickable(g.clips.score.share_btn));
        EXPECT_TRUE(hand.clickable(g.clips.score.restartLevel_btn));
        EXPECT_FALSE(g.stage.overlaps(g.clips.score.share_btn, g.clips.score.restartLevel_btn));
        EXPECT_TRUE(day.copied.empty()) << "nothing copied before the press";
        day.p->click(g.clips.score.share_btn);
        ASSERT_EQ(day.copied.size(), 1u);
        const DailyPuzzle made = dailyPuzzle(kFriday);
        const int par = made.proof.layout.two;
        const std::string moves = std::to_string(par - 1 + c.extraMoves);
        const std::string hearts = c.hearts == 3 ? "\u2665\u2665\u2665" : "\u2665\u2665\u2661";
        EXPECT_EQ(day.copied[0], "Geartrain daily, Fri 14 Mar 2025\n" + hearts + " " + moves +
                                     " moves, par " + std::to_string(par) + "\nCode " + made.code +
                                     "\nStreak: " + std::to_string(c.streak) +
                                     (c.streak == 1 ? " day\n" : " days\n"));
        EXPECT_EQ(g.stage.currentFrame(g.clips.score.share_btn), 2) << "it says it is copied";
        // The code in the text opens the day's board.
        const OpenedCode opened = openShareCode(made.code);
        ASSERT_TRUE(opened.ok());
        EXPECT_EQ(opened.proof->layout.cell, g.outside.layout.cell);
    }
}

TEST(DailyShare, OnlyADailysScoreScreenOffersIt) {
    MemoryStore store;
    store.stored = firstRunProgress();
    DailyGame day(store, kFriday);
    GameRoot& g = day.game();
    g.startUp();
    day.winTheDaily();
    Gestures hand(g);
    ASSERT_TRUE(hand.clickable(g.clips.score.share_btn));
    // Played again and won, the button reads Share again, not the last press's Copied.
    day.p->click(g.clips.score.share_btn);
    day.p->click(g.clips.score.restartLevel_btn);
    day.run->settle();
    const LevelLayout& l = g.outside.layout;
    day.run->playLine(solve(l.cell, l.orient).drops);
    EXPECT_EQ(g.stage.currentFrame(g.clips.score.share_btn), 1);
    // Back to the levels, then a shared code's level, won: no Share.
    day.p->click(g.clips.score.menu_btn);
    day.run->settle();
    ASSERT_NE(g.stage.x(g.clips.score.clip), 0);
    const OpenedCode opened = openShareCode("CCTHVNG");
    ASSERT_TRUE(opened.ok());
    g.playOutside(sharedLevel(*opened.proof));
    day.run->settle();
    day.run->playLine(solve(g.outside.layout.cell, g.outside.layout.orient).drops);
    EXPECT_FALSE(hand.clickable(g.clips.score.share_btn));
    day.p->click(g.clips.score.share_btn);
    EXPECT_EQ(day.copied.size(), 1u) << "only the daily's press copied";
}

TEST(DailyShare, WithoutAClipboardThePressCopiesNothing) {
    MemoryStore store;
    DailyGame day(store, kFriday, false);
    day.game().startUp();
    day.winTheDaily();
    day.p->click(day.game().clips.score.share_btn);
    EXPECT_EQ(day.game().stage.currentFrame(day.game().clips.score.share_btn), 1)
        << "no Copied where nothing was";
}

TEST(DailyButton, ADayThatTurnsWhileTheGameRunsBringsItsOwnPuzzle) {
    MemoryStore store;
    DailyGame day(store, kFriday);
    day.game().startUp();
    // The date changes after start-up but before the click, so the level must follow the day at
    // the click and not the one the menu opened on.
    day.date = {2025, 3, 15};
    day.p->click(day.game().clips.mainMenu.daily_btn);
    EXPECT_EQ(day.game().outside.key, "2025-03-15");
    EXPECT_EQ(day.game().outside.layout.cell, dailyPuzzle({2025, 3, 15}).proof.layout.cell);
}

// A clock outside the years 1 to 9999 names no day: the button says so, and pressing it leaves
// the game on the main menu, however the clock got there.
TEST(DailyButton, AClockOutsideTheCalendarLeavesTheButtonSayingSo) {
    const struct {
        const char* name;
        CalendarDate atStart, atPress;
    } cases[] = {
        {"year 0 from the start", {0, 0, 0}, {0, 0, 0}},
        {"year 10000 from the start", {10000, 1, 1}, {10000, 1, 1}},
        {"a negative year", {-44, 3, 15}, {-44, 3, 15}},
        {"a good day, then the clock jumps", kFriday, {10000, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryStore store;
        DailyGame day(store, c.atStart);
        day.game().startUp();
        day.run->settle();
        day.date = c.atPress;
        day.p->click(day.game().clips.mainMenu.daily_btn);
        day.run->settle();
        EXPECT_FALSE(day.game().playingOutside());
        EXPECT_EQ(day.button(), "-\nThe date cannot be read\n0");
        EXPECT_EQ(day.game().stage.x(day.game().clips.mainMenu.clip), 0) << "still on the menu";
    }
}

}  // namespace
}  // namespace gt
