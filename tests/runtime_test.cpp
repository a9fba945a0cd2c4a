// The stage stand-in: its clock, timelines, tweens, handler registry, geometry and input routing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/runtime/scheduler.h"
#include "core/runtime/stage.h"
#include "core/runtime/tween.h"

namespace gt {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Log = std::vector<std::string>;

// An empty parent puts the clip directly under the root; otherwise parent is the full path of an
// entry that comes earlier in the table. Fields not set here keep their defaults, so a test that
// needs no input, blank frames or a frame range in the parent changes the returned entry before it
// builds the Stage.
ClipLayout clip(std::string_view name, std::string_view parent, double x, double y, Rect box,
                int frames = 1) {
    ClipLayout c;
    c.name = name;
    c.parent = parent;
    c.x = x;
    c.y = y;
    c.box = box;
    c.frames = frames;
    return c;
}

// The clip's origin is the middle of the box, so a rotation turns the clip about its own centre.
// For example, centred(10, 10) spans -5 to 5 on both axes.
Rect centred(double w, double h) {
    return {-w / 2, -h / 2, w, h};
}

// Turned bounds go through sines and cosines, so they are compared within 1e-9 and not for
// equality.
void expectRect(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.left, want.left, 1e-9);
    EXPECT_NEAR(got.top, want.top, 1e-9);
    EXPECT_NEAR(got.width, want.width, 1e-9);
    EXPECT_NEAR(got.height, want.height, 1e-9);
}

// --- the clock ---------------------------------------------------------------------------------

