// The session between the game and every platform: one pointer out of a mouse and fingers, what
// each input reaches (the overlay first, a driver's game not at all), the clock, and the frames.
#include "platform/common/session.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "content/layout/board_geometry.h"
#include "content/timeline.h"
#include "game/drive/keyboard.h"
#include "game/drive/scenes.h"
#include "game/game_root.h"
#include "services/memory_store.h"
#include "tests/support/fake_world.h"

namespace gt {
namespace {

using Kind = PointerCommand::Kind;
using Phase = PointerEvent::Phase;
constexpr auto kMouse = PointerSource::Mouse;
constexpr auto kFinger = PointerSource::Finger;

// --- one pointer ---------------------------------------------------------------------------

TEST(PointerArbiter, OnePointerAtATime) {
    // An empty `want` means the arbiter drops the event; otherwise the kinds must come out in the
    // order given.
    struct Step {
        const char* what;
        PointerEvent event;
        std::vector<Kind> want;
    };
    const Step steps[] = {
        {"a finger presses", {Phase::Down, kFinger, 1, {100, 100}, 0}, {Kind::Down}},
        {"a second finger", {Phase::Down, kFinger, 2, {200, 200}, 0}, {}},
        {"the mouse", {Phase::Down, kMouse, 0, {200, 200}, 0}, {}},
        {"the second finger moves", {Phase::Move, kFinger, 2, {210, 210}, 0}, {}},
        {"the mouse moves under a finger", {Phase::Move, kMouse, 0, {210, 210}, 0}, {}},
        {"the mouse lets go of nothing", {Phase::Up, kMouse, 0, {210, 210}, 0}, {}},
        {"the second finger lifts", {Phase::Up, kFinger, 2, {210, 210}, 10}, {}},
        {"the second finger's cancel", {Phase::Cancel, kFinger, 2, {}, 0}, {}},
        {"the holder moves", {Phase::Move, kFinger, 1, {120, 100}, 0}, {Kind::Move}},
        {"the holder lifts", {Phase::Up, kFinger, 1, {120, 100}, 20}, {Kind::Up}},
        // A mouse points with no button down; a finger only moves while it touches.
        {"the mouse hovers", {Phase::Move, kMouse, 0, {5, 5}, 0}, {Kind::Move}},
        {"a lifted finger moves", {Phase::Move, kFinger, 1, {5, 5}, 0}, {}},
        {"now the mouse presses", {Phase::Down, kMouse, 0, {5, 5}, 30}, {Kind::Down}},
        {"a finger under the mouse", {Phase::Down, kFinger, 3, {5, 5}, 30}, {}},
        {"the mouse lets go", {Phase::Up, kMouse, 0, {6, 5}, 40}, {Kind::Up}},
    };
    // One arbiter runs through all the rows, so each row depends on who holds the pointer after
    // the rows above it. Finger 1 holds it from the first row to "the holder lifts", which is why
    // the mouse's press in the third row gives nothing while the same kind of press later gives a
    // Down. Moving a row changes what the others must expect.
    PointerArbiter arbiter;
    for (const Step& s : steps) {
        std::vector<Kind> got;
        // Only the kinds are compared here; the positions and the swipe's offset are checked in
        // the tests below.
        for (const PointerCommand& c : arbiter.take(s.event)) got.push_back(c.kind);
        EXPECT_EQ(got, s.want) << s.what;
    }
    EXPECT_FALSE(arbiter.held());
}

TEST(PointerArbiter, AFlickIsAReleaseAndASwipe) {
    struct Case {
        const char* what;
        PointerSource source;
        Point to;
        std::uint32_t ms;
        int offset;  // 0: no swipe
    };
    // Each press starts at (480, 400) at 1000 ms. The left flick covers 180 units in 200 ms, and
    // its 10 units of vertical drift do no harm. The slow drag covers the same 180 units in 5000
    // ms, so time alone rules it out; the short one is quick, 100 ms, but moves only 20 units.
    const Case cases[] = {
        {"a finger flicks left", kFinger, {300, 410}, 200, -1},
        {"the mouse flicks right", kMouse, {700, 390}, 200, 1},
        {"too slow: a drag", kMouse, {300, 400}, 5000, 0},
        {"too short", kFinger, {460, 400}, 100, 0},
    };
    for (const Case& c : cases) {
        // A fresh arbiter for each case keeps an earlier press or release from deciding this one.
        PointerArbiter arbiter;
        arbiter.take({Phase::Down, c.source, 1, {480, 400}, 1000});
        const std::vector<PointerCommand> up =
            arbiter.take({Phase::Up, c.source, 1, c.to, 1000 + c.ms});
        // This has to be an ASSERT, because the next line reads the first command.
        ASSERT_FALSE(up.empty()) << c.what;
        EXPECT_EQ(up[0].kind, Kind::Up) << c.what;
        EXPECT_EQ(up.size(), c.offset ? 2u : 1u) << c.what;
        if (c.offset) {
            // The swipe follows the release and carries the point where the pointer came up, with
            // the offset giving the direction: -1 to the left, 1 to the right.
            EXPECT_EQ(up[1], (PointerCommand{Kind::Swipe, c.to, c.offset})) << c.what;
        }
    }
}

TEST(PointerArbiter, ACancelledPressEndsWhereThePointerWasLastAndSwipesNothing) {
    PointerArbiter arbiter;
    EXPECT_TRUE(arbiter.cancel().empty()) << "nothing held, nothing to let go";
    arbiter.take({Phase::Down, kFinger, 4, {480, 300}, 0});
    // This is 330 units to the left, and the cancel comes at 5 ms: farther and faster than the
    // flick that swipes in the test above. A cancelled press must still give the release alone.
    arbiter.take({Phase::Move, kFinger, 4, {150, 300}, 0});
    const std::vector<PointerCommand> want = {{Kind::Up, {150, 300}}};
    // The cancel event's own point is empty, which would be (0, 0). The expected (150, 300) can
    // only come from the last move, so the arbiter has to remember where the holder was.
    EXPECT_EQ(arbiter.take({Phase::Cancel, kFinger, 4, {}, 5}), want);
    EXPECT_FALSE(arbiter.held());
    // The finger's own release, when it comes, is for a press the game no longer holds.
    EXPECT_TRUE(arbiter.take({Phase::Up, kFinger, 4, {0, 300}, 10}).empty());
}

// --- what each input reaches -----------------------------------------------------------------

// An overlay that takes what it is told to and records what it was asked.
struct FakeOverlay final : Overlay {
    // `takes` and `captures` both make the pointer calls return true, but only `captures` makes
    // the overlay claim all input and gives close() something to close.
    bool takes = false;     // the pointer, where it lies
    bool captures = false;  // everything, as an interstitial over the stage
    bool showing = false;
    int closed = 0, advanced = 0;
    std::vector<std::string> calls;

