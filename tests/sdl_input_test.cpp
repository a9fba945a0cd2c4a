// The letterbox that maps windows of any shape onto the portrait stage, the same for a mouse and
// a finger; the swipe detector's thresholds; and how SDL's events become the game's input.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/input.h"
#include "platform/common/letterbox.h"
#include "platform/common/swipe.h"

namespace gt::desktop {
namespace {

using Kind = Command::Kind;

void expectNear(Point got, Point want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-9) << what;
    EXPECT_NEAR(got.y, want.y, 1e-9) << what;
}

TEST(Letterbox, FitsThePortraitStageIntoEveryShapeOfWindow) {
    struct Case {
        Size window;
        double scale, left, top;  // where the stage's corner lands, and its scale
    };
    const Case cases[] = {
        {{640, 1136}, 1, 0, 0},   // the stage's own size
        {{1280, 2272}, 2, 0, 0},  // twice as large, no bars
        {{320, 568}, 0.5, 0, 0},  // half
        {{1920, 1080}, 1080.0 / 1136, (1920 - 640 * 1080.0 / 1136) / 2, 0},  // landscape
        {{640, 1400}, 1, 0, 132},                                 // taller: bars above and below
        {{1000, 1136}, 1, 180, 0},                                // wider: bars left and right
        {{101, 7}, 7.0 / 1136, (101 - 640 * 7.0 / 1136) / 2, 0},  // tiny and odd
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.window.width << "x" << c.window.height);
        const Letterbox box = fitStage(c.window);
        EXPECT_NEAR(box.scale, c.scale, 1e-12);
        expectNear(box.toWindow({0, 0}), {c.left, c.top}, "top left");
        // The stage is centred and touches the window on at least one axis.
        expectNear(box.toWindow({640, 1136}), {c.window.width - c.left, c.window.height - c.top},
                   "bottom right");
        EXPECT_TRUE(c.left < 1e-9 || c.top < 1e-9);
        // Window centre is stage centre; a round trip returns the point.
        expectNear(box.toStage({c.window.width / 2.0, c.window.height / 2.0}), {320, 568},
                   "centre");
        expectNear(box.toStage(box.toWindow({123.5, 987.25})), {123.5, 987.25}, "round trip");
        // A point on a bar lies off the stage.
        if (c.left > 1) {
            EXPECT_LT(box.toStage({c.left / 2, c.window.height / 2.0}).x, 0);
        }
        if (c.top > 1) {
            EXPECT_LT(box.toStage({c.window.width / 2.0, c.top / 2}).y, 0);
        }
    }
}

TEST(Letterbox, AnEmptyWindowMapsEverythingToTheOrigin) {
    for (Size s : {Size{0, 0}, Size{0, 500}, Size{-3, 10}}) {
        const Letterbox box = fitStage(s);
        EXPECT_EQ(box.scale, 0);
        expectNear(box.toStage({50, 50}), {0, 0}, "empty");
    }
}

SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 ms, Uint32 which = 0,
                      Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.timestamp = ms;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
SDL_Event finger(Uint32 type, float nx, float ny, Uint32 ms, SDL_FingerID id = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.timestamp = ms;
    e.tfinger.fingerId = id;
    e.tfinger.x = nx;
    e.tfinger.y = ny;
    return e;
}
SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}
SDL_Event key(SDL_Scancode code, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat;
    return e;
}

// The same spot of the window pressed with the mouse and touched with a finger lands on the same
// stage point, at every window shape.
TEST(Input, MouseAndTouchMapAlike) {
    struct Case {
        Size window;
        int x, y;     // the window pixel pressed
        Point stage;  // where it is on the stage
    };
    const Case cases[] = {
        {{640, 1136}, 320, 568, {320, 568}},
        {{1280, 2272}, 280, 680, {140, 340}},    // cell 1's centre, twice the size
        {{1000, 1136}, 180, 0, {0, 0}},          // the stage's corner past a bar
        {{1000, 1136}, 90, 500, {-90, 500}},     // on the left bar: off the stage
        {{1920, 1080}, 960, 540, {320, 568}},    // landscape centre
        {{1920, 1080}, 960, 1080, {320, 1136}},  // landscape, bottom edge
        {{640, 1400}, 500, 832, {500, 700}},     // bars above and below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.window.width << "x" << c.window.height << " at " << c.x << "," << c.y);
        InputTranslator mouse, touch;
        const auto m = mouse.translate(mouseButton(SDL_MOUSEBUTTONDOWN, c.x, c.y, 0), c.window);
        const auto t = touch.translate(
            finger(SDL_FINGERDOWN, static_cast<float>(c.x) / static_cast<float>(c.window.width),
                   static_cast<float>(c.y) / static_cast<float>(c.window.height), 0),
            c.window);
        ASSERT_EQ(m.size(), 1u);
        ASSERT_EQ(t.size(), 1u);
        EXPECT_EQ(m[0].kind, Kind::PointerDown);
        EXPECT_EQ(t[0].kind, Kind::PointerDown);
        expectNear(m[0].at, c.stage, "mouse");
        // A finger's position is a float fraction of the window: close, not exact.
        EXPECT_NEAR(t[0].at.x, c.stage.x, 1e-3);
        EXPECT_NEAR(t[0].at.y, c.stage.y, 1e-3);
    }
}