TEST(Scheduler, TicksFallOnWholeMicrosecondsOfSixtyHertz) {
    // Tick n falls at n * 1,000,000 / 60 microseconds, rounded down: 16,666, 33,333, 50,000. The
    // rounding starts afresh from n each time, so it does not build up and tick 60 lands on one
    // full second. A lastTickUs of -1 means that no tick ran.
    struct Case {
        std::int64_t advanceTo, ticks, lastTickUs;
    };
    for (const Case& c :
         {Case{16'665, 0, -1}, Case{16'666, 1, 16'666}, Case{33'332, 1, 16'666},
          Case{33'333, 2, 33'333}, Case{50'000, 3, 50'000}, Case{1'000'000, 60, 1'000'000}}) {
        SCOPED_TRACE(c.advanceTo);
        std::int64_t last = -1;
        // The callback runs once per tick and reads the clock from inside, which shows that
        // nowUs() stands at the tick's own instant there and not at the end of the advance.
        Scheduler s([&] { last = s.nowUs(); });
        s.advanceTo(c.advanceTo);
        EXPECT_EQ(s.ticks(), c.ticks);
        EXPECT_EQ(last, c.lastTickUs);
        EXPECT_EQ(s.nowUs(), c.advanceTo);
        // This is the same integer division for the tick that follows. After one tick it gives
        // 2,000,000 / 60 = 33,333, whether the advance ended at 16,666 or at 33,332.
        EXPECT_EQ(s.nextTickUs(), (c.ticks + 1) * 1'000'000 / 60);
    }
}

// Events run by due time. At one instant, timers armed before it run ahead of the tick, in the
// order they were armed, and whatever is armed during the instant runs last.
TEST(Scheduler, TimersAndTicksInterleaveInDueOrder) {
    Log log;
    // The note lambda is needed by the tick callback before the Scheduler exists, so it reaches
    // the clock through a pointer. The pointer must be set before time is advanced, because note
    // dereferences it.
    Scheduler* clock = nullptr;
    auto note = [&](const std::string& what) {
        log.push_back(what + "@" + std::to_string(clock->nowUs()));
    };
    Scheduler s([&] {
        note("tick" + std::to_string(s.ticks()));
        // A zero delay does not run inside the call. The timer waits until the tick callback has
        // returned, so "tickEnd" is logged before "fromTick", both at 16,666.
        if (s.ticks() == 1) s.after(0, [&] { note("fromTick"); });
        note("tickEnd");
    });
    clock = &s;
    // The nested timer is due at 10,000 like "c", but "c" was armed first. The expected order is
    // therefore a, aEnd, c, nested.
    s.after(10, [&] {
        note("a");
        s.after(0, [&] { note("nested"); });
        note("aEnd");
    });
    s.after(5, [&] { note("b"); });
    s.after(10, [&] { note("c"); });           // ties with a: armed later, fires later
    s.after(16.666, [&] { note("atTick"); });  // due at tick 1's own instant
    // 16.667 ms is one microsecond past tick 1, so this timer comes after the tick and also after
    // the zero-delay timer that the tick armed.
    s.after(16.667, [&] { note("justAfter"); });
    s.after(20, [&] { note("late"); });
    // Tick 3 is due at 50,000, so stopping at 40,000 leaves two ticks in the log.
    s.advanceTo(40'000);
    EXPECT_THAT(log, ElementsAre("b@5000", "a@10000", "aEnd@10000", "c@10000", "nested@10000",
                                 "atTick@16666", "tick1@16666", "tickEnd@16666", "fromTick@16666",
                                 "justAfter@16667", "late@20000", "tick2@33333", "tickEnd@33333"));
}

TEST(Scheduler, AdvanceTicksRunsExactlyThoseTicksAndTheTimersDueByTheLast) {
    Log log;
    Scheduler s([&] {
        // Timers are armed in the last tick asked for and in no other, so the log shows what still
        // runs once the final tick has been reached.
        if (s.ticks() != 3) return;
        s.after(0, [&] { log.push_back("sameInstant"); });
        s.after(0.001, [&] { log.push_back("aMicrosecondLater"); });
    });
    // Starting 1 ms off the tick grid tells counting ticks from adding up their length: the
    // advance must end at tick 3's instant, 50,000, and not at 51,000.
    s.advanceMs(1);
    s.advanceTicks(3);
    EXPECT_EQ(s.ticks(), 3);
    EXPECT_EQ(s.nowUs(), 50'000);
    EXPECT_THAT(log, ElementsAre("sameInstant"));
    // The timer left over is the one due at 50,001. The zero-delay timer was due at the final
    // instant itself and has already run.
    EXPECT_EQ(s.pendingTimers(), 1u);
}

TEST(Scheduler, DelaysRoundToTheMicrosecond) {
    struct Case {
        double ms;
        std::int64_t dueUs;
    };
    for (const Case& c : {Case{0.0004, 0}, Case{0.0006, 1}, Case{1.0004, 1000}, Case{1.0006, 1001},
                          Case{2.4996, 2500}, Case{-3, 0}}) {
        SCOPED_TRACE(c.ms);
        std::int64_t firedAt = -1;
        Scheduler s([] {});
        // The clock starts at 100 so that a delay taken from zero instead of from the present
        // would be caught.
        s.advanceTo(100);
        s.after(c.ms, [&] { firedAt = s.nowUs(); });
        // One microsecond before the due time nothing may have fired. For a due offset of 0 the
        // target is 99, which is already past, and that call must not run the timer either.
        s.advanceTo(100 + c.dueUs - 1);
        EXPECT_EQ(firedAt, -1);
        s.advanceTo(100 + c.dueUs);
        EXPECT_EQ(firedAt, 100 + c.dueUs);
    }
}

// The inner advance throws std::logic_error, which travels out through the outer advanceMs. The
// scheduler must remain usable afterwards: the second advance still runs the timer due at 2 ms,
// once.
TEST(Scheduler, RefusesToBeAdvancedFromInsideAnEvent) {
    int later = 0;
    Scheduler s([] {});
    s.after(1, [&] { s.advanceMs(1); });
    s.after(2, [&] { ++later; });
    EXPECT_THROW(s.advanceMs(5), std::logic_error);
    s.advanceMs(5);
    EXPECT_EQ(later, 1);
}

// --- the tree ------------------------------------------------------------------------------------

TEST(Layout, BuildsTheTreeAndOwnsItsNames) {
    // Two clips may be called "tile" because they have different parents. A name has to be unique
    // among siblings, not across the whole tree.
    std::vector<std::string> names{"board", "tile", "gear", "tile", "hud"};
    std::vector<ClipLayout> table{clip(names[0], "", 0, 0, {}), clip(names[1], "board", 0, 0, {}),
                                  clip(names[2], "board/tile", 0, 0, {}),
                                  clip(names[3], "", 0, 0, {}), clip(names[4], "", 0, 0, {})};
    Stage s(table);
    // The table and its strings may go once the stage is built.
    table.clear();
    // The strings are overwritten as well as dropped from the table, so a stage that still pointed
    // into them would fail the path and name checks below.
    names.assign(names.size(), std::string(40, 'x'));

    // The root has no entry in the table, yet it counts as a clip: five entries make six clips.
    EXPECT_EQ(s.clipCount(), 6u);
    EXPECT_EQ(s.find(""), s.root());
    EXPECT_EQ(s.name(s.root()), "");
    EXPECT_EQ(s.parent(s.root()), kNoClip);
    struct Case {
        std::string_view path;
        bool found;
    };
    // A path is matched from the root, segment by segment. "gear" alone fails because that clip
    // sits under board/tile, and a leading, trailing or doubled slash makes an empty segment that
    // matches nothing.
    for (const Case& c :
         {Case{"board", true}, Case{"board/tile", true}, Case{"board/tile/gear", true},
          Case{"tile", true}, Case{"gear", false}, Case{"board/", false}, Case{"/board", false},
          Case{"board//tile", false}, Case{"board/tile/gear/x", false}}) {
        SCOPED_TRACE(c.path);
        const ClipId id = s.find(c.path);
        ASSERT_EQ(id != kNoClip, c.found);
        if (c.found) {
            EXPECT_EQ(s.path(id), c.path);
        }
    }
    const ClipId board = s.find("board");
    const ClipId tile = s.find("board/tile");
    EXPECT_EQ(s.child(board, "tile"), tile);
    // Asking for a child of kNoClip gives kNoClip, so the result of a failed lookup can be passed
    // on without a check in between.
    EXPECT_EQ(s.child(kNoClip, "tile"), kNoClip);
    EXPECT_EQ(s.parent(tile), board);
    EXPECT_EQ(s.layoutOf(tile).name, "tile");
    EXPECT_EQ(s.layoutOf(tile).parent, "board");
    // Children are listed back to front, which at first is the order of the table. The nested tile
    // and gear do not appear, as the list holds direct children.
    EXPECT_THAT(s.children(s.root()), ElementsAre(board, s.find("tile"), s.find("hud")));

    EXPECT_EQ(s.text(tile), "");
    s.setText(tile, "12");
    EXPECT_EQ(s.text(tile), "12");
}

// The constructor checks the table and throws std::invalid_argument with the offending clip's name
// in the message. Entries are taken in order, so a parent that appears later in the table is as
// unknown as one that does not exist.
TEST(Layout, RejectsABadTableNamingTheClip) {
    struct Case {
        const char* what;
        std::vector<ClipLayout> table;
        const char* clipName;
    };
    const std::vector<Case> cases{
        {"unknown parent", {clip("a", "", 0, 0, {}), clip("orphan", "a/b", 0, 0, {})}, "orphan"},
        {"child before parent",
         {clip("early", "late", 0, 0, {}), clip("late", "", 0, 0, {})},
         "early"},
        {"duplicate sibling",
         {clip("a", "", 0, 0, {}), clip("twin", "a", 0, 0, {}), clip("twin", "a", 0, 0, {})},
         "twin"},
        {"no name", {clip("", "", 0, 0, {})}, "''"},
        {"slash in name", {clip("a/b", "", 0, 0, {})}, "a/b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            Stage s(c.table);
            // Reached only when the constructor accepts the bad table. An exception of another
            // type is not caught below and fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.clipName));
        }
    }
}

// --- the revision ------------------------------------------------------------------------------

// A renderer skips listing a stage whose revision stands: every change to what is drawn moves
// it, and what changes nothing drawn leaves it.
TEST(Revision, MovesWithWhatIsDrawnAndOnlyWithThat) {
    const std::vector<ClipLayout> table{clip("a", "", 10, 20, centred(10, 10), 4),
                                        clip("b", "", 0, 0, centred(10, 10), 2)};
    Stage s(table);
    const ClipId a = s.find("a"), b = s.find("b");
    struct Case {
        const char* what;
        std::function<void()> act;
        bool moves;
    };
    // The cases share one stage and run in order, each relying on the state left by the one
    // before. "The same place" repeats the previous move, and "a frame played on" needs b to be
    // playing from the case above it. The 80 frames of the second last case outlast the one-second
    // tween, so the final case has nothing left to move.
    const Case cases[] = {
        {"a new place", [&] { s.setPosition(a, 11, 20); }, true},
        {"the same place", [&] { s.setPosition(a, 11, 20); }, false},
        {"a new x alone", [&] { s.setX(a, 12); }, true},
        {"the same y", [&] { s.setY(a, 20); }, false},
        {"a turn", [&] { s.setRotation(a, 30); }, true},
        {"the same turn", [&] { s.setRotation(a, 30); }, false},
        {"another frame", [&] { s.gotoAndStop(a, 2); }, true},
        {"the frame it shows", [&] { s.gotoAndStop(a, 2); }, false},
        {"a text", [&] { s.setText(b, "7"); }, true},
        {"the same text", [&] { s.setText(b, "7"); }, false},
        {"brought to the front", [&] { s.bringToFront(a); }, true},
        {"already in front", [&] { s.bringToFront(a); }, false},
        {"stopped and played", [&] { s.stop(a), s.play(b); }, false},
        {"a frame played on", [&] { s.advanceFrames(1); }, true},
        {"a tween at once", [&] { s.tween(b, 5, 5, 0, Ease::Linear); }, true},
        {"a tween on its way", [&] { s.tween(b, 50, 5, 1, Ease::Linear), s.advanceFrames(2); },
         true},
        {"time with nothing playing", [&] { s.stop(b), s.advanceFrames(80), s.advanceFrames(3); },
         true},
        {"and then more", [&] { s.advanceFrames(3); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The test compares for a difference and not for a step of one, because a single action,
        // such as several frames of a tween, may move the revision more than once.
        const std::uint64_t before = s.revision();
        c.act();
        EXPECT_EQ(s.revision() != before, c.moves);
    }
}

// --- frames --------------------------------------------------------------------------------------

class Frames : public ::testing::Test {
  protected:
    // "anim" comes before "other" in the tick's walk over the clips.
    std::vector<ClipLayout> table{clip("anim", "", 0, 0, {}, 4), clip("other", "", 0, 0, {}, 3)};
    // Members are initialised in the order they are declared. The table has to stand before the
    // stage built from it, and the stage before the ids looked up in it.
    Stage s{table};
    ClipId anim = s.find("anim");
    ClipId other = s.find("other");
    std::vector<int> ran;

    // Frames count from 1. Each action holds its own copy of f, so ran lists the frames in the
    // order their actions ran.
    void logFrames(ClipId id) {
        for (int f = 1; f <= s.totalFrames(id); ++f) {
            s.setFrameAction(id, f, [this, f] { ran.push_back(f); });
        }
    }
};

// The jump runs frame 3's action at once, before any tick. Three ticks then show 4, wrap to 1 and
// show 2.
TEST_F(Frames, PlayingRunsEachFrameActionAndWrapsToTheFirst) {
    logFrames(anim);
    s.gotoAndPlay(anim, 3);
    EXPECT_THAT(ran, ElementsAre(3));
    s.advanceFrames(3);
    EXPECT_THAT(ran, ElementsAre(3, 4, 1, 2));
    EXPECT_EQ(s.currentFrame(anim), 2);
    EXPECT_TRUE(s.isPlaying(anim));
}

TEST_F(Frames, EveryJumpRunsTheActionOfTheFrameItShows) {
    logFrames(anim);
    struct Step {
        const char* op;
        int arg, frame;
        bool playing;
    };
    // The steps follow one another on the same clip. A target outside 1 to 4 is clamped, so 99
    // shows frame 4 and -5 shows frame 1. nextFrame and prevFrame stop a playing clip, do not wrap
    // at the ends, and run the action again even when the frame stays the same.
    const Step steps[] = {
        {"gotoAndStop", 2, 2, false},  {"gotoAndStop", 2, 2, false},  // already there: runs again
        {"gotoAndStop", 99, 4, false}, {"gotoAndStop", -5, 1, false}, {"gotoAndPlay", 3, 3, true},
        {"nextFrame", 0, 4, false},    {"nextFrame", 0, 4, false},    {"prevFrame", 0, 3, false},
        {"gotoAndPlay", 1, 1, true},   {"prevFrame", 0, 1, false},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(std::string(st.op) + " " + std::to_string(st.arg));
        // Clearing before each step lets the check below prove that the step ran one action, with
        // nothing left over from earlier steps.
        ran.clear();
        const std::string op = st.op;
        if (op == "gotoAndStop") s.gotoAndStop(anim, st.arg);
        if (op == "gotoAndPlay") s.gotoAndPlay(anim, st.arg);
        if (op == "nextFrame") s.nextFrame(anim);
        if (op == "prevFrame") s.prevFrame(anim);
        EXPECT_EQ(s.currentFrame(anim), st.frame);
        EXPECT_EQ(s.isPlaying(anim), st.playing);
        EXPECT_THAT(ran, ElementsAre(st.frame));
    }
}

// Two ticks bring the clip from frame 1 to 3, where the action stops it. The four ticks that
// remain must leave it there.
TEST_F(Frames, AStoppingActionEndsAPlayedRunOnItsFrame) {
    s.setFrameAction(anim, 3, [this] { s.stop(anim); });
    s.gotoAndPlay(anim, 1);
    s.advanceFrames(6);
    EXPECT_EQ(s.currentFrame(anim), 3);
    EXPECT_FALSE(s.isPlaying(anim));
}

TEST(FramesStartedInATick, ShowTheirFirstFrameForThatWholeTick) {
    // Each way of starting "other" during tick 1: after that tick it must still show frame 1.
    struct Case {
        const char* how;
        std::function<void(Stage&, ClipId anim, ClipId other)> arrange;
    };
    const std::vector<Case> cases{
        {"from a tick handler",
         [](Stage& s, ClipId, ClipId other) {
             s.listen(Event::Tick, s.root(), "go", [&s, other](const InputEvent&) {
                 // The tick number is checked so that the clip starts once. Without this, tick 2
                 // would send it back to frame 1 and the last check would fail.
                 if (s.ticks() == 1) s.gotoAndPlay(other, 1);
             });
         }},
        {"from the action of a clip walked earlier",
         [](Stage& s, ClipId anim, ClipId other) {
             // The walk reaches anim first, so other starts to play before its own turn in the
             // same tick. It has to sit that turn out, or frame 1 would be skipped without having
             // been shown.
             s.setFrameAction(anim, 2, [&s, other] { s.gotoAndPlay(other, 1); });
             s.gotoAndPlay(anim, 1);
         }},
        {"play() from such an action",
         [](Stage& s, ClipId anim, ClipId other) {
             s.setFrameAction(anim, 2, [&s, other] { s.play(other); });
             s.gotoAndPlay(anim, 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const std::vector<ClipLayout> table{clip("anim", "", 0, 0, {}, 4),
                                            clip("other", "", 0, 0, {}, 3)};
        Stage s(table);
        const ClipId other = s.find("other");
        c.arrange(s, s.find("anim"), other);
        s.advanceFrames(1);
        EXPECT_TRUE(s.isPlaying(other));
        EXPECT_EQ(s.currentFrame(other), 1);
        // The wait covers the starting tick alone: the next tick moves the clip on to frame 2.
        s.advanceFrames(1);
        EXPECT_EQ(s.currentFrame(other), 2);
    }
}

// Here other is already playing when the action calls play() on it. The one-tick wait is for clips
// that start during the tick, so this call must not hold it back and it reaches frame 2 as usual.
TEST_F(Frames, PlayOnAPlayingClipDoesNotCostItAFrame) {
    s.setFrameAction(anim, 2, [this] { s.play(other); });
    s.gotoAndPlay(other, 1);
    s.gotoAndPlay(anim, 1);
    s.advanceFrames(1);
    EXPECT_EQ(s.currentFrame(other), 2);
}

// Both probes read x during the same tick. The frame action still sees 0 because tweens have not
// moved yet, while the tick handler sees the new frame and the new position, 60 * 0.016666 =
// 0.99996.
TEST_F(Frames, ATickMovesFramesThenTweensThenRunsHandlers) {
    s.setPosition(other, 0, 0);
    s.tween(other, 60, 0, 1, Ease::Linear);
    std::vector<double> seenX;
    s.setFrameAction(anim, 2, [&] { seenX.push_back(s.x(other)); });
    s.listen(Event::Tick, s.root(), "h", [&](const InputEvent&) {
        ran.push_back(s.currentFrame(anim));
        seenX.push_back(s.x(other));
    });
    s.gotoAndPlay(anim, 1);
    s.advanceFrames(1);
    EXPECT_THAT(ran, ElementsAre(2));
    ASSERT_EQ(seenX.size(), 2u);
    EXPECT_EQ(seenX[0], 0);
    EXPECT_DOUBLE_EQ(seenX[1], 60 * (16'666 / 1e6));
}

// The tick moves the clip from 3 to 4, and the action there sends it to 1 within that tick. The
// same tick must not advance it again, so frame 2 waits for the next one.
TEST_F(Frames, AnActionThatRestartsItsOwnClipDoesNotSkipAFrame) {
    s.setFrameAction(anim, 4, [this] { s.gotoAndPlay(anim, 1); });
    s.gotoAndPlay(anim, 3);
    s.advanceFrames(1);
    EXPECT_EQ(s.currentFrame(anim), 1);
    s.advanceFrames(1);
    EXPECT_EQ(s.currentFrame(anim), 2);
}

TEST_F(Frames, AnActionMayRebindItsOwnFrame) {
    // The action replaces itself while it is running. The run in progress finishes as the old
    // action, and the new one takes over from the next jump.
    s.setFrameAction(anim, 2, [this] {
        ran.push_back(1);
        s.setFrameAction(anim, 2, [this] { ran.push_back(2); });
    });
    s.gotoAndStop(anim, 2);
    s.gotoAndStop(anim, 2);
    s.gotoAndStop(anim, 2);
    EXPECT_THAT(ran, ElementsAre(1, 2, 2));
}

// --- tweens --------------------------------------------------------------------------------------

class Tweens : public ::testing::Test {
  protected:
    // The start, 0.1 and 0.2, has no exact binary form, so a tween that added up small steps would
    // be likely to miss its target by a rounding error.
    std::vector<ClipLayout> table{clip("piece", "", 0.1, 0.2, centred(10, 10))};
    Stage s{table};
    ClipId piece = s.find("piece");
    int done = 0;
};

TEST_F(Tweens, ZeroDurationCompletesInsideTheCall) {
    // A negative duration counts as none, and so does 1e-9 s, which is far less than one
    // microsecond of the clock.
    for (double seconds : {0.0, -1.0, 1e-9}) {
        SCOPED_TRACE(seconds);
        int replaced = 0, ran = 0;
        // This tween is replaced before it can move. Its callback must stay silent, both at the
        // moment of replacement and during the two seconds that follow.
        s.tween(piece, 500, 500, 1, Ease::Linear, [&] { ++replaced; });
        s.tween(piece, 100, 200, seconds, Ease::Linear, [&] {
            ++ran;
            EXPECT_EQ(s.x(piece), 100);
            EXPECT_EQ(s.y(piece), 200);
        });
        EXPECT_EQ(ran, 1);
        EXPECT_FALSE(s.tweening(piece));
        s.advanceMs(2000);
        EXPECT_EQ(replaced, 0);
        EXPECT_EQ(s.x(piece), 100);
    }
}

TEST_F(Tweens, FollowTheClockAndLandExactlyOnTheTarget) {
    for (Ease e : {Ease::Linear, Ease::QuadInOut, Ease::ElasticOut}) {
        SCOPED_TRACE(static_cast<int>(e));
        s.setPosition(piece, 0.1, 0.2);
        done = 0;
        s.advanceMs(5);  // starts between ticks
        // The tween counts from the moment of the call and not from the next tick, so the test
        // keeps that instant to work out the expected progress.
        const std::int64_t start = s.clock().nowUs();
        s.tween(piece, 123.457, -98.765, 0.3, e, [&] {
            ++done;
            // By the time the callback runs, the clip is on its target and the tween is over. This
            // is what lets a callback start another one.
            EXPECT_FALSE(s.tweening(piece));
            EXPECT_EQ(s.x(piece), 123.457);
            EXPECT_EQ(s.y(piece), -98.765);
        });
        // In the first round the tween starts at 5,000 and tick 9 falls at 150,000, so progress is
        // 145,000 / 300,000, or about 0.483.
        s.advanceFrames(9);
        const double p =
            static_cast<double>(s.clock().nowUs() - start) / 300'000.0;  // ticks are not on 5 ms
        EXPECT_DOUBLE_EQ(s.x(piece), 0.1 + (123.457 - 0.1) * ease(e, p));
        EXPECT_DOUBLE_EQ(s.y(piece), 0.2 + (-98.765 - 0.2) * ease(e, p));
        EXPECT_TRUE(s.tweening(piece));
        s.advanceFrames(10);  // 19 ticks from a start 5 ms after a tick: past 0.3 s
        EXPECT_EQ(done, 1);
        EXPECT_EQ(s.x(piece), 123.457);
        EXPECT_EQ(s.y(piece), -98.765);
        s.advanceFrames(30);
        EXPECT_EQ(done, 1);
    }
}

// The replaced tween's callback is dropped, not run early. The new tween starts from the position
// reached, (300, 0), so half of its 0.5 s gives (150, 30).
TEST_F(Tweens, ANewTweenReplacesTheOldOneFromWhereTheClipIs) {
    int first = 0;
    s.setPosition(piece, 0, 0);
    s.tween(piece, 600, 0, 1, Ease::Linear, [&] { ++first; });
    s.advanceFrames(30);  // half way: x = 300
    EXPECT_DOUBLE_EQ(s.x(piece), 300);
    s.tween(piece, 0, 60, 0.5, Ease::Linear, [&] { ++done; });
    s.advanceFrames(15);  // half way again
    EXPECT_DOUBLE_EQ(s.x(piece), 150);
    EXPECT_DOUBLE_EQ(s.y(piece), 30);
    s.advanceMs(2000);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(s.x(piece), 0);
    EXPECT_EQ(s.y(piece), 60);
}

// The first tween ends on tick 6, at 100 ms, and its callback starts the second from there. At 150
// ms the second is half way, and it ends on tick 12, at 200 ms.
TEST_F(Tweens, ACompletionMayStartTheNextTween) {
    s.tween(piece, 10, 0, 0.1, Ease::Linear, [&] {
        ++done;
        s.tween(piece, 20, 0, 0.1, Ease::Linear, [&] { ++done; });
    });
    s.advanceMs(150);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(s.tweening(piece));
    s.advanceMs(100);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(s.x(piece), 20);
}

// A drag takes over the position, so the running tween is dropped where it stands and its callback
// does not run. The pointer does not move here, so x must stay put.
TEST_F(Tweens, StartDragStopsTheTween) {
    s.tween(piece, 600, 0, 1, Ease::Linear, [&] { ++done; });
    s.advanceFrames(3);
    const double x = s.x(piece);
    s.startDrag(piece);
    EXPECT_FALSE(s.tweening(piece));
    s.advanceMs(2000);
    EXPECT_EQ(s.x(piece), x);
    EXPECT_EQ(done, 0);
}

TEST(Ease, EndpointsAndShape) {
    struct Case {
        Ease e;
        double t, want;
    };
    // QuadInOut follows 2t² up to the middle and mirrors it after that: 2 * 0.0625 = 0.125 at a
    // quarter, and 1 - 0.125 = 0.875 at three quarters. ElasticOut overshoots, so its values may
    // exceed 1: about 1.354 at 0.15, then 0.875 at 0.3.
    for (const Case& c :
         {Case{Ease::Linear, 0, 0}, Case{Ease::Linear, 0.25, 0.25}, Case{Ease::Linear, 1, 1},
          Case{Ease::QuadInOut, 0, 0}, Case{Ease::QuadInOut, 0.25, 0.125},
          Case{Ease::QuadInOut, 0.5, 0.5}, Case{Ease::QuadInOut, 0.75, 0.875},
          Case{Ease::QuadInOut, 1, 1}, Case{Ease::ElasticOut, 0, 0}, Case{Ease::ElasticOut, 1, 1},
          // Peak of the first swing: 2^-1.5 past the target.
          Case{Ease::ElasticOut, 0.15, 1 + std::pow(2.0, -1.5)},
          // And the first swing back under it.
          Case{Ease::ElasticOut, 0.3, 1 - std::pow(2.0, -3.0)}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.e)) + " at " + std::to_string(c.t));
        if (c.t == 0 || c.t == 1) {
            EXPECT_EQ(ease(c.e, c.t), c.want);  // exact, so tweens start and land on the spot
        } else {
            EXPECT_NEAR(ease(c.e, c.t), c.want, 1e-12);
        }
    }
}

// --- handlers ------------------------------------------------------------------------------------

class Handlers : public ::testing::Test {
  protected:
    std::vector<ClipLayout> table{clip("button", "", 0, 0, {0, 0, 10, 10})};
    Stage s{table};
    Log log;
    // The returned handler keeps its own copy of the text, as it outlives this call.
    Handler note(std::string what) {
        return [this, what](const InputEvent&) { log.push_back(what); };
    }
};

// A handler is known by its event, clip and name together. A second registration under the same
// three is ignored rather than replacing the first, so changing a handler takes an unlisten first.
TEST_F(Handlers, RegisteringANameTwiceKeepsTheFirstHandler) {
    const ClipId button = s.find("button");
    s.listen(Event::Tick, s.root(), "h", note("first"));
    s.listen(Event::Tick, s.root(), "h", note("second"));
    s.listen(Event::Press, button, "h", note("press"));  // another event and clip: its own entry
    s.advanceFrames(1);
    EXPECT_THAT(log, ElementsAre("first"));
    s.unlisten(Event::Tick, s.root(), "h");
    EXPECT_FALSE(s.listening(Event::Tick, s.root(), "h"));
    EXPECT_TRUE(s.listening(Event::Press, button, "h"));
    s.advanceFrames(1);
    s.pointerDown(5, 5);
    EXPECT_THAT(log, ElementsAre("first", "press"));
}

// Whether a press or a click on the clip would set anything off, by any name; a handler gone
// in the middle of a dispatch is gone at once, though its entry waits to be swept.
TEST_F(Handlers, ListenedSeesAnyLiveHandlerOfThatEventOnThatClip) {
    const ClipId button = s.find("button");
    EXPECT_FALSE(s.listened(Event::Click, button));
    // The handler removes itself and then asks, while its own dispatch is still under way, whether
    // anything is listening. It must already be told no.
    s.listen(Event::Click, button, "once", [&](const InputEvent&) {
        s.unlisten(Event::Click, button, "once");
        log.push_back(s.listened(Event::Click, button) ? "still" : "gone");
    });
    EXPECT_TRUE(s.listened(Event::Click, button));
    EXPECT_FALSE(s.listened(Event::Press, button));
    // The question concerns the given clip alone. A click on the button would bubble to the root,
    // but the root has no handler of its own.
    EXPECT_FALSE(s.listened(Event::Click, s.root()));
    s.pointerDown(5, 5);
    s.pointerUp(5, 5);
    EXPECT_THAT(log, ElementsAre("gone"));
    EXPECT_FALSE(s.listened(Event::Click, button));
}

TEST_F(Handlers, ChangesDuringADispatchApplyToTheRestOfIt) {
    const ClipId root = s.root();
    // Removal takes effect at once, so the old "b" is skipped although its turn had not come.
    // Additions wait for the next dispatch and go to the end of the order, which is why the new
    // "b" runs after "c" in the second tick.
    s.listen(Event::Tick, root, "a", [&](const InputEvent&) {
        log.push_back("a");
        s.unlisten(Event::Tick, root, "b");
        s.listen(Event::Tick, root, "b", note("b2"));  // new: not in this dispatch
        s.listen(Event::Tick, root, "d", note("d"));
        s.unlisten(Event::Tick, root, "a");
    });
    s.listen(Event::Tick, root, "b", note("b"));
    s.listen(Event::Tick, root, "c", note("c"));
    s.advanceFrames(1);
    EXPECT_THAT(log, ElementsAre("a", "c"));
    log.clear();
    s.advanceFrames(1);
    EXPECT_THAT(log, ElementsAre("c", "b2", "d"));
}

TEST_F(Handlers, StageWideEventsGoOnTheRootOnly) {
    const ClipId button = s.find("button");
    // These events concern no particular clip, so listen() refuses them on anything but the root.
    // Press and Click are the ones that other clips can take.
    for (Event e : {Event::Tick, Event::Release, Event::PointerMove, Event::Swipe}) {
        EXPECT_THROW(s.listen(e, button, "h", note("x")), std::invalid_argument);
    }
    InputEvent got;
    auto keep = [&](const InputEvent& ev) { got = ev; };
    s.listen(Event::Swipe, s.root(), "swipe", keep);
    // A swipe carries no position of its own. Its event reports where the pointer was last, which
    // is why the pointer moves to (3, 4) first.
    s.pointerMove(3, 4);
    s.swipe(-1);
    EXPECT_EQ(got.offsetX, -1);
    EXPECT_EQ(got.target, s.root());
    EXPECT_EQ(got.x, 3);
    EXPECT_EQ(got.y, 4);
}

// --- input ---------------------------------------------------------------------------------------

// panel (0..200) holds button (20..80) holding icon (30..50); cover (100..200) lies in front of
// the panel's lower right; ghost (0..50) lies in front of everything and takes no input.
class Input : public ::testing::Test {
  protected:
    // Positions are relative to the parent, so the icon at 10 inside the button at 20 begins at 30
    // on the stage. Table order is also the order from back to front among siblings.
    static std::vector<ClipLayout> layout() {
        std::vector<ClipLayout> t{clip("panel", "", 0, 0, {0, 0, 200, 200}),
                                  clip("button", "panel", 20, 20, {0, 0, 60, 60}),
                                  clip("icon", "panel/button", 10, 10, {0, 0, 20, 20}),
                                  clip("cover", "", 100, 100, {0, 0, 100, 100}),
                                  clip("ghost", "", 0, 0, {0, 0, 50, 50})};
        // This applies to the last entry, so ghost has to remain at the end of the table.
        t.back().input = false;
        return t;
    }
    std::vector<ClipLayout> table = layout();
    Stage s{table};
    ClipId panel = s.find("panel");
    ClipId button = s.find("panel/button");
    ClipId cover = s.find("cover");
    Log log;

    void logOn(Event e, ClipId id, std::string prefix) {
        // The log shows ev.target, the clip whose handler is running, and not the clip that was
        // hit. The root's name is empty, so it can be told apart only by its prefix.
        s.listen(e, id, "log", [this, prefix](const InputEvent& ev) {
            log.push_back(prefix + s.name(ev.target));
        });
    }
    std::string hitName(double x, double y) const {
        const ClipId id = s.hitTest(x, y);
        return id == kNoClip ? "-" : s.path(id);
    }
};

TEST_F(Input, HitTestFindsTheDeepestClipInFront) {
    struct Case {
        double x, y;
        const char* hit;
    };
    // The first three points also lie under ghost, which is in front but takes no input, so the
    // search goes on to the clips behind it. At (150, 150) cover wins over the panel.
    for (const Case& c :
         {Case{35, 35, "panel/button/icon"}, Case{25, 25, "panel/button"}, Case{5, 5, "panel"},
          Case{90, 90, "panel"}, Case{150, 150, "cover"}, Case{250, 250, "-"}, Case{-1, 10, "-"}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(hitName(c.x, c.y), c.hit);
    }
}

// A press goes to the clip hit and then up through its parents, not to whatever lies behind it.
// Cover has no handlers and still keeps the press from the panel.
TEST_F(Input, PressesBubbleToTheRootAndAreShieldedByClipsInFront) {
    logOn(Event::Press, panel, "");
    logOn(Event::Press, button, "");
    logOn(Event::Press, s.root(), "root");
    struct Case {
        double x, y;
        Log want;
    };
    const std::vector<Case> cases{
        {35, 35, {"button", "panel", "root"}},  // the icon has no handlers of its own
        {5, 5, {"panel", "root"}},              // ghost takes no input
        {150, 150, {"root"}},                   // cover hides the panel there
        {250, 250, {"root"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        log.clear();
        s.pointerDown(c.x, c.y);
        s.pointerUp(c.x, c.y);
        EXPECT_EQ(log, c.want);
    }
}

// Depth is the place among siblings, counted from 0 at the back. Once the panel is moved to the
// end of the list, the point that cover used to shield hits the panel.
TEST_F(Input, BringToFrontChangesDrawAndInputOrder) {
    logOn(Event::Press, panel, "");
    EXPECT_THAT(s.children(s.root()), ElementsAre(panel, cover, s.find("ghost")));
    s.bringToFront(panel);
    EXPECT_THAT(s.children(s.root()), ElementsAre(cover, s.find("ghost"), panel));
    EXPECT_EQ(s.depth(panel), 2);
    EXPECT_EQ(s.depth(cover), 0);
    s.pointerDown(150, 150);
    EXPECT_THAT(log, ElementsAre("panel"));
}

// A click goes to the clips that hold both the press and the release, innermost first. Pressing
// the icon and releasing on the button therefore clicks the button and the panel. Release is sent
// ahead of the clicks, and it is sent even when no clip was hit.
TEST_F(Input, AClickNeedsPressAndReleaseOnTheSameControl) {
    logOn(Event::Release, s.root(), "release");
    logOn(Event::Click, button, "click:");
    logOn(Event::Click, panel, "click:");
    struct Case {
        double downX, downY, upX, upY;
        Log want;
    };
    const std::vector<Case> cases{
        {35, 35, 70, 70, {"release", "click:button", "click:panel"}},  // icon, then button
        {25, 25, 90, 90, {"release", "click:panel"}},  // off the button, still on the panel
        {90, 90, 25, 25, {"release", "click:panel"}},  // pressed the panel, not the button
        {25, 25, 250, 250, {"release"}},
        {250, 250, 25, 25, {"release"}},
        {25, 25, 150, 150, {"release"}},  // cover is no part of the panel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.downX) + "," + std::to_string(c.downY) + " to " +
                     std::to_string(c.upX) + "," + std::to_string(c.upY));
        log.clear();
        s.pointerDown(c.downX, c.downY);
        s.pointerUp(c.upX, c.upY);
        EXPECT_EQ(log, c.want);
        // The press is spent: a second release is no click.
        log.clear();
        s.pointerUp(c.upX, c.upY);
        EXPECT_THAT(log, ElementsAre("release"));
    }
}

// --- geometry ------------------------------------------------------------------------------------

TEST(Geometry, BoundsOfATurnedChildInsideAMovedParent) {
    struct Case {
        double parentTurn, childTurn;
        Rect want;
    };
    // This is about 7.07. A 20 by 10 box at 45 degrees reaches h to the left of its corner, 2h to
    // the right and 3h down, hence the 3h by 3h bounds in the last case.
    const double h = 10 / std::sqrt(2.0);  // 10 units at 45 degrees
    // A positive turn is clockwise on a stage whose y runs down. With the parent at 90 degrees,
    // the child's 10 to 30 along x becomes 60 to 80 along y, and its 10 of height extends left
    // from 100 to 90.
    for (const Case& c :
         {Case{0, 0, {110, 50, 20, 10}}, Case{90, 0, {90, 60, 10, 20}},
          Case{-90, 0, {100, 20, 10, 20}}, Case{0, 90, {100, 50, 10, 20}},
          Case{45, 45, {100 + h - 10, 50 + h, 10, 20}}, Case{0, 45, {110 - h, 50, 3 * h, 3 * h}}}) {
        SCOPED_TRACE(std::to_string(c.parentTurn) + " / " + std::to_string(c.childTurn));
        const std::vector<ClipLayout> table{clip("parent", "", 100, 50, {0, 0, 5, 5}),
                                            clip("child", "parent", 10, 0, {0, 0, 20, 10})};
        Stage s(table);
        s.setRotation(s.find("parent"), c.parentTurn);
        s.setRotation(s.find("parent/child"), c.childTurn);
        expectRect(s.bounds(s.find("parent/child")), c.want);
    }
}

// The tiles are 180 wide and their centres 180 apart, so a and b share the edge at x = 230. A sine
// or cosine at a quarter turn can be off by a tiny amount, and that must not count as an overlap.
TEST(Geometry, QuarterTurnedTilesStillOnlyTouchTheirNeighbours) {
    for (double turn : {90.0, 180.0, 270.0, -90.0, 450.0}) {
        SCOPED_TRACE(turn);
        const std::vector<ClipLayout> table{clip("a", "", 140, 340, centred(180, 180)),
                                            clip("b", "", 320, 340, centred(180, 180)),
                                            clip("c", "", 140, 520, centred(180, 180))};
        Stage s(table);
        for (ClipId id : {s.find("a"), s.find("b"), s.find("c")}) s.setRotation(id, turn);
        EXPECT_FALSE(s.overlaps(s.find("a"), s.find("b")));
        EXPECT_FALSE(s.overlaps(s.find("a"), s.find("c")));
        // Half a unit closer is a real overlap, which shows that the allowance for rounding is
        // small.
        s.setX(s.find("b"), 319.5);
        EXPECT_TRUE(s.overlaps(s.find("a"), s.find("b")));
    }
}

TEST(Geometry, DragKeepsItsOffsetInsideATurnedParent) {
    const std::vector<ClipLayout> table{clip("board", "", 300, 200, {}),
                                        clip("piece", "board", 10, 0, centred(40, 40))};
    Stage s(table);
    const ClipId board = s.find("board");
    const ClipId piece = s.find("board/piece");
    s.setRotation(board, 90);
    // The centre is measured through bounds(), in stage coordinates, so it can be compared with
    // the pointer whatever the board's turn.
    auto centre = [&] {
        const Rect r = s.bounds(piece);
        return Point{r.left + r.width / 2, r.top + r.height / 2};
    };
    const Point start = centre();  // (300, 210): the parent's turn puts the piece below it
    EXPECT_NEAR(start.x, 300, 1e-9);
    EXPECT_NEAR(start.y, 210, 1e-9);

    int moves = 0;
    s.listen(Event::PointerMove, s.root(), "m", [&](const InputEvent&) {
        ++moves;
        // The piece has followed before the handler runs.
        EXPECT_NEAR(centre().x, start.x + 30, 1e-9);
        EXPECT_NEAR(centre().y, start.y + 7, 1e-9);
    });
    s.pointerDown(305, 215);  // off the piece's origin by (5, 5)
    // The drag remembers how far the pointer is from the piece, here (5, 5), so the piece does not
    // jump to the pointer when it next moves.
    s.startDrag(piece);
    EXPECT_EQ(s.dragged(), piece);
    s.pointerMove(335, 222);
    EXPECT_EQ(moves, 1);
    // In the board's own space the stage's (30, 7) is (7, -30).
    EXPECT_NEAR(s.x(piece), 17, 1e-9);
    EXPECT_NEAR(s.y(piece), -30, 1e-9);
    s.stopDrag();
    // The handler's checks hold for the one move above, so it has to go before the pointer moves
    // again. That next move shows that a released piece no longer follows.
    s.unlisten(Event::PointerMove, s.root(), "m");
    s.pointerMove(0, 0);
    EXPECT_NEAR(s.x(piece), 17, 1e-9);
    EXPECT_EQ(s.dragged(), kNoClip);
}

TEST(Geometry, BlankFramesAndShownOnHideAClip) {
    // door has a blank second frame; its knob exists on the door's first frame only.
    std::vector<ClipLayout> table{clip("back", "", 0, 0, {0, 0, 100, 100}),
                                  clip("door", "", 0, 0, {0, 0, 100, 100}, 3),
                                  clip("knob", "door", 0, 0, {10, 10, 20, 20})};
    // Each entry is a range of frames with both ends included. A blank range counts the clip's own
    // frames, while shownOn counts those of its parent.
    table[1].blank = {{2, 2}};
    table[2].shownOn = {{1, 1}};
    Stage s(table);
    const ClipId back = s.find("back"), door = s.find("door"), knob = s.find("door/knob");
    struct Case {
        int doorFrame;
        bool doorShown, knobShown;
        ClipId onKnob, elsewhere;
    };
    // On frame 2 the door is blank and hides its knob with it, so both points fall through to the
    // back. On frame 3 the door is there without its knob, so the point on the knob hits the door
    // instead.
    for (const Case& c : {Case{1, true, true, knob, door}, Case{2, false, false, back, back},
                          Case{3, true, false, door, door}}) {
        SCOPED_TRACE(c.doorFrame);
        s.gotoAndStop(door, c.doorFrame);
        EXPECT_EQ(s.shown(door), c.doorShown);
        EXPECT_EQ(s.shown(knob), c.knobShown);
        EXPECT_EQ(s.hitTest(15, 15), c.onKnob);
        EXPECT_EQ(s.hitTest(50, 50), c.elsewhere);
        // A hidden clip overlaps nothing, even though the two boxes are the same, and the next
        // check shows that its bounds are empty.
        EXPECT_EQ(s.overlaps(door, back), c.doorShown);
        EXPECT_EQ(s.bounds(knob).empty(), !c.knobShown);
        if (c.knobShown) expectRect(s.bounds(knob), {10, 10, 20, 20});
    }
}

}  // namespace
}  // namespace gt