    bool shows() const override { return showing || captures; }
    bool capturesInput() const override { return captures; }
    bool pointerDown(double, double) override { return note("down"); }
    bool pointerMove(double, double) override { return note("move"); }
    bool pointerUp(double, double) override { return note("up"); }
    // Returning false says there was nothing to close, which leaves the Back or Escape for the
    // game. Closing clears `captures`, so a second close() in a row returns false and `closed`
    // counts real closings only.
    bool close() override {
        if (!captures) return false;
        captures = false;
        ++closed;
        return true;
    }
    void advance(double) override { ++advanced; }
    void draw(art::Painter&) const override {}

    // The call is recorded before the answer is worked out, so `calls` also shows the events that
    // the overlay was offered and let through.
    bool note(const char* what) {
        calls.emplace_back(what);
        return takes || captures;
    }
};

// A game on the main menu of a device that reports its Back key, in a session with an overlay
// over it.
struct Table {
    // The order of these members matters: the session is built from the world's services and the
    // overlay's address, so both must exist before it and are destroyed after it.
    FakeWorld world;
    FakeOverlay overlay;
    Session session{services(world), &overlay};
    // This is static because it runs while the members are still being initialised. The
    // architecture has to be set before the services are handed to the session.
    static Services services(FakeWorld& w) {
        w.device.architecture = "ARM";
        return w.services();
    }
    Table() {
        // The thirty frames let the menu come up before a test asks where its buttons lie.
        session.start();
        session.game().stage.advanceFrames(30);
    }
    GameRoot& g() { return session.game(); }
    // The press and the release share one point, so no swipe can come of them. The centre is read
    // at the time of the click, since clips move, and the forty frames afterwards give a screen
    // change time to finish before the test looks at the stage.
    void click(ClipId clip) {
        const Point p = g().stage.bounds(clip).centre();
        session.pointer({Phase::Down, kMouse, 0, p, 0});
        session.pointer({Phase::Up, kMouse, 0, p, 50});
        g().stage.advanceFrames(40);
    }
};

TEST(Session, TheOverlayHasThePointerFirst) {
    struct Case {
        const char* what;
        bool takes, captures;
        bool reachesStage;
    };
    // The last two cases block the press in different ways: a banner takes it because of where it
    // lies, an interstitial because it captures everything. The stage must see neither.
    const Case cases[] = {
        {"an overlay that leaves the press alone", false, false, true},
        {"a banner under the press", true, false, false},
        {"an interstitial over the stage", false, true, false},
    };
    for (const Case& c : cases) {
        Table t;
        t.overlay.takes = c.takes;
        t.overlay.captures = c.captures;
        const ClipId play = t.g().clips.mainMenu.play_btn;
        t.click(play);
        // The overlay is offered the press and the release once each, in that order, whatever it
        // answers. A press the stage also receives must not be offered twice.
        EXPECT_EQ(t.overlay.calls, (std::vector<std::string>{"down", "up"})) << c.what;
        // The play button leads away from the main menu.
        EXPECT_EQ(t.g().stage.x(t.g().clips.mainMenu.clip) != 0, c.reachesStage) << c.what;
    }
}

TEST(Session, KeysCloseACapturingOverlayAndReachTheFocusOtherwise) {
    Table t;
    t.overlay.captures = true;
    // The same key is sent twice, before and after the overlay closes. Only the overlay's state
    // differs between the two, so the ring appearing the second time shows that the capture was
    // what held it back.
    t.session.key(Key::Next);
    EXPECT_FALSE(t.session.keys().shown()) << "nothing reaches the stage under an interstitial";
    t.session.key(Key::Escape);
    // Escape went to close(), which ended the capture; without that the next key would be
    // swallowed as well.
    EXPECT_EQ(t.overlay.closed, 1);
    t.session.key(Key::Next);
    EXPECT_TRUE(t.session.keys().shown());
    // The mouse's press takes the ring away again.
    t.session.pointer({Phase::Down, kMouse, 0, {1, 1}, 0});
    EXPECT_FALSE(t.session.keys().shown());
}

TEST(Session, BackClosesTheOverlayFirstAndIsTheGamesOtherwise) {
    Table t;
    t.overlay.captures = true;
    t.session.back();
    EXPECT_EQ(t.overlay.closed, 1);
    // The first Back is used up by the overlay. If it went on to the game too, the music would
    // already be off here and the second Back would turn it on again.
    EXPECT_FALSE(t.g().audio.musicMute);
    t.session.back();  // the device's Back on a game: the music goes off
    EXPECT_TRUE(t.g().audio.musicMute);
}

TEST(Session, GoingBehindLetsGoOfAHeldPieceAndTheClockStartsAfreshOnReturn) {
    Scene scene;
    std::string error;
    ASSERT_TRUE(scene.choose("level:5", error)) << error;
    Session session(scene.services());
    // The scene is played through the session's own game and keys, so the session under test is
    // the one that ends up in the level.
    ASSERT_TRUE(scene.playTo(session.game(), session.keys(), error)) << error;
    GameRoot& g = session.game();
    PieceId piece = kNoPiece;
    // The loop keeps the piece from the last occupied cell. Which piece it is does not matter, as
    // the drag is asserted below before anything relies on it.
    for (int cell : kPlayableCells) {
        if (!g.board.isEmpty(cell)) piece = g.board.contentCell[cell];
    }
    ASSERT_NE(piece, kNoPiece);
    const Point at = g.stage.bounds(g.clips.piece[piece]).centre();
    session.pointer({Phase::Down, kFinger, 9, at, 0});
    // The move takes the finger away from the press point, so that the check after the release can
    // tell the last position from the first.
    session.pointer({Phase::Move, kFinger, 9, {at.x + 40, at.y + 60}, 10});
    ASSERT_EQ(g.drag.thisMovie, piece);
    session.activated(false);
    EXPECT_EQ(g.drag.thisMovie, kNoPiece) << "let go where the finger was last";
    EXPECT_EQ(g.stage.pointer().x, at.x + 40);

    session.activated(true);
    // The count is taken after the return and before any step. If the 50,000,000 microseconds
    // passed next were counted as elapsed time, that would be 50 seconds, or 3000 ticks, in a
    // single step.
    const std::int64_t ticks = g.stage.ticks();
    session.advance(50'000'000);  // the first step after coming back passes no time
    EXPECT_EQ(g.stage.ticks(), ticks);
    session.advance(50'050'000);  // 50 ms: three ticks of 60 Hz
    EXPECT_EQ(g.stage.ticks(), ticks + 3);
}

TEST(Session, AFingersPressReachesTheGameAsAFingersAndAMousesAsAMouses) {
    for (PointerSource source : {kMouse, kFinger}) {
        Scene scene;
        std::string error;
        ASSERT_TRUE(scene.choose("level:5", error)) << error;
        Session session(scene.services());
        ASSERT_TRUE(scene.playTo(session.game(), session.keys(), error)) << error;
        GameRoot& g = session.game();
        PieceId piece = kNoPiece;
        for (int cell : kPlayableCells) {
            // The piece must be movable as well as present, because a fixed one would never start
            // the drag asserted below.
            const PieceId p = g.board.contentCell[cell];
            if (p != kNoPiece && kPieces[p].movable) piece = p;
        }
        ASSERT_NE(piece, kNoPiece);
        const ClipId tile = g.clips.piece[piece];
        const Point at = g.stage.bounds(tile).centre();
        // The pointer id is 3 for both sources, so only the source can account for a difference in
        // how the tile is held.
        session.pointer({Phase::Down, source, 3, at, 0});
        ASSERT_EQ(g.drag.thisMovie, piece);
        EXPECT_EQ(g.drag.source, source);
        // A finger carries the tile above itself; the mouse holds it where it is.
        EXPECT_EQ(g.stage.bounds(tile).centre().y,
                  source == kFinger ? at.y - timeline::kFingerLift : at.y);
        session.pointer({Phase::Up, source, 3, at, 10});
    }
}

// One win, seen through the session twice over: left alone to its score screen, and closed
// midway (the window shut, a tab hidden) and then going on. The closed one has the win saved
// when it closes, as the score screen would have saved it; going on, it ends exactly as the
// untouched one, with nothing saved, counted or shown twice.
TEST(Session, AWinWhoseSequenceRunsIsSavedWhenTheProgramClosesAndOnlyOnce) {
    struct Run {
        Scene scene;
        FakeWorld world;
        // The session is optional because it can be made only after the scene is chosen, and
        // because a constructor cannot return a failure: an empty session together with `error`
        // tells the test that the set-up went wrong.
        std::optional<Session> session;
        MemoryStore* store = nullptr;
        explicit Run(std::string& error) {
            if (!scene.choose("win", error)) return;
            Services s = scene.services();
            s.analytics = &world.analytics;
            // The cast relies on the scene keeping its saves in a MemoryStore. The test needs that
            // type to read what was stored and to count the flushes.
            store = static_cast<MemoryStore*>(s.store);
            session.emplace(s);
            if (!scene.playTo(session->game(), session->keys(), error)) session.reset();
        }
        GameRoot& g() { return session->game(); }
        // The loop steps one frame at a time until the score screen reaches x 0. The limit of 900
        // frames stops a sequence that never gets there from hanging the test, and the forty
        // frames after it let late changes settle before the two runs are compared.
        void toTheScore() {
            for (int f = 0; f < 900 && g().stage.x(g().clips.score.clip) != 0; ++f) {
                g().stage.advanceFrames(1);
            }
            g().stage.advanceFrames(40);
        }
    };
    std::string error;
    Run untouched(error);
    ASSERT_TRUE(untouched.session) << error;
    Run closed(error);
    ASSERT_TRUE(closed.session) << error;
    const int level = closed.g().level.levelNumber;
    // The win must still be playing when the session quits. Past this frame the score screen might
    // have made the save itself, and the test would prove nothing.
    ASSERT_LT(closed.g().stage.currentFrame(closed.g().clips.animation_mc), timeline::kSceneScore);
    const std::vector<std::string> viewsBefore = closed.world.calls;

    closed.session->quit();
    ASSERT_TRUE(closed.store->stored);
    EXPECT_EQ(closed.store->stored->stats[level], kStatusThreeHearts) << "the win the player saw";
    EXPECT_EQ(closed.store->stored->stats[level + 1], kStatusOpen) << "and what it opens";
    EXPECT_EQ(closed.world.calls, viewsBefore) << "no screen shown or counted yet";
    EXPECT_NE(closed.g().stage.x(closed.g().clips.score.clip), 0) << "the sequence runs on";

    untouched.toTheScore();
    closed.toTheScore();
    // Both runs have now reached the same point, so each remaining difference would come from the
    // early save. A second save shows up in the flushes, a repeated screen view in the calls, and
    // a wrongly opened level in the buttons.
    EXPECT_EQ(closed.g().savegame, untouched.g().savegame);
    ASSERT_TRUE(untouched.store->stored);
    EXPECT_EQ(closed.store->stored->stats, untouched.store->stored->stats);
    EXPECT_EQ(closed.store->stored->hints, untouched.store->stored->hints);
    EXPECT_EQ(closed.store->flushes, untouched.store->flushes) << "no save made twice";
    EXPECT_EQ(closed.world.calls, untouched.world.calls) << "each screen view once";
    for (int n = 1; n <= kLevelCount; ++n) {
        EXPECT_EQ(closed.g().stage.currentFrame(closed.g().clips.go.level[n]),
                  untouched.g().stage.currentFrame(untouched.g().clips.go.level[n]))
            << "level button " << n;
    }
    EXPECT_EQ(closed.g().stage.x(closed.g().clips.score.clip), 0);
}

// A driver that plays for `steps` polls and then ends.
struct CountingDriver final : Driver {
    int steps = 0, polls = 0;
    // The count goes up before the comparison, so with `steps` at 3 the first two polls return
    // true and the third returns false.
    bool drive() override { return ++polls < steps; }
};

TEST(Session, ADriversGameTakesNoneOfThePlayersInputAndEndsWithIt) {
    Table t;
    CountingDriver driver;
    driver.steps = 3;
    t.session.drive(&driver, false);
    t.overlay.captures = true;
    // This step is the driver's first poll. The steps at 16,000 and 32,000 microseconds are the
    // second and third, and the one at 48,000 must leave the count at 3.
    t.session.advance(0);
    EXPECT_EQ(t.overlay.closed, 1) << "a game that plays itself closes its adverts at once";
    t.click(t.g().clips.mainMenu.play_btn);
    EXPECT_EQ(t.g().stage.x(t.g().clips.mainMenu.clip), 0) << "the press did not reach the game";
    t.session.key(Key::Next);
    EXPECT_FALSE(t.session.keys().shown());
    EXPECT_TRUE(t.session.advance(16'000));
    EXPECT_FALSE(t.session.advance(32'000)) << "the driver's third poll ends it";
    EXPECT_FALSE(t.session.advance(48'000));
    EXPECT_EQ(driver.polls, 3) << "an ended driver is not polled again";
}

TEST(Session, TheFrameIsWholeWhileTheOverlayShowsAndOnceAfter) {
    Table t;
    struct Step {
        bool showing;
        bool overlaid, whole;
    };
    // The fourth row is the point of the test: the overlay has just gone, so one more whole frame
    // is needed to paint over where it was. The fifth row shows that this happens once and partial
    // frames then return.
    const Step steps[] = {
        {false, false, false}, {true, true, true},    {true, true, true},
        {false, false, true},  {false, false, false},
    };
    for (const Step& s : steps) {
        t.overlay.showing = s.showing;
        const SessionFrame f = t.session.frame();
        EXPECT_EQ(f.overlay != nullptr, s.overlaid);
        EXPECT_EQ(f.whole, s.whole);
        // The addresses are compared because the frame must refer to the session's own stage, not
        // to a copy of it.
        EXPECT_EQ(&f.stage, &t.session.stage());
    }
}

}  // namespace
}  // namespace gt