TEST(Input, APressMovesAndReleasesOnePointer) {
    const Size window{1280, 2272};
    InputTranslator in;
    std::vector<Command> got;
    auto feed = [&](const SDL_Event& e) {
        for (const Command& c : in.translate(e, window)) got.push_back(c);
    };
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 280, 680, 10));
    // SDL's mouse copies of touches, other buttons and a finger while the mouse holds the
    // pointer: none of them reach the game.
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, 11, SDL_TOUCH_MOUSEID));
    feed(mouseMotion(10, 10, SDL_TOUCH_MOUSEID));
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, 12, 0, SDL_BUTTON_RIGHT));
    feed(finger(SDL_FINGERDOWN, 0.5f, 0.5f, 13));
    feed(mouseMotion(640, 1040));
    feed(mouseButton(SDL_MOUSEBUTTONUP, 640, 1040, 2000));
    const std::vector<Command> want = {
        {Kind::PointerDown, {140, 340}},
        {Kind::PointerMove, {320, 520}},
        {Kind::PointerUp, {320, 520}},
    };
    EXPECT_EQ(got, want);
}

TEST(Input, OneFingerAtATime) {
    const Size window{640, 1136};
    InputTranslator in;
    std::vector<Command> got;
    auto feed = [&](const SDL_Event& e) {
        for (const Command& c : in.translate(e, window)) got.push_back(c);
    };
    feed(finger(SDL_FINGERDOWN, 0.25f, 0.5f, 0, 7));
    feed(finger(SDL_FINGERDOWN, 0.75f, 0.5f, 0, 8));  // a second finger: ignored
    feed(finger(SDL_FINGERMOTION, 0.75f, 0.25f, 0, 8));
    feed(finger(SDL_FINGERMOTION, 0.5f, 0.5f, 0, 7));
    feed(mouseMotion(0, 0));  // the mouse does not steer a held finger's pointer
    feed(finger(SDL_FINGERUP, 0.75f, 0.5f, 0, 8));
    feed(finger(SDL_FINGERUP, 0.5f, 0.75f, 2000, 7));
    feed(finger(SDL_FINGERDOWN, 0.75f, 0.5f, 3000, 8));  // now a new press is taken
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].kind, Kind::PointerDown);
    EXPECT_EQ(got[1].kind, Kind::PointerMove);
    EXPECT_NEAR(got[1].at.x, 320, 1e-3);
    EXPECT_EQ(got[2].kind, Kind::PointerUp);
    EXPECT_NEAR(got[2].at.y, 852, 1e-3);
    EXPECT_EQ(got[3].kind, Kind::PointerDown);
    EXPECT_NEAR(got[3].at.x, 480, 1e-3);
}

TEST(Input, WindowAndApplicationEvents) {
    const Size window{640, 1136};
    struct Case {
        SDL_Event event;
        std::vector<Kind> kinds;
    };
    SDL_Event quit{}, foreground{}, background{};
    quit.type = SDL_QUIT;
    foreground.type = SDL_APP_DIDENTERFOREGROUND;
    background.type = SDL_APP_DIDENTERBACKGROUND;
    const Case cases[] = {
        {windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), {Kind::Activated}},
        {windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), {Kind::Deactivated}},
        {windowEvent(SDL_WINDOWEVENT_RESIZED), {}},
        {foreground, {Kind::Activated}},
        {background, {Kind::Deactivated}},
        {key(SDL_SCANCODE_AC_BACK), {Kind::Back}},
        {key(SDL_SCANCODE_F11), {Kind::ToggleFullscreen}},
        {key(SDL_SCANCODE_F11, 1), {}},  // a held key toggles once
        // Escape is a key of play, not the device's Back.
        {key(SDL_SCANCODE_ESCAPE), {Kind::Key}},
        {quit, {Kind::Quit}},
    };
    for (const Case& c : cases) {
        InputTranslator in;
        std::vector<Kind> kinds;
        for (const Command& cmd : in.translate(c.event, window)) kinds.push_back(cmd.kind);
        EXPECT_EQ(kinds, c.kinds) << "event type " << c.event.type;
    }
}

