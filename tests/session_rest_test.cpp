// A still game lets its platform sleep: the session says when the game next changes by itself,
// and after a sleep the game comes out as if it had run all along, its timers on time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "game/drive/driver.h"
#include "game/drive/scenes.h"
#include "game/game_root.h"
#include "platform/common/session.h"

namespace gt {
namespace {

constexpr std::int64_t kNever = Session::kNever;
constexpr std::int64_t kFrameUs = 16'000;
constexpr std::int64_t kStartUs = 7'000'000;

// A scene's game in a session on a platform clock of its own, a frame every 16 ms.
struct Screen {
    Scene scene;
    std::unique_ptr<Session> session;
    std::int64_t now = kStartUs;

    explicit Screen(std::string_view name, Overlay* overlay = nullptr) {
        std::string error;
        EXPECT_TRUE(scene.choose(name, error)) << error;
        session = std::make_unique<Session>(scene.services(), overlay);
        EXPECT_TRUE(scene.playTo(session->game(), session->keys(), error)) << error;
        session->advance(now);
    }
    GameRoot& g() { return session->game(); }
    void frames(int n) {
        for (int k = 0; k < n; ++k) session->advance(now += kFrameUs);
    }
    // Frames until the game says it is still, or `most` of them.
    bool settle(int most = 600) {
        for (int k = 0; k < most; ++k) {
            if (session->nextChangeUs() == kNever) return true;
            frames(1);
        }
        return session->nextChangeUs() == kNever;
    }
    void click(ClipId clip) {
        const Point p = g().stage.bounds(clip).centre();
        session->pointer({PointerEvent::Phase::Down, PointerSource::Mouse, 0, p, 0});
        session->pointer({PointerEvent::Phase::Up, PointerSource::Mouse, 0, p, 50});
    }
};

TEST(StillScreens, EachScreenSaysWhetherItMovesByItself) {
    struct Case {
        const char* scene;
        bool moves;
    };
    const Case cases[] = {
        {"main", true},      // the menu's buttons spin
        {"levels", false},   //
        {"options", false},  // the menu's buttons turn on unseen beneath
        {"reset", false},    //
        {"level:1", true},   // the gears turn
        {"menu", true},      // the in-level menu: the gears turn on beneath
        {"firstjam", true},  // the train stands jammed, the scene around it plays on
        {"score", false},    // the scene plays on under it, unseen
        {"editor", false},   // its verdict in
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Screen s(c.scene);
        s.frames(120);  // fades and tweens over
        const std::int64_t next = s.session->nextChangeUs();
        if (c.moves) {
            EXPECT_LE(next, s.now + kFrameUs);
        } else {
            EXPECT_EQ(next, kNever);
        }
    }
}

TEST(SessionRest, ATimerDueInASleepFiresOnItsTimeAndNoTickIsLost) {
    Screen s("options");
    ASSERT_TRUE(s.settle());
    Stage& stage = s.g().stage;
    const std::int64_t armedAt = stage.clock().nowUs();
    const std::int64_t ticks = stage.ticks();
    std::int64_t firedAt = -1;
    stage.after(2500, [&] { firedAt = stage.clock().nowUs(); });
    const std::int64_t due = s.session->nextChangeUs();
    EXPECT_EQ(due, s.now + 2'500'000);
    // One advance after the whole sleep, far past the frame clock's longest step.
    s.session->advance(due);
    EXPECT_EQ(firedAt, armedAt + 2'500'000);
    EXPECT_EQ(stage.ticks(), ticks + 150);
    EXPECT_EQ(stage.clock().nowUs(), armedAt + 2'500'000);
}

// Two games on the options screen: one sleeps ten seconds, the other runs every frame; then
// Back, and the main menu's buttons spin on. The player can tell them apart in nothing.
TEST(SessionRest, AfterASleepTheGameIsWhereRunningAllAlongWouldHaveLeftIt) {
    Screen slept("options"), ran("options");
    ASSERT_TRUE(slept.settle());
    ASSERT_TRUE(ran.settle());
    ASSERT_EQ(slept.now, ran.now);
    const std::int64_t back = slept.now + 10'000'000;
    ran.frames(625);
    ASSERT_EQ(ran.now, back);
    slept.now = back;
    const std::uint64_t shown = slept.session->shownRevision();
    const std::uint64_t drawn = slept.g().stage.revision();
    slept.session->wake(back);
    // The spin made up under the options screen changes nothing the player sees.
    EXPECT_NE(slept.g().stage.revision(), drawn);
    EXPECT_EQ(slept.session->shownRevision(), shown);
    for (Screen* s : {&slept, &ran}) {
        s->click(s->g().clips.options.back_btn);
        s->frames(3);
    }
    const GameRoot &a = slept.g(), &b = ran.g();
    EXPECT_EQ(a.stage.ticks(), b.stage.ticks());
    EXPECT_EQ(a.stage.clock().nowUs(), b.stage.clock().nowUs());
    EXPECT_EQ(a.stage.x(a.clips.mainMenu.clip), 0) << "Back reached the game";
    for (ClipId button : {a.clips.mainMenu.play_btn, a.clips.mainMenu.options_btn,
                          a.clips.mainMenu.twitter_btn, a.clips.mainMenu.facebook_btn}) {
        EXPECT_EQ(a.stage.rotation(button), b.stage.rotation(button)) << a.stage.name(button);
    }
    EXPECT_LE(slept.session->nextChangeUs(), slept.now + kFrameUs) << "the menu spins again";
    EXPECT_NE(slept.session->shownRevision(), shown) << "Back shows the menu";
}

// The score screen sleeps over the scene, which plays on unseen: the scene and her face come
// out as in a game that ran all along.
TEST(SessionRest, TheSceneUnderTheScoreScreenPlaysOnThroughASleep) {
    Screen slept("score"), ran("score");
    ASSERT_TRUE(slept.settle());
    ASSERT_TRUE(ran.settle());
    ASSERT_EQ(slept.now, ran.now);
    const GameRoot &a = slept.g(), &b = ran.g();
    ASSERT_TRUE(a.stage.isPlaying(a.clips.animation_mc));
    const std::int64_t back = slept.now + 12'345'000;
    while (ran.now + kFrameUs <= back) ran.frames(1);
    ran.session->advance(ran.now = back);
    slept.session->advance(slept.now = back);
    EXPECT_EQ(a.stage.ticks(), b.stage.ticks());
    for (ClipId clip : {a.clips.animation_mc, a.clips.femaleEmotion_mc}) {
        EXPECT_EQ(a.stage.currentFrame(clip), b.stage.currentFrame(clip)) << a.stage.name(clip);
        EXPECT_EQ(a.stage.isPlaying(clip), b.stage.isPlaying(clip)) << a.stage.name(clip);
    }
}

// An input after a sleep lands at its own time: the fade it starts plays from its first frame.
TEST(SessionRest, AnInputAfterASleepStartsFromItsOwnTime) {
    Screen s("levels");
    ASSERT_TRUE(s.settle());
    Stage& stage = s.g().stage;
    s.now += 30'000'000;
    s.session->wake(s.now);
    const std::int64_t ticks = stage.ticks();
    s.click(s.g().clips.go.mainMenu_btn);
    const ClipId fade = s.g().clips.black_mc;
    ASSERT_TRUE(stage.isPlaying(fade));
    const int first = stage.currentFrame(fade);
    s.frames(1);
    // A frame's time holds one tick at most; the sleep is not played as a burst.
    const std::int64_t ran = stage.ticks() - ticks;
    EXPECT_LE(ran, 1);
    EXPECT_EQ(stage.currentFrame(fade), first + ran) << "no frame of the fade skipped";
}

struct WaitingOverlay final : Overlay {
    double waitMs = std::numeric_limits<double>::infinity();
    double advancedMs = 0;
    bool shows() const override { return false; }
    bool capturesInput() const override { return false; }
    bool pointerDown(double, double) override { return false; }
    bool pointerMove(double, double) override { return false; }
    bool pointerUp(double, double) override { return false; }
    bool close() override { return false; }
    void advance(double ms) override {
        advancedMs += ms;
        if (std::isfinite(waitMs)) waitMs -= ms;
    }
    double nextChangeMs() const override { return waitMs; }
    void draw(art::Painter&) const override {}
};

struct EndlessDriver final : Driver {
    bool drive() override { return true; }
};

TEST(SessionRest, TheOverlayAndADriverHaveTheirSay) {
    WaitingOverlay overlay;
    Screen s("levels", &overlay);
    ASSERT_TRUE(s.settle());
    EXPECT_EQ(s.session->nextChangeUs(), kNever) << "an overlay with nothing to wait for";
    overlay.waitMs = 300;
    EXPECT_EQ(s.session->nextChangeUs(), s.now + 300'000);
    // A wake past the overlay's time stops short of it; the frame's advance brings it.
    const double before = overlay.advancedMs;
    s.session->wake(s.now + 1'000'000);
    EXPECT_LT(overlay.advancedMs - before, 300);
    EXPECT_GT(overlay.advancedMs - before, 299.9);
    s.session->advance(s.now += 1'000'000);
    EXPECT_LE(overlay.waitMs, 0);
    overlay.waitMs = 0;
    EXPECT_LE(s.session->nextChangeUs(), s.now) << "an overlay that moves";
    overlay.waitMs = std::numeric_limits<double>::infinity();
    EndlessDriver driver;
    s.session->drive(&driver, false);
    EXPECT_LE(s.session->nextChangeUs(), s.now) << "a driver wants every frame";
}

}  // namespace
}  // namespace gt
