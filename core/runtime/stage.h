#pragma once
// The stage: a small, headless, deterministic stand-in for a display runtime of authored
// timeline clips. It holds the clip tree built from the stage layout, routes pointer input to
// the clips, runs frame actions, one-shot timers and tweens on a virtual millisecond clock, and
// calls the handlers registered by name. Everything runs on the caller's thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/runtime/geometry.h"
#include "core/runtime/layout.h"
#include "core/runtime/scheduler.h"
#include "core/runtime/tween.h"

namespace gt {

enum class Event : std::uint8_t { Press, Click, PointerMove, Release, Tick, Swipe };

// What presses: a mouse (or a pen, or the keys acting as one) or a finger, which hides what it
// touches.
enum class PointerSource : std::uint8_t { Mouse, Finger };

// What a handler is told. Handlers use at most one of these values.
struct InputEvent {
    double x = 0, y = 0;      // pointer position in stage coordinates
    int offsetX = 0;          // a swipe's horizontal offset: -1 finger moved left, +1 right, 0
    ClipId target = kNoClip;  // the clip the handler was registered on
    PointerSource source = PointerSource::Mouse;  // what made the press now held, or the last
};

using Handler = std::function<void(const InputEvent&)>;

// What a Tick handler knows of its own next runs, so that a still stage may sleep. `idle` is
// true when a run now would change nothing, and would go on changing nothing until an input, a
// timer, a tween or a playing clip changes what it reads. While every handler is idle the stage
// may pass over ticks without running them; `skipped` then hears how many, for a handler that
// keeps an unseen count (a turn of something hidden) and must come out where running them would
// have left it. Without `idle` a handler never rests.
struct TickRest {
    std::function<bool()> idle;
    std::function<void(std::int64_t ticks)> skipped;
};

class Stage {
  public:
    explicit Stage(std::span<const ClipLayout> layout);
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // --- the tree -------------------------------------------------------------------------
    ClipId root() const { return 0; }
    // A path of names from the root, separated by '/': "go_mc/levels_mc/level5_mc".
    // kNoClip when there is none. Resolve once and keep the handle.
    ClipId find(std::string_view path) const;
    ClipId child(ClipId parent, std::string_view name) const;
    const std::string& name(ClipId id) const;
    std::string path(ClipId id) const;
    ClipId parent(ClipId id) const;
    // Back to front: the last child is drawn on top and takes input first.
    std::span<const ClipId> children(ClipId id) const;
    std::size_t clipCount() const;
    const ClipLayout& layoutOf(ClipId id) const;

    // --- place ------------------------------------------------------------------------------
    double x(ClipId id) const;
    double y(ClipId id) const;
    double rotation(ClipId id) const;  // degrees, clockwise on screen
    void setX(ClipId id, double x);
    void setY(ClipId id, double y);
    void setPosition(ClipId id, double x, double y);
    void setRotation(ClipId id, double degrees);
    // The clip and its children drawn larger or smaller about its origin, 1 as laid out; its
    // bounds and the presses it takes grow with it.
    double scale(ClipId id) const;
    void setScale(ClipId id, double scale);
    // Makes the clip the topmost child of its parent.
    void bringToFront(ClipId id);
    // Position in the parent's stacking order, 0 at the back.
    int depth(ClipId id) const;

    // --- frames (count from 1) --------------------------------------------------------------
    int currentFrame(ClipId id) const;
    int totalFrames(ClipId id) const;
    bool isPlaying(ClipId id) const;
    // Each of these shows a frame and runs that frame's action, if any.
    void gotoAndStop(ClipId id, int frame);
    void gotoAndPlay(ClipId id, int frame);
    void nextFrame(ClipId id);  // one frame on (not past the last) and stop
    void prevFrame(ClipId id);  // one frame back (not before the first) and stop
    void stop(ClipId id);
    void play(ClipId id);
    // A playing clip the player cannot see while `unseen` says so (under an opaque screen): it
    // keeps no one awake, and a rest plays it on frame by frame, actions and all, so that it
    // comes out where playing would have left it. Its frame actions may touch only itself.
    void playsUnseen(ClipId id, std::function<bool()> unseen);
    // Binds an action to one frame of a clip; it runs whenever the clip comes to show that frame,
    // by playing or by a jump. A second binding to the same frame replaces the first.
    void setFrameAction(ClipId id, int frame, std::function<void()> action);

