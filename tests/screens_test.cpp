// Start-up, the screens and their buttons, music and effects, adverts and analytics, and the
// connectivity overlay, played through the stage on fake services.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/levels/level_table.h"
#include "game/game_root.h"
#include "tests/support/fake_world.h"
#include "tests/support/player.h"

namespace gt {
namespace {

using Strings = std::vector<std::string>;

// GoogleTest builds a new fixture for each test, so mutes, level statuses and recorded calls do
// not carry over. Tests either call the handlers on g directly or reach them by pointer through
// player, then read the outcome from the stage or from world.calls.
class Screens : public ::testing::Test {
  protected:
    Screens() : player(g) {}
    // Leaves the game on the main menu with one frame already played; tests that count frames have
    // to include it.
    void start() {
        g.startUp();
        player.frames(1);
    }
    // Needs the main menu on screen, because it goes through a real click on the play button.
    void toLevelSelect() {
        player.click(g.clips.mainMenu.play_btn);
        player.frames(10);
    }
    // Opens every level, as if the game had been played through.
    void openAll() {
        // status() hands out a reference, so this writes straight into the game's progress.
        for (int l = 1; l <= kLevelCount; ++l) g.status(l) = 2;
        g.addListeners();
    }
    // Starts level n from wherever the game stands, opening all levels first so that no lock is in
    // the way.
    void enterLevel(int n) {
        openAll();
        g.callLevel(n);
        // The first and last levels have a story clip. It is moved on to a fixed frame here, so
        // that the ten frames below are spent in the level and not on the story.
        if (n == 1) g.stage.gotoAndStop(g.clips.story_mc, 104);
        if (n == kLevelCount) g.stage.gotoAndStop(g.clips.story_mc, 209);
        player.frames(10);
    }
    // Counts all clicks recorded since world.calls was last cleared, so callers compare a reading
    // before an action with one after it. A click asked for while effects are muted leaves no
    // record.
    int clicks() const { return static_cast<int>(world.only("effect clickSound_mc").size()); }
    int frame(ClipId c) { return g.stage.currentFrame(c); }
    double x(ClipId c) { return g.stage.x(c); }
    // Depths count from 0 at the back, so among 20 children of the root the front one has depth
    // 19.
    bool onTop(ClipId c) {
        return g.stage.depth(c) == static_cast<int>(g.stage.children(g.stage.root()).size()) - 1;
    }