TEST(Input, LosingFocusLetsGoOfAHeldPointer) {
    const Size window{640, 1136};
    InputTranslator in;
    in.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100, 0), window);
    in.translate(mouseMotion(400, 120), window);
    const auto out = in.translate(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), window);
    const std::vector<Command> want = {{Kind::PointerUp, {400, 120}}, {Kind::Deactivated}};
    EXPECT_EQ(out, want) << "released where it was, and no swipe from it";
    // The mouse's own release, when it comes, is for a press the game no longer holds.
    EXPECT_TRUE(in.translate(mouseButton(SDL_MOUSEBUTTONUP, 400, 120, 10), window).empty());
}

TEST(Swipe, Thresholds) {
    const double d = SwipeDetector::kMinDistance;
    const auto t = SwipeDetector::kMaxDurationMs;
    struct Case {
        const char* what;
        Point to;  // from (320, 500)
        std::uint32_t ms;
        int offset;
    };
    const Case cases[] = {
        {"far to the left, quickly", {320 - d - 60, 520}, 200, -1},
        {"far to the right, quickly", {320 + d + 60, 480}, 200, 1},
        {"exactly the distance", {320 - d, 500}, 100, -1},
        {"just short", {320 - d + 1, 500}, 100, 0},
        {"at the steepest slope", {320 + d, 500 + d * SwipeDetector::kMaxSlope}, 100, 1},
        {"steeper than that", {320 + d, 500 + d * SwipeDetector::kMaxSlope + 1}, 100, 0},
        {"straight down", {320, 900}, 100, 0},
        {"at the longest time", {100, 500}, t, -1},
        {"too slow: a drag", {100, 500}, t + 1, 0},
        {"a tap", {321, 501}, 50, 0},
    };
    for (const Case& c : cases) {
        SwipeDetector s;
        s.press({320, 500}, 1000);
        EXPECT_EQ(s.release(c.to, 1000 + c.ms), c.offset) << c.what;
        EXPECT_EQ(s.release(c.to, 1000 + c.ms), 0) << c.what << ": one release per press";
    }
}

TEST(Swipe, TimeIsMeasuredAcrossTheCounterWrapping) {
    SwipeDetector s;
    s.press({500, 500}, 0xFFFFFF00u);
    EXPECT_EQ(s.release({200, 500}, 0x00000010u), -1);
    s.press({500, 500}, 5000);
    s.cancel();
    EXPECT_EQ(s.release({200, 500}, 5010), 0);
}

// A flick on the level select is a release and then a swipe; in stage units, so a small
// window needs a proportionally short flick.
TEST(Input, AFlickIsAReleaseAndASwipe) {
    for (Size window : {Size{640, 1136}, Size{320, 568}, Size{1920, 1080}}) {
        const Letterbox box = fitStage(window);
        const Point from = box.toWindow({480, 600}), to = box.toWindow({300, 620});
        InputTranslator in;
        in.translate(finger(SDL_FINGERDOWN, static_cast<float>(from.x / window.width),
                            static_cast<float>(from.y / window.height), 100),
                     window);
        const auto out = in.translate(finger(SDL_FINGERUP, static_cast<float>(to.x / window.width),
                                             static_cast<float>(to.y / window.height), 300),
                                      window);
        ASSERT_EQ(out.size(), 2u) << window.width;
        EXPECT_EQ(out[0].kind, Kind::PointerUp);
        EXPECT_EQ(out[1].kind, Kind::Swipe);
        EXPECT_EQ(out[1].offsetX, -1);

        in.translate(
            mouseButton(SDL_MOUSEBUTTONDOWN, static_cast<int>(to.x), static_cast<int>(to.y), 400),
            window);
        const auto back = in.translate(
            mouseButton(SDL_MOUSEBUTTONUP, static_cast<int>(from.x), static_cast<int>(from.y), 500),
            window);
        ASSERT_EQ(back.size(), 2u);
        EXPECT_EQ(back[1].offsetX, 1);
    }
}

}  // namespace
}  // namespace gt::desktop