    // --- text -------------------------------------------------------------------------------
    void setText(ClipId id, std::string text);
    const std::string& text(ClipId id) const;

    // --- geometry ---------------------------------------------------------------------------
    // Whether the clip shows anything now: it and its ancestors are on a frame that is not
    // blank, and each exists on its parent's current frame.
    bool shown(ClipId id) const;
    // The axis-aligned box of the clip's own layout box in stage coordinates, after its own
    // and its ancestors' rotation and position. Empty when the clip is not shown.
    Rect bounds(ClipId id) const;
    bool overlaps(ClipId a, ClipId b) const;
    // The deepest shown, input-taking clip under the point, topmost by stacking order; a clip's
    // children are in front of the clip itself. kNoClip over nothing.
    ClipId hitTest(double x, double y) const;
    // Maps a stage point into the clip's parent's coordinates (the space of its x and y).
    Point toParentSpace(ClipId id, Point stagePoint) const;

    // --- dragging ---------------------------------------------------------------------------
    // The clip follows the pointer from now on, keeping the offset between the pointer's last
    // known position and the clip's origin. Any tween of the clip stops.
    void startDrag(ClipId id);
    void stopDrag();
    ClipId dragged() const;

    // --- handlers ---------------------------------------------------------------------------
    // Press and Click go to a clip (they bubble from the deepest clip hit up to the root);
    // PointerMove, Release, Tick and Swipe are stage-wide: register them on root().
    // Registering a name that is registered already for the same event and clip does nothing.
    void listen(Event event, ClipId target, std::string_view name, Handler handler,
                TickRest rest = {});
    void unlisten(Event event, ClipId target, std::string_view name);
    bool listening(Event event, ClipId target, std::string_view name) const;
    // Whether any handler at all is registered for the event on the clip: what a press there
    // would set off, whoever registered it.
    bool listened(Event event, ClipId target) const;

    // --- input from the platform, in stage coordinates ---------------------------------------
    // A press runs the Press handlers of the deepest clip hit and of its ancestors. A release
    // runs the stage-wide Release handlers first, then, if the release is over the same control
    // that took the press, the Click handlers of that control.
    void pointerDown(double x, double y, PointerSource source = PointerSource::Mouse);
    void pointerMove(double x, double y);
    void pointerUp(double x, double y);
    void swipe(int offsetX);
    Point pointer() const;

    // --- time -------------------------------------------------------------------------------
    Scheduler& clock() { return scheduler_; }
    const Scheduler& clock() const { return scheduler_; }
    // One-shot timer; fires between ticks once its delay has passed, never inside the handler
    // that armed it.
    void after(double ms, std::function<void()> fn);
    // Tweens x and y to the target; replaces any tween of the same clip. A zero duration
    // completes at once, inside this call.
    void tween(ClipId id, double toX, double toY, double seconds, Ease ease,
               std::function<void()> onComplete = {});
    bool tweening(ClipId id) const;
    // Advances the virtual clock, firing the timers and the 60 Hz ticks that fall due.
    void advanceMs(double ms);
    void advanceFrames(int frames);
    std::int64_t ticks() const;
    // When the stage next changes by itself, on its clock (clock().nowUs()): the next tick while
    // a clip plays where it can be seen, a tween runs, a clip is dragged or a Tick handler is not
    // idle; else when the earliest timer falls due; Scheduler::kNever when only input can change
    // it.
    std::int64_t nextChangeUs() const;
    // Passes the clock over still time towards `us`, running no tick: as far as the stage
    // would change nothing, and short of a timer's due time, which advancing then fires in
    // order. Returns the clock's time reached.
    std::int64_t rest(std::int64_t us);
    // Changes whenever anything that is drawn changes: a clip's place, turn, frame or text, or
    // the stacking. Equal revisions of a stage show the same picture.
    std::uint64_t revision() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Scheduler scheduler_;
};

}  // namespace gt
