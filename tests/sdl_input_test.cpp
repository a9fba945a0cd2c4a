// The placement that maps windows of any shape onto the portrait stage, the same for a mouse and
// a finger; the swipe detector's thresholds; and what SDL's events mean to the session.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "platform/common/stage_place.h"
#include "platform/common/swipe.h"
#include "platform/sdl/input.h"

namespace gt::sdl {
namespace {

using Kind = Command::Kind;
using Phase = PointerEvent::Phase;

void expectNear(Point got, Point want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-9) << what;
    EXPECT_NEAR(got.y, want.y, 1e-9) << what;
}

TEST(PlaceStage, FitsThePortraitStageIntoEveryShapeOfWindowOnWholePixels) {
    struct Case {
        Size window;
        double scale, left, top;  // where the stage's corner lands, and its scale
        Rect covered;             // the pixels it covers whole
    };
    const double landscape = 1080.0 / 1136, tiny = 7.0 / 1136;
    const Case cases[] = {
        {{640, 1136}, 1, 0, 0, {0, 0, 640, 1136}},    // the stage's own size
        {{1280, 2272}, 2, 0, 0, {0, 0, 1280, 2272}},  // twice as large, no bars
        {{320, 568}, 0.5, 0, 0, {0, 0, 320, 568}},    // half
        // Landscape: the corner at 655.77 lands on 656, and the stage covers 608 pixels whole.
        {{1920, 1080}, landscape, 656, 0, {656, 0, 608, 1080}},
        {{640, 1400}, 1, 0, 132, {0, 132, 640, 1136}},   // taller: bars above and below
        {{1000, 1136}, 1, 180, 0, {180, 0, 640, 1136}},  // wider: bars left and right
        {{101, 7}, tiny, 49, 0, {49, 0, 3, 7}},          // tiny and odd
        // A phone of 390 x 844 CSS pixels at 3 device pixels each.
        {{1170, 2532}, 1170.0 / 640, 0, 228, {0, 228, 1170, 2076}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.window.width << "x" << c.window.height);
        const StagePlace p = placeStage(c.window);
        EXPECT_NEAR(p.scale, c.scale, 1e-12);
        expectNear(p.toTarget({0, 0}), {c.left, c.top}, "top left");
        EXPECT_EQ(p.x, std::round(p.x));
        EXPECT_EQ(p.y, std::round(p.y));
        EXPECT_EQ(p.covered.left, c.covered.left);
        EXPECT_EQ(p.covered.top, c.covered.top);
        EXPECT_EQ(p.covered.width, c.covered.width);
        EXPECT_EQ(p.covered.height, c.covered.height);
        // Centred to within a pixel, and touching the window on at least one axis.
        const Rect b = p.box();
        EXPECT_LE(std::abs(b.left - (c.window.width - b.right())), 1.0);
        EXPECT_LE(std::abs(b.top - (c.window.height - b.bottom())), 1.0);
        EXPECT_TRUE(std::abs(b.width - c.window.width) < 1e-9 ||
                    std::abs(b.height - c.window.height) < 1e-9);
        expectNear(p.toStage(p.toTarget({123.5, 987.25})), {123.5, 987.25}, "round trip");
        // A point on a bar lies off the stage.
        if (c.left > 1) {
            EXPECT_LT(p.toStage({c.left / 2, c.window.height / 2.0}).x, 0);
        }
        if (c.top > 1) {
            EXPECT_LT(p.toStage({c.window.width / 2.0, c.top / 2}).y, 0);
        }
    }
}

TEST(PlaceStage, AnEmptyWindowMapsEverythingToTheOrigin) {
    for (Size s : {Size{0, 0}, Size{0, 500}, Size{-3, 10}}) {
        const StagePlace p = placeStage(s);
        EXPECT_EQ(p.scale, 0);
        EXPECT_TRUE(p.covered.empty());
        expectNear(p.toStage({50, 50}), {0, 0}, "empty");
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
    const double landscape = 1080.0 / 1136;
    const Case cases[] = {
        {{640, 1136}, 320, 568, {320, 568}},
        {{1280, 2272}, 280, 680, {140, 340}},                // cell 1's centre, twice the size
        {{1000, 1136}, 180, 0, {0, 0}},                      // the stage's corner past a bar
        {{1000, 1136}, 90, 500, {-90, 500}},                 // on the left bar: off the stage
        {{1920, 1080}, 656, 540, {0, 568}},                  // landscape: the stage's left edge
        {{1920, 1080}, 960, 1080, {304 / landscape, 1136}},  // landscape, bottom edge
        {{640, 1400}, 500, 832, {500, 700}},                 // bars above and below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.window.width << "x" << c.window.height << " at " << c.x << "," << c.y);
        SDL_Event m = mouseButton(SDL_MOUSEBUTTONDOWN, c.x, c.y, 7);
        SDL_Event t =
            finger(SDL_FINGERDOWN, static_cast<float>(c.x) / static_cast<float>(c.window.width),
                   static_cast<float>(c.y) / static_cast<float>(c.window.height), 7, 3);
        const std::optional<Command> mouse = translate(m, c.window), touch = translate(t, c.window);
        ASSERT_TRUE(mouse && touch);
        EXPECT_EQ(mouse->kind, Kind::Pointer);
        EXPECT_EQ(mouse->pointer.phase, Phase::Down);
        EXPECT_EQ(mouse->pointer.source, PointerSource::Mouse);
        EXPECT_EQ(mouse->pointer.ms, 7u);
        EXPECT_EQ(touch->pointer.source, PointerSource::Finger);
        EXPECT_EQ(touch->pointer.id, 3);
        expectNear(mouse->pointer.at, c.stage, "mouse");
        // A finger's position is a float fraction of the window: close, not exact.
        EXPECT_NEAR(touch->pointer.at.x, c.stage.x, 1e-3);
        EXPECT_NEAR(touch->pointer.at.y, c.stage.y, 1e-3);
    }
}

TEST(Input, OnlyTheLeftButtonAndRealFingersPoint) {
    const Size window{640, 1136};
    struct Case {
        const char* what;
        SDL_Event event;
        std::optional<Phase> phase;
    };
    const Case cases[] = {
        {"the left button", mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, 0), Phase::Down},
        {"its release", mouseButton(SDL_MOUSEBUTTONUP, 10, 10, 0), Phase::Up},
        {"a move", mouseMotion(10, 10), Phase::Move},
        {"the right button", mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, 0, 0, SDL_BUTTON_RIGHT),
         std::nullopt},
        // SDL's mouse copies of touches: the finger events carry them already.
        {"a touch's copy", mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, 0, SDL_TOUCH_MOUSEID),
         std::nullopt},
        {"a touch's moving copy", mouseMotion(10, 10, SDL_TOUCH_MOUSEID), std::nullopt},
        {"a finger down", finger(SDL_FINGERDOWN, 0.5f, 0.5f, 0), Phase::Down},
        {"a finger moving", finger(SDL_FINGERMOTION, 0.5f, 0.5f, 0), Phase::Move},
        {"a finger up", finger(SDL_FINGERUP, 0.5f, 0.5f, 0), Phase::Up},
    };
    for (const Case& c : cases) {
        const std::optional<Command> got = translate(c.event, window);
        ASSERT_EQ(got.has_value(), c.phase.has_value()) << c.what;
        if (got) {
            EXPECT_EQ(got->pointer.phase, *c.phase) << c.what;
        }
    }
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
        std::vector<Kind> kinds;
        if (const std::optional<Command> cmd = translate(c.event, window))
            kinds.push_back(cmd->kind);
        EXPECT_EQ(kinds, c.kinds) << "event type " << c.event.type;
    }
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

}  // namespace
}  // namespace gt::sdl
