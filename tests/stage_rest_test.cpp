// When a stage next changes by itself, and passing over the still time up to then without
// running its ticks: it must come out where running them would have left it, timers on time.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/runtime/scheduler.h"
#include "core/runtime/stage.h"

namespace gt {
namespace {

constexpr std::int64_t kNever = Scheduler::kNever;

ClipLayout clip(std::string_view name, int frames) {
    ClipLayout c;
    c.name = name;
    c.parent = "";
    c.box = {-5, -5, 10, 10};
    c.frames = frames;
    return c;
}

const std::vector<ClipLayout> kTable{clip("anim", 4), clip("still", 1), clip("piece", 1)};

// A stage a second into its clock, so that the answers are not plain numbers.
struct Rig {
    Stage s{kTable};
    ClipId anim = s.find("anim");
    ClipId still = s.find("still");
    ClipId piece = s.find("piece");
    bool idle = true;
    int ran = 0;
    std::int64_t skipped = 0;

    Rig() { s.advanceMs(1000); }
    void listenTick(bool rests) {
        TickRest rest;
        if (rests) rest = {[this] { return idle; }, [this](std::int64_t n) { skipped += n; }};
        s.listen(
            Event::Tick, s.root(), "tick", [this](const InputEvent&) { ++ran; }, rest);
    }
};

TEST(StageRest, EachCauseOfChangeSaysWhenTheStageNextChanges) {
    const Rig probe;
    const std::int64_t now = probe.s.clock().nowUs();
    const std::int64_t tick = probe.s.clock().nextTickUs();
    struct Case {
        const char* what;
        std::function<void(Rig&)> set;
        std::int64_t want;
    };
    const Case cases[] = {
        {"nothing at all", [](Rig&) {}, kNever},
        {"a timer", [](Rig& r) { r.s.after(250, [] {}); }, now + 250'000},
        {"the earlier of two timers", [](Rig& r) { r.s.after(900, [] {}), r.s.after(40, [] {}); },
         now + 40'000},
        {"a clip playing", [](Rig& r) { r.s.gotoAndPlay(r.anim, 1); }, tick},
        {"a clip of one frame playing goes nowhere", [](Rig& r) { r.s.gotoAndPlay(r.still, 1); },
         kNever},
        {"a clip played and stopped", [](Rig& r) { r.s.gotoAndPlay(r.anim, 1), r.s.stop(r.anim); },
         kNever},
        {"a clip playing unseen",
         [](Rig& r) { r.s.playsUnseen(r.anim, [] { return true; }), r.s.gotoAndPlay(r.anim, 1); },
         kNever},
        {"a clip playing that may play unseen but is seen",
         [](Rig& r) { r.s.playsUnseen(r.anim, [] { return false; }), r.s.gotoAndPlay(r.anim, 1); },
         tick},
        {"a tween", [](Rig& r) { r.s.tween(r.piece, 50, 0, 1, Ease::Linear); }, tick},
        {"a tween that has landed",
         [](Rig& r) { r.s.tween(r.piece, 50, 0, 0.1, Ease::Linear), r.s.advanceMs(200); }, kNever},
        {"a drag", [](Rig& r) { r.s.startDrag(r.piece); }, tick},
        {"a drag let go", [](Rig& r) { r.s.startDrag(r.piece), r.s.stopDrag(); }, kNever},
        {"a tick handler that cannot rest", [](Rig& r) { r.listenTick(false); }, tick},
        {"a tick handler at rest", [](Rig& r) { r.listenTick(true); }, kNever},
        {"a tick handler not at rest", [](Rig& r) { r.idle = false, r.listenTick(true); }, tick},
        {"a handler at rest and a timer", [](Rig& r) { r.listenTick(true), r.s.after(70, [] {}); },
         now + 70'000},
        {"a timer due before the next tick of a playing clip",
         [](Rig& r) { r.s.gotoAndPlay(r.anim, 1), r.s.after(1, [] {}); }, now + 1'000},
        {"a handler gone",
         [](Rig& r) { r.listenTick(false), r.s.unlisten(Event::Tick, r.s.root(), "tick"); },
         kNever},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r;
        c.set(r);
        EXPECT_EQ(r.s.nextChangeUs(), c.want);
    }
}

// Two clocks from the same start, one run tick by tick and one skipped: the same time and count.
TEST(StageRest, ASkipCountsTheTicksAdvancingWouldRun) {
    for (std::int64_t from : {0LL, 16'666LL, 16'667LL, 999'999LL}) {
        for (std::int64_t by : {1LL, 16'665LL, 16'666LL, 16'667LL, 33'333LL, 3'600'000'000LL}) {
            SCOPED_TRACE(std::to_string(from) + " then " + std::to_string(by));
            int ran = 0;
            bool skipping = false;
            Scheduler run([&] { ++ran; }), skip([&] { EXPECT_FALSE(skipping) << "a tick ran"; });
            run.advanceTo(from);
            skip.advanceTo(from);
            skipping = true;
            const std::int64_t before = ran;
            run.advanceTo(from + by);
            EXPECT_EQ(skip.skipTo(from + by), ran - before);
            EXPECT_EQ(skip.ticks(), run.ticks());
            EXPECT_EQ(skip.nowUs(), run.nowUs());
            EXPECT_EQ(skip.nextTickUs(), run.nextTickUs());
        }
    }
}

TEST(StageRest, ASkipRefusesToPassATimerBy) {
    Scheduler clock(nullptr);
    clock.after(100, [] {});
    EXPECT_EQ(clock.skipTo(99'999), 99'999 * 60 / 1'000'000);
    EXPECT_THROW(clock.skipTo(100'000), std::logic_error);
}

TEST(StageRest, RestingPassesOverIdleTicksAndLeavesTheTimerToFireOnTime) {
    Rig r;
    r.listenTick(true);
    std::int64_t firedAt = -1;
    const std::int64_t due = r.s.clock().nowUs() + 5'000'000;
    r.s.after(5000, [&] { firedAt = r.s.clock().nowUs(); });
    const std::int64_t ticks = r.s.ticks();
    // Asked for far past the timer, the rest stops just short of it.
    EXPECT_EQ(r.s.rest(due + 60'000'000), due - 1);
    EXPECT_EQ(r.ran, 0);
    EXPECT_EQ(r.skipped, r.s.ticks() - ticks);
    EXPECT_EQ(r.skipped, 299);  // five seconds of ticks, the one at the timer's time to come
    EXPECT_EQ(firedAt, -1);
    r.s.advanceMs(0.001);
    EXPECT_EQ(firedAt, due);
    // The tick at the timer's own time runs after it, as a clock run tick by tick has it.
    EXPECT_EQ(r.ran, 1);
}

TEST(StageRest, NothingIsPassedOverWhileAnythingMoves) {
    struct Case {
        const char* what;
        std::function<void(Rig&)> set;
    };
    const Case cases[] = {
        {"a clip playing", [](Rig& r) { r.s.gotoAndPlay(r.anim, 1); }},
        {"a tween", [](Rig& r) { r.s.tween(r.piece, 50, 0, 1, Ease::Linear); }},
        {"a handler that is not idle", [](Rig& r) { r.idle = false, r.listenTick(true); }},
        {"a timer overdue", [](Rig& r) { r.s.after(0, [] {}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r;
        c.set(r);
        const std::int64_t now = r.s.clock().nowUs();
        const std::int64_t ticks = r.s.ticks();
        EXPECT_EQ(r.s.rest(now + 1'000'000), now);
        EXPECT_EQ(r.s.ticks(), ticks);
    }
}

// A rested stage and one run tick by tick end alike when the handler keeps a count unseen.
TEST(StageRest, AHandlerThatKeepsCountingComesOutWhereRunningWouldLeaveIt) {
    auto spin = [](Stage& s, ClipId c, bool rests) {
        auto turn = [&s, c](double by) { s.setRotation(c, s.rotation(c) + by); };
        TickRest rest;
        if (rests) rest = {[] { return true; }, [turn](std::int64_t n) { turn(double(n)); }};
        s.listen(
            Event::Tick, s.root(), "spin", [turn](const InputEvent&) { turn(1); }, rest);
    };
    Rig rested, ran;
    spin(rested.s, rested.piece, true);
    spin(ran.s, ran.piece, false);
    const std::int64_t to = rested.s.clock().nowUs() + 7'654'321;
    EXPECT_EQ(rested.s.rest(to), to);
    ran.s.advanceMs(7654.321);
    EXPECT_EQ(rested.s.ticks(), ran.s.ticks());
    EXPECT_EQ(rested.s.rotation(rested.piece), ran.s.rotation(ran.piece));
}

// A clip that loops by its own last frame's action, played on unseen through a rest, against
// the same clip played tick by tick.
TEST(StageRest, AClipPlayedOnUnseenComesOutWherePlayingWouldLeaveIt) {
    auto loop = [](Rig& r, std::vector<int>& shown) {
        for (int f = 1; f <= 4; ++f)
            r.s.setFrameAction(r.anim, f, [&shown, f] { shown.push_back(f); });
        // From its third frame it restarts at the second, as a scene's resting run loops.
        r.s.setFrameAction(r.anim, 3, [&r, &shown] {
            shown.push_back(3);
            r.s.gotoAndPlay(r.anim, 2);
        });
        r.s.gotoAndPlay(r.anim, 1);
    };
    Rig rested, ran;
    std::vector<int> restedShown, ranShown;
    loop(rested, restedShown);
    loop(ran, ranShown);
    bool covered = true;
    rested.s.playsUnseen(rested.anim, [&] { return covered; });
    rested.s.listen(Event::Tick, rested.s.root(), "idle", [](const InputEvent&) {},
                    {[] { return true; }, {}});
    for (std::int64_t by : {1'000LL, 16'667LL, 250'000LL, 3'333'333LL}) {
        SCOPED_TRACE(by);
        const std::int64_t to = rested.s.clock().nowUs() + by;
        EXPECT_EQ(rested.s.rest(to), to);
        ran.s.clock().advanceTo(to);
        EXPECT_EQ(rested.s.ticks(), ran.s.ticks());
        EXPECT_EQ(rested.s.currentFrame(rested.anim), ran.s.currentFrame(ran.anim));
        EXPECT_EQ(restedShown, ranShown);
    }
    covered = false;
    const std::int64_t now = rested.s.clock().nowUs();
    EXPECT_EQ(rested.s.rest(now + 100'000), now) << "seen again, it keeps the stage awake";
}

}  // namespace
}  // namespace gt