    // The order of these three matters: members are built as declared, g takes its services from
    // world, and player takes g. They are destroyed in reverse, so the fakes outlive the game that
    // uses them.
    FakeWorld world;
    GameRoot g{world.services()};
    Player player;
};

TEST_F(Screens, StartUp) {
    // Has to be set before start(), since start-up decides by it whether to install the lifecycle
    // handlers.
    world.device.architecture = "ARM";
    start();
    // Only the first four calls are compared, in order; what start-up does after them is left open
    // here.
    const Strings head(world.calls.begin(), world.calls.begin() + 4);
    EXPECT_EQ(head, (Strings{"monitor ", "createTracker UA-00000000-1",
                             "trackScreenView home screen", "initialise geartrain-banner"}));
    EXPECT_EQ(x(g.clips.mainMenu.clip), 0);
    EXPECT_EQ(x(g.clips.go.clip), 0);
    // Both screens sit at x 0, so the depth alone decides that the main menu covers the level
    // select screen.
    EXPECT_LT(g.stage.depth(g.clips.go.clip), g.stage.depth(g.clips.mainMenu.clip));
    EXPECT_EQ(x(g.clips.splash_mc), 1500);
    EXPECT_EQ(world.only("play MainSound").size(), 1u)
        << "the music starts once the splash is gone";
    EXPECT_EQ(world.sound.volume, 0.5);
    EXPECT_EQ(g.stage.text(g.clips.hints_txt), "3");
    EXPECT_FALSE(g.audio.musicMute);
    EXPECT_FALSE(g.audio.effectMute);
    // Drops what start-up recorded, so the idleNormal counted below can only come from
    // appActivated().
    world.calls.clear();
    g.appActivated();
    EXPECT_EQ(world.only("idleNormal").size(), 1u) << "the lifecycle handlers are in place on ARM";
}

TEST_F(Screens, UnsupportedServicesLoseOnlyTheirSetUp) {
    world.analytics.supported = false;
    world.adverts.supported = false;
    start();
    // The whole log is compared, so one extra line during start-up would fail this as well.
    EXPECT_EQ(world.logLines, (Strings{"[Geartrain] Analytics is not supported on this platform.",
                                       "[Geartrain] Adverts are not supported on this platform."}));
    toLevelSelect();
    enterLevel(4);
    // world.calls has not been cleared since start-up, so this covers the start, the menus and the
    // level together.
    EXPECT_TRUE(world.adsAndViews().empty());
    EXPECT_EQ(g.level.levelNumber, 4);
    EXPECT_EQ(world.only("play MainSound").size(), 1u);
}

TEST_F(Screens, TheMainMenuSpinsItsButtonsUntilPlay) {
    start();
    player.frames(9);
    const double a = g.stage.rotation(g.clips.mainMenu.play_btn);
    // One frame from start() and nine here make ten frames and 10 degrees, one degree a frame. The
    // other buttons follow from it: -10 for options, -30 for facebook and 30 for twitter.
    EXPECT_EQ(a, 10);
    EXPECT_EQ(g.stage.rotation(g.clips.mainMenu.options_btn), -a);
    EXPECT_EQ(g.stage.rotation(g.clips.mainMenu.facebook_btn), -3 * a);
    EXPECT_EQ(g.stage.rotation(g.clips.mainMenu.twitter_btn), 3 * a);
    toLevelSelect();
    // Read ten frames after the click. Five more frames must then leave the angle exactly as it
    // is, which shows that the spin has ended and not merely slowed.
    const double stopped = g.stage.rotation(g.clips.mainMenu.play_btn);
    player.frames(5);
    EXPECT_EQ(g.stage.rotation(g.clips.mainMenu.play_btn), stopped);
}

// Each handler with the number of clicks it sounds; exactly 21 handlers click.
TEST_F(Screens, WhichHandlersClick) {
    start();
    struct Case {
        const char* handler;
        std::function<void()> run;
        int clicks;
    };
    // The rows run in order on one game, and each starts in the state the one before left. The
    // mute rows depend on this: effects go off and on again in pairs, so that later rows can sound
    // their click. Moving or removing a row can change the counts of those after it.
    const std::vector<Case> cases = {
        {"playClicked", [&] { g.playClicked(); }, 1},
        {"twitterClicked", [&] { player.click(g.clips.mainMenu.twitter_btn); }, 0},
        {"nextClicked", [&] { g.nextClicked(); }, 1},
        {"backClicked", [&] { g.backClicked(); }, 1},
        {"swipe", [&] { g.stage.swipe(-1); }, 0},
        {"mainMenuClicked", [&] { g.mainMenuClicked(); }, 1},
        {"facebookClicked", [&] { player.click(g.clips.mainMenu.facebook_btn); }, 0},
        {"optionsClicked", [&] { g.optionsClicked(); }, 1},
        {"optionsMusicClicked", [&] { g.optionsMusicClicked(); }, 1},
        {"optionsMusicClicked", [&] { g.optionsMusicClicked(); }, 1},
        {"optionsSoundClicked", [&] { g.optionsSoundClicked(); }, 0},  // effects now off
        {"optionsSoundClicked", [&] { g.optionsSoundClicked(); }, 1},  // and on again
        {"muteAllClicked", [&] { g.muteAllClicked(); }, 0},            // all off
        {"muteAllClicked", [&] { g.muteAllClicked(); }, 1},            // all on
        {"optionsResetGameClicked", [&] { g.optionsResetGameClicked(); }, 1},
        {"noClicked", [&] { g.noClicked(); }, 1},
        {"optionsResetGameClicked", [&] { g.optionsResetGameClicked(); }, 1},
        {"yesClicked", [&] { g.yesClicked(); }, 1},
        {"optionsBackClicked", [&] { g.optionsBackClicked(); }, 1},
        {"callLevel", [&] { enterLevel(5); }, 0},
        {"hintsClicked", [&] { g.hintsClicked(); }, 0},
        {"a piece pressed",
         [&] {
             // Presses the first movable piece found on the board and stops there, so the row
             // stands for a single press.
             for (int cell : kPlayableCells) {
                 // The empty cell is tested first, because kNoPiece must not be used as an index
                 // into kPieces.
                 if (g.board.contentCell[cell] == kNoPiece ||
                     !kPieces[g.board.contentCell[cell]].movable) {
                     continue;
                 }
                 player.click(g.clips.piece[g.board.contentCell[cell]]);
                 return;
             }
         },
         0},
        {"menuClicked", [&] { g.menuClicked(); }, 1},
        {"continueClicked", [&] { g.continueClicked(); }, 1},
        {"restartClicked", [&] { g.restartClicked(); }, 1},
        {"restartGame", [&] { g.restartGame(); }, 1},
        {"menuClicked", [&] { g.menuClicked(); }, 1},
        {"levelSelectClickedSubMenu", [&] { g.levelSelectClickedSubMenu(); }, 1},
        {"callLevel", [&] { enterLevel(6); }, 0},
        {"menuClicked", [&] { g.menuClicked(); }, 1},
        {"mainMenuClickedSubMenu", [&] { g.mainMenuClickedSubMenu(); }, 1},
        {"callLevel", [&] { enterLevel(7); }, 0},
        {"jumpToLevels", [&] { g.jumpToLevels(); }, 0},
        {"nextLevelClicked", [&] { g.nextLevelClicked(); }, 1},
        {"jumpToLevels", [&] { g.jumpToLevels(); }, 0},
        {"restartLevelClicked", [&] { g.restartLevelClicked(); }, 1},
        {"jumpToLevels", [&] { g.jumpToLevels(); }, 0},
        {"levelSelectClicked", [&] { g.levelSelectClicked(); }, 1},
        {"retryConnectionClicked", [&] { player.click(g.clips.noInternet.retryConnection_btn); },
         0},
        {"storyPage", [&] { g.page03Clicked(); }, 0},
        {"callLevel", [&] { enterLevel(kLevelCount); }, 0},
        {"jumpToLevels", [&] { g.jumpToLevels(); }, 0},
        {"nextLevelClicked at the last level", [&] { g.nextLevelClicked(); }, 0},
    };
    // A set of names, so a handler that appears in several rows, such as menuClicked, counts once.
    std::set<std::string> clicking;
    for (const Case& c : cases) {
        const int before = clicks();
        c.run();
        // The difference is taken around each row, so clicks from earlier rows do not matter.
        EXPECT_EQ(clicks() - before, c.clicks) << c.handler;
        if (c.clicks > 0) clicking.insert(c.handler);
    }
    EXPECT_EQ(clicking.size(), 21u);
}

// The music flag alone picks the direction. With music on and effects already muted, the button
// still mutes both; with music muted and effects on, it turns both on.
TEST_F(Screens, MuteAllLooksAtTheMusicOnly) {
    struct Case {
        bool music, effects;  // muted before
        bool after;           // both muted after
        int clicks;
    };
    const Case cases[] = {{false, false, true, 0},
                          {false, true, true, 0},
                          {true, false, false, 1},
                          {true, true, false, 1}};
    for (const Case& c : cases) {
        // A game of its own for each row, since both the flags and the recorded calls would
        // otherwise leak into the next.
        FakeWorld w;
        GameRoot r(w.services());
        r.startUp();
        // The flags are set directly, without musicOff(), so only the button's own effect on the
        // sound is seen below.
        r.audio.musicMute = c.music;
        r.audio.effectMute = c.effects;
        // Start-up has already played the music once; without this the play count below would
        // include it.
        w.calls.clear();
        r.muteAllClicked();
        EXPECT_EQ(r.audio.musicMute, c.after);
        EXPECT_EQ(r.audio.effectMute, c.after);
        // Frame 2 is the muted look and frame 1 the normal one. All three buttons must agree,
        // although mute-all was the one pressed.
        EXPECT_EQ(r.stage.currentFrame(r.clips.muteAll_mc), c.after ? 2 : 1);
        EXPECT_EQ(r.stage.currentFrame(r.clips.options.sound_mc), c.after ? 2 : 1);
        EXPECT_EQ(r.stage.currentFrame(r.clips.options.music_mc), c.after ? 2 : 1);
        // The click follows the new setting, not the old one: muting is silent even if effects
        // were on, and unmuting clicks even if they were off.
        EXPECT_EQ(static_cast<int>(w.only("effect clickSound_mc").size()), c.clicks);
        EXPECT_EQ(w.only("play MainSound").size(), c.after ? 0u : 1u);
    }
}

TEST_F(Screens, TheMusicLoopsAndStops) {
    start();
    ASSERT_EQ(world.sound.playing.size(), 1u);
    const Channel first = world.sound.playing[0];
    // Plays the part of the sound system reporting that the track has reached its end.
    world.sound.finish(first);
    ASSERT_EQ(world.sound.playing.size(), 1u) << "it plays again from its start";
    const Channel second = world.sound.playing[0];
    // A new channel and not the old one restarted, so whoever stops the music later needs the
    // latest channel.
    EXPECT_NE(second, first);
    EXPECT_EQ(world.only("volume").size(), 2u) << "the volume is set at every start";
    g.musicOff();
    EXPECT_TRUE(world.sound.playing.empty());
    // The end of a channel can still be reported after the music was stopped, and that late report
    // must not start it again.
    world.sound.finish(second);
    EXPECT_TRUE(world.sound.playing.empty()) << "a stopped channel does not loop";
}

// Music that was playing comes back when the advert closes, and music the player had turned off
// stays off. After two presentations in a row, a single dismissal leaves it silent.
TEST_F(Screens, AnAdvertScreenPausesTheMusic) {
    struct Case {
        bool musicOff;
        int presented;
        bool playingAfter;
    };
    const Case cases[] = {{false, 1, true}, {true, 1, false}, {false, 2, false}};
    for (const Case& c : cases) {
        FakeWorld w;
        GameRoot r(w.services());
        r.startUp();
        if (c.musicOff) r.musicOff();
        for (int k = 0; k < c.presented; ++k) w.adverts.events.screenPresented();
        EXPECT_TRUE(w.sound.playing.empty());
        // The music button shows the muted frame while the advert is up, whether the player or the
        // advert stopped the music.
        EXPECT_EQ(r.stage.currentFrame(r.clips.options.music_mc), 2);
        w.adverts.events.screenDismissed();
        EXPECT_EQ(!w.sound.playing.empty(), c.playingAfter) << c.musicOff << c.presented;
        EXPECT_EQ(r.stage.currentFrame(r.clips.muteAll_mc), 1) << "mute-all keeps its frame";
    }
}

// Clips are hidden by moving them off the stage, each to a place that depends on how it was left.
// The exact numbers are fixed here because other code and tests read the position to tell whether
// a clip is showing.
TEST_F(Screens, HidingCoordinates) {
    start();
    toLevelSelect();
    EXPECT_EQ(x(g.clips.mainMenu.clip), 1500);
    EXPECT_EQ(x(g.clips.subMenu.clip), 1500);
    enterLevel(3);
    EXPECT_EQ(x(g.clips.go.clip), 4500);
    g.menuClicked();
    EXPECT_EQ(x(g.clips.subMenu.clip), 0);
    g.continueClicked();
    EXPECT_EQ(x(g.clips.subMenu.clip), 0);
    // Continuing hides the menu downwards: x stays 0 and only y changes, so x by itself does not
    // tell that this menu is open.
    EXPECT_EQ(g.stage.y(g.clips.subMenu.clip), 1200);
    g.menuClicked();
    g.restartClicked();
    // Restarting moves the same menu away sideways instead, to another x than the 1500 it has
    // before first use.
    EXPECT_EQ(x(g.clips.subMenu.clip), -4000);
    EXPECT_EQ(x(g.clips.movesOut.clip), -4000);
    EXPECT_EQ(x(g.clips.block_mc), 1500);
    g.menuClicked();
    g.levelSelectClickedSubMenu();
    EXPECT_EQ(x(g.clips.subMenu.clip), 1500);
    EXPECT_EQ(g.stage.y(g.clips.subMenu.clip), 1200);
    EXPECT_EQ(x(g.clips.minHearts.clip), -4000);
    EXPECT_EQ(x(g.clips.score.clip), 1500);
    g.optionsClicked();
    g.optionsResetGameClicked();
    // The confirmation box lies inside the options clip, so its shown position is an offset within
    // that clip rather than a place on the stage.
    EXPECT_EQ(x(g.clips.options.sure_mc), -27);
    EXPECT_EQ(g.stage.y(g.clips.options.sure_mc), -61);
    g.noClicked();
    EXPECT_EQ(x(g.clips.options.sure_mc), 1500);
    g.optionsBackClicked();
    EXPECT_EQ(x(g.clips.options.clip), 1500);
    player.frames(6);
    EXPECT_EQ(x(g.clips.black_mc), 1500) << "the fade hides itself at frame 6";
}

// Pages are 640 apart and there are six of them, so levelX runs from 0 to 5 * -640 = -3200. A step
// past either end is ignored.
TEST_F(Screens, PagingStopsAtTheFirstAndLastPage) {
    start();
    toLevelSelect();
    g.backClicked();
    EXPECT_EQ(g.levelX, 0);
    EXPECT_EQ(frame(g.clips.go.levelPage_mc), 1);
    // A swipe of 1 goes back a page and -1 goes forward, so this one asks for a page before the
    // first.
    g.stage.swipe(1);
    EXPECT_EQ(g.levelX, 0);
    // Seven clicks where five reach the last page; the two extra ones must change nothing.
    for (int k = 0; k < 7; ++k) player.click(g.clips.go.next_btn);
    EXPECT_EQ(g.levelX, -3200);
    EXPECT_EQ(frame(g.clips.go.levelPage_mc), 6);
    g.stage.swipe(-1);
    EXPECT_EQ(g.levelX, -3200);
    // levelX is the target and changes at once, while the clip itself slides there, so its x is
    // read only after enough frames for the slide to finish.
    player.frames(40);
    EXPECT_EQ(x(g.clips.go.levels_mc), -3200);
    g.stage.swipe(1);
    EXPECT_EQ(frame(g.clips.go.levelPage_mc), 5);
    player.frames(40);
    // One page back from the end: -3200 + 640 = -2560.
    EXPECT_EQ(x(g.clips.go.levels_mc), -2560);
}

TEST_F(Screens, ScoreScreenAdvertsByLevel) {
    struct Case {
        int level;
        Strings ads;
    };
    const Case cases[] = {
        {1, {"refreshBanner", "showSmartBanner"}},
        {3, {"destroyBanner", "loadInterstitial"}},
        {54, {"destroyBanner", "loadInterstitial"}},
        {7, {"refreshBanner"}},
    };
    for (const Case& c : cases) {
        FakeWorld w;
        GameRoot r(w.services());
        r.startUp();
        // Starts the level directly, without menus or story, since only the score screen's adverts
        // matter here.
        r.levelStart(c.level);
        // Forgets the adverts of start-up and of the level itself, so the lists hold only what the
        // score screen asks for.
        w.calls.clear();
        r.jumpToLevels();
        // The interstitial may come a little after the screen, so half a second is played before
        // the calls are compared, in order.
        r.stage.advanceMs(500);
        EXPECT_EQ(w.adsAndViews(), c.ads) << c.level;
    }
}

TEST_F(Screens, TheFinalesScoreScreenAndTheNormalLayoutAfterIt) {
    start();
    enterLevel(kLevelCount);
    g.jumpToLevels();
    // There is no next level to go to, so that button is parked off stage and restart takes the
    // middle: 320 lies halfway between the usual 228 and 412.
    EXPECT_EQ(x(g.clips.score.nextLevel_btn), 1500);
    EXPECT_EQ(x(g.clips.score.restartLevel_btn), 320);
    EXPECT_EQ(frame(g.clips.score.congrats_mc), 2);
    EXPECT_EQ(frame(g.clips.story_mc), 210);
    EXPECT_TRUE(onTop(g.clips.story_mc));
    // Leaving through the main menu keeps that layout; the next level's score screen mends it.
    g.mainMenuClicked();
    // Any level but the last would do; its score screen has to put both buttons and the
    // congratulations frame back.
    enterLevel(12);
    g.jumpToLevels();
    EXPECT_EQ(x(g.clips.score.nextLevel_btn), 412);
    EXPECT_EQ(x(g.clips.score.restartLevel_btn), 228);
    EXPECT_EQ(frame(g.clips.score.congrats_mc), 1);
}

TEST_F(Screens, LeavingThroughTheInLevelMenuAsksForAnInterstitial) {
    start();
    // Both ways out are taken in one game, so the second round also shows that a level can be
    // entered again after the first.
    for (bool toMainMenu : {false, true}) {
        enterLevel(5);
        g.menuClicked();
        // With the menu open the board must not react to a release, so the handler is already gone
        // before either exit is chosen.
        EXPECT_FALSE(g.stage.listening(Event::Release, g.stage.root(), handlers::mouse_up));
        world.calls.clear();
        toMainMenu ? g.mainMenuClickedSubMenu() : g.levelSelectClickedSubMenu();
        // The request comes exactly 500 ms after leaving: nothing at 499, one at 500.
        player.ms(499);
        EXPECT_TRUE(world.only("loadInterstitial").empty());
        player.ms(1);
        EXPECT_EQ(world.only("loadInterstitial").size(), 1u);
        // The level's per-frame update has to end with the level, or it would go on running behind
        // the menus.
        EXPECT_FALSE(g.stage.listening(Event::Tick, g.stage.root(), handlers::update));
    }
}

TEST_F(Screens, ARefusedInterstitialIsLogged) {
    start();
    world.adverts.refuse = true;
    // Removes the start-up lines, so the comparison sees the request and its refusal alone.
    world.logLines.clear();
    g.showInterstitialAd();
    EXPECT_EQ(world.logLines,
              (Strings{"[Geartrain] Loading interstitial..",
                       "[Geartrain] Can't load right now- did you wait for the old interstitial "
                       "to finish?"}));
}

// Text from a service is logged with its control characters spelled out. A line feed becomes a
// backslash and an n, so a message that contains the log's own prefix still stays inside one
// entry.
TEST_F(Screens, ServiceTextsCannotForgeLogLines) {
    start();
    world.logLines.clear();
    world.adverts.events.failedToReceive("no fill\n[Geartrain] Screen Presented.");
    // The carriage return and the escape character are written out as well, so a terminal showing
    // the log does not act on them.
    world.adverts.events.rewardedVideoRewarded(5, "coins\r\x1b[2J");
    EXPECT_EQ(world.logLines,
              (Strings{"[Geartrain] ERROR receiving ad, reason: 'no fill\\n[Geartrain] Screen "
                       "Presented.'",
                       "[Geartrain] Reward amount 5 won for type coins\\r\\x1b[2J"}));
}

TEST_F(Screens, TheConnectivityOverlay) {
    start();
    world.monitor.send(false);
    EXPECT_EQ(x(g.clips.noInternet.clip), 0);
    EXPECT_TRUE(onTop(g.clips.noInternet.clip));
    // The fade comes to the front and covers the overlay; nothing puts the overlay back until the
    // monitor next reports.
    g.blackFade();
    EXPECT_FALSE(onTop(g.clips.noInternet.clip));
    world.monitor.send(false);
    EXPECT_TRUE(onTop(g.clips.noInternet.clip)) << "back to the front at the next report";
    world.monitor.send(true);
    EXPECT_EQ(x(g.clips.noInternet.clip), 4000);
    // A repeated online report finds the overlay already away and must leave it where it is.
    world.monitor.send(true);
    EXPECT_EQ(x(g.clips.noInternet.clip), 4000);
    // Reports alone do not cause a check; that takes the player's button.
    EXPECT_TRUE(world.only("monitor retry").empty());
}

// "Try again" probes at once and shows "Checking" until the answer, and for long enough to be
// seen when the answer is quick.
TEST_F(Screens, TryAgainChecksAtOnceAndSaysSo) {
    const ClipId overlay = g.clips.noInternet.clip;
    const ClipId retry = g.clips.noInternet.retryConnection_btn;
    constexpr int kChecking = timeline::kOverlayChecking;
    start();
    player.click(retry);
    EXPECT_TRUE(world.only("monitor retry").empty()) << "no check while the overlay is away";

    world.monitor.send(false);
    const int before = clicks();
    player.click(retry);
    EXPECT_EQ(world.only("monitor retry").size(), 1u);
    EXPECT_EQ(clicks() - before, 1);
    EXPECT_EQ(frame(overlay), kChecking);
    // A second press during a check is swallowed, so the number of checks stays at one.
    player.click(retry);
    EXPECT_EQ(world.only("monitor retry").size(), 1u) << "one check at a time";

    // Still offline, answered at once: "Checking" holds a moment, then the overlay asks again.
    world.monitor.send(false);
    EXPECT_EQ(frame(overlay), kChecking);
    // The answer came at once, yet 600 ms later the text still stands, and by 750 ms it is gone.
    // The shortest showing therefore ends somewhere between the two.
    g.stage.advanceMs(600);
    EXPECT_EQ(frame(overlay), kChecking);
    g.stage.advanceMs(150);
    EXPECT_EQ(frame(overlay), 1);
    EXPECT_EQ(x(overlay), 0);

    // A slow answer: "Checking" until it comes.
    player.click(retry);
    // Far past the shortest showing, so from here only the missing answer keeps the text up, and
    // the answer ends it immediately.
    g.stage.advanceMs(3000);
    EXPECT_EQ(frame(overlay), kChecking);
    world.monitor.send(false);
    EXPECT_EQ(frame(overlay), 1);

    // Online: the overlay goes at once. The next check holds its own moment, whatever the
    // timer of the one before.
    player.click(retry);
    world.monitor.send(true);
    EXPECT_EQ(x(overlay), 4000);
    EXPECT_EQ(frame(overlay), 1);
    world.monitor.send(false);
    // The first check's timer is now 300 ms old. The second starts here, and after 500 ms more the
    // first would be at 800 and over, while the second, at 500, must still hold.
    g.stage.advanceMs(300);
    player.click(retry);
    world.monitor.send(false);
    g.stage.advanceMs(500);
    EXPECT_EQ(frame(overlay), kChecking) << "the earlier check's timer ended this one";
    // Now the second check is 800 ms old, past its own shortest showing.
    g.stage.advanceMs(300);
    EXPECT_EQ(frame(overlay), 1);
    // Four presses counted: the quick answer, the slow one, the online one and the last. The press
    // with the overlay away and the one during a check added none.
    EXPECT_EQ(world.only("monitor retry").size(), 4u);
}

// The same calls are made on both processors; on x86_64 none of them may have an effect.
TEST_F(Screens, LifecycleOnlyWhereTheProcessorIsArm) {
    for (const char* arch : {"ARM", "x86_64"}) {
        FakeWorld w;
        w.device.architecture = arch;
        GameRoot r(w.services());
        r.startUp();
        const bool arm = std::string(arch) == "ARM";
        w.calls.clear();
        r.appActivated();
        EXPECT_EQ(w.only("refreshBanner").size(), arm ? 1u : 0u);
        EXPECT_EQ(w.only("idleNormal").size(), arm ? 1u : 0u);
        // Read after the activation, so only a flush made by the deactivation is counted.
        const int flushes = w.store.flushes;
        r.appDeactivated();
        EXPECT_EQ(w.store.flushes, flushes + (arm ? 1 : 0));
        r.keyPressed(GameRoot::kBackKey);
        EXPECT_EQ(r.audio.musicMute, arm);
        EXPECT_EQ(w.sound.playing.empty(), arm);
        // Muted this way, the music stops without the mute-all button changing its look.
        EXPECT_EQ(r.stage.currentFrame(r.clips.muteAll_mc), 1);
    }
}

}  // namespace
}  // namespace gt
