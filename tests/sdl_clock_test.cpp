// The main loop's clock: real time in, 60 ticks per real second out whatever the frame rate,
// and no burst of ticks after a stall.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/runtime/scheduler.h"
#include "platform/common/frame_clock.h"

namespace gt::desktop {
namespace {

// A main loop whose frames take the given real times, over and over, fed to a 60 Hz clock.
struct Loop {
    FrameClock clock;
    int ticks = 0;
    Scheduler scheduler{[this] { ++ticks; }};
    std::int64_t now = 5'000'000;  // real time is never zero-based

    Loop() { scheduler.advanceMs(clock.step(now)); }
    void frame(std::int64_t us) {
        now += us;
        scheduler.advanceMs(clock.step(now));
    }
    // Runs frames of the pattern until `seconds` of real time have passed exactly.
    void run(const std::vector<std::int64_t>& pattern, int seconds) {
        const std::int64_t end = now + seconds * 1'000'000LL;
        for (std::size_t k = 0; now < end; ++k) {
            frame(std::min(pattern[k % pattern.size()], end - now));
        }
    }
};

TEST(FrameClock, SixtyTicksPerRealSecondAtAnyFrameRate) {
    struct Case {
        const char* what;
        std::vector<std::int64_t> frameUs;
    };
    const Case cases[] = {
        {"60 Hz display", {16'667}},
        {"144 Hz display", {6'944}},
        {"20 frames a second", {50'000}},
        {"uneven frames", {3'000, 40'000, 16'000, 1'000, 27'500}},
        {"an occasional slow frame", {16'667, 16'667, 95'000, 16'667}},
    };
    for (const Case& c : cases) {
        Loop loop;
        loop.run(c.frameUs, 3);
        EXPECT_EQ(loop.ticks, 180) << c.what;
        loop.run(c.frameUs, 1);
        EXPECT_EQ(loop.ticks, 240) << c.what;
    }
}

TEST(FrameClock, AStallFeedsAtMostTheClamp) {
    Loop loop;
    loop.run({16'667}, 1);
    ASSERT_EQ(loop.ticks, 60);
    loop.frame(10'000'000);  // ten seconds in a hidden window or a debugger
    EXPECT_EQ(loop.ticks, 60 + static_cast<int>(FrameClock::kMaxStepMs * 60 / 1000));
    const int after = loop.ticks;
    loop.run({16'667}, 2);
    EXPECT_EQ(loop.ticks - after, 120) << "the pace after the stall is the usual one";
}

TEST(FrameClock, TheFirstCallAndABackwardsClockFeedNothing) {
    FrameClock c;
    EXPECT_EQ(c.step(1'000'000), 0);
    EXPECT_EQ(c.step(1'010'000), 10);
    EXPECT_EQ(c.step(900'000), 0);
    EXPECT_EQ(c.step(920'000), 20) << "it goes on from the time it was given last";
}

}  // namespace
}  // namespace gt::desktop
