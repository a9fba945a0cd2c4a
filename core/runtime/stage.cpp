/*
 * Holds a tree of clips and changes it from two sides, pointer input and the scheduler's ticks.
 * Input calls hit-test the tree and run handlers from the touched clip up to the root; a tick
 * steps playing clips and their frame actions, then tweens, then the root's Tick handlers.
 * Callbacks may call back into the stage at these points, so clips never move in memory, listeners
 * removed during a dispatch are only marked, and replaced tweens are told apart by serial. Changes
 * to what is drawn raise one revision counter. While nothing moves by itself, the clock can pass
 * over ticks instead of running them.
 */
#include "core/runtime/stage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <utility>

namespace gt {
namespace {

// Sizes each clip's listener table, which eventIndex() indexes by the enumerator's own value. A
// further event needs this raised, or the lookup runs past the array.
constexpr std::size_t kEvents = 6;

std::size_t eventIndex(Event e) {
    return static_cast<std::size_t>(e);
}

// These events are dispatched to the root alone, so listen() refuses them on other clips, where
// the handler would never be called.
bool stageWide(Event e) {
    return e == Event::PointerMove || e == Event::Release || e == Event::Tick || e == Event::Swipe;
}

const char* eventName(Event e) {
    switch (e) {
        case Event::Press:
            return "Press";
        case Event::Click:
            return "Click";
        case Event::PointerMove:
            return "PointerMove";
        case Event::Release:
            return "Release";
        case Event::Tick:
            return "Tick";
        case Event::Swipe:
            return "Swipe";
    }
    return "?";
}

// False for an empty list. For `blank` that means no blank frames; for `shownOn` an empty list
// means all frames, so existsOnParentFrame() tests that case first.
bool anyContains(const std::vector<FrameRange>& ranges, int frame) {
    return std::any_of(ranges.begin(), ranges.end(),
                       [frame](const FrameRange& r) { return r.contains(frame); });
}

// Quarter turns are exact, so a box turned by 90 degrees still rests exactly on its neighbours.
Affine placement(double x, double y, double degrees) {
    // fmod keeps the sign of its input, so -90 stays -90 and the next line makes it 270; 450
    // becomes 90. Both then reach an exact branch below.
    double r = std::fmod(degrees, 360.0);
    if (r < 0) r += 360.0;
    double cs, sn;
    if (r == 0) {
        cs = 1, sn = 0;
    } else if (r == 90) {
        cs = 0, sn = 1;
    } else if (r == 180) {
        cs = -1, sn = 0;
    } else if (r == 270) {
        cs = 0, sn = -1;
    } else {
        const double rad = degrees * std::numbers::pi / 180.0;
        cs = std::cos(rad), sn = std::sin(rad);
    }
    // y points down, so a positive angle turns clockwise on screen.
    return {cs, sn, -sn, cs, x, y};
}

// The smallest upright box around `box` once mapped by `m`. A box {0, 0, 10, 20} turned by 90
// degrees has corners at x 0 and -20, y 0 and 10, which gives {-20, 0, 20, 10}.
Rect boxIn(const Affine& m, const Rect& box) {
    // Keeps the place but no size, so the result contains and overlaps nothing. Taking minima and
    // maxima of the corners would turn a negative width into a positive one.
    if (box.empty()) {
        const Point o = m.apply({box.left, box.top});
        return {o.x, o.y, 0, 0};
    }
    const std::array<Point, 4> corners{
        m.apply({box.left, box.top}), m.apply({box.right(), box.top}),
        m.apply({box.left, box.bottom()}), m.apply({box.right(), box.bottom()})};
    double l = corners[0].x, r = l, t = corners[0].y, b = t;
    for (const Point& p : corners) {
        l = std::min(l, p.x), r = std::max(r, p.x);
        t = std::min(t, p.y), b = std::max(b, p.y);
    }
    return {l, t, r - l, b - t};
}

// The name is the key: among the live listeners of one list it occurs once, which listen() sees
// to.
struct Listener {
    std::string name;
    Handler fn;
    // Cleared by an unlisten() made during a dispatch; the entry is then passed over, and erased
    // once the outermost dispatch ends.
    bool live = true;
    // Consulted for Tick listeners: `idle` lets the stage rest, `skipped` is told how many ticks
    // were passed over.
    TickRest rest;
};
// Listeners live behind pointers: a handler that registers another may grow the list while
// the handler itself is running.
using ListenerList = std::vector<std::unique_ptr<Listener>>;

struct FrameAction {
    std::function<void()> fn;
    std::uint32_t version = 0;  // bumped by each binding, to tell a rebinding made while running
};

// The one tween a clip can have. Starting another overwrites it in place, and the raised serial
// makes the older queue entry stale.
struct TweenState {
    bool active = false;
    std::uint32_t serial = 0;
    std::int64_t startUs = 0, durationUs = 0;
    Point from, to;
    Ease ease = Ease::Linear;
    std::function<void()> done;
};

// A queue entry for a tween. A clip may have several queued after restarts, but only the one with
// the current serial counts.
struct TweenRef {
    ClipId clip;
    std::uint32_t serial;
};

struct Clip {
    ClipLayout layout;  // its name and parent point into the two strings below
    std::string name;
    std::string parentPath;
    ClipId parent = kNoClip;
    // Back to front: bringToFront() moves a clip to the end, and hit tests walk from the end.
    std::vector<ClipId> children;
    double x = 0, y = 0, rotation = 0;
    double scale = 1;
    int frame = 1;
    bool playing = false;
    std::int64_t playStamp = 0;        // the tick in which it last started playing
    std::vector<FrameAction> actions;  // by frame - 1; empty until an action is bound
    std::string text;
    std::array<ListenerList, kEvents> listeners;
    TweenState tween;
    std::function<bool()> unseen;  // while true its playing keeps no one awake
};

}  // namespace

struct Stage::Impl {
    // Sized once; clips never move, so references into them survive any callback.
    std::vector<Clip> clips;
    Point pointer;
    PointerSource source = PointerSource::Mouse;  // of the last press
    // The clip hit by the last press, kept until the release to decide who gets a Click.
    ClipId pressed = kNoClip;
    ClipId dragged = kNoClip;
    std::uint64_t revision = 0;  // one more at every change to what is drawn
    // The dragged clip's origin less the pointer, in the coordinates of the clip's parent.
    Point dragOffset;
    // How many listener loops are running, one inside another. Above zero, lists may grow but must
    // not shrink.
    int dispatchDepth = 0;
    bool listenersDirty = false;
    std::vector<TweenRef> tweens;  // in order of starting; stale entries are dropped each tick
    std::vector<ClipId> unseen;    // the clips that may play unseen, in the tick's order

    explicit Impl(std::span<const ClipLayout> table);

    void check(ClipId id) const {
        if (id >= clips.size()) throw std::out_of_range("stage: no clip " + std::to_string(id));
    }
    Clip& at(ClipId id) {
        check(id);
        return clips[id];
    }
    const Clip& at(ClipId id) const {
        check(id);
        return clips[id];
    }

    ClipId childNamed(ClipId parent, std::string_view name) const;
    ClipId find(std::string_view path) const;
    std::string pathOf(ClipId id) const;

    bool onBlank(const Clip& c) const { return anyContains(c.layout.blank, c.frame); }
    // The root has no parent frame to depend on. Only the direct parent's frame is tested here;
    // shown() and the hit test climb or descend through the rest.
    bool existsOnParentFrame(const Clip& c) const {
        return c.parent == kNoClip || c.layout.shownOn.empty() ||
               anyContains(c.layout.shownOn, clips[c.parent].frame);
    }
    bool shown(ClipId id) const;
    Affine local(const Clip& c) const {
        Affine m = placement(c.x, c.y, c.rotation);
        // The scale is the inner map, so it works around the clip's own origin and leaves the
        // clip's place in its parent unscaled.
        if (c.scale != 1) m = compose(m, {c.scale, 0, 0, c.scale, 0, 0});
        return m;
    }
    Affine world(ClipId id) const;
    ClipId hitIn(ClipId id, const Affine& parentM, Point p) const;
    ClipId hitTest(Point p) const;
    bool within(ClipId ancestor, ClipId id) const;

    void show(ClipId id, int frame, bool play, std::int64_t stamp);
    void runAction(ClipId id, int frame);
    // Every change of place goes through here, so the revision knows of it.
    void moveTo(Clip& c, double x, double y) {
        if (c.x != x || c.y != y) ++revision;
        c.x = x;
        c.y = y;
    }
    void moveTo(ClipId id, double x, double y) { moveTo(at(id), x, y); }

    void cancelTween(ClipId id);
    void updateTweens(std::int64_t nowUs);

    void dispatch(Event e, ClipId target, InputEvent ev);
    // Calls f on each live listener of `list` there at the start. Listeners removed meanwhile
    // are only marked, so indices hold; ones added land past the end and wait for the next.
    template <class F>
    void eachListener(ListenerList& list, F f);
    void compactListeners();
    // Anything that changes the stage by itself from one tick to the next.
    bool moving() const;
    bool playingUnseen() const;
    // One tick of the clips that play unseen, the rest of the stage at rest.
    void tickUnseen(std::int64_t thisTick);
    void skipped(std::int64_t ticks);

    void tick(const Scheduler& clock);
};

// Clip 0 is the root and row i of the table becomes clip i + 1. A parent has to come before its
// children, because find() sees only the clips linked so far; a later or misspelt parent throws.
Stage::Impl::Impl(std::span<const ClipLayout> table) {
    // The greatest id equals the table's size, so it must stay below kNoClip: 65534 rows are the
    // most allowed.
    if (table.size() >= kNoClip) throw std::invalid_argument("stage layout: too many clips");
    // Sized before the name views are taken. Moving a Clip later could move a short string's
    // characters and leave its layout's views dangling.
    clips.resize(table.size() + 1);
    clips[0].layout.name = clips[0].name;
    clips[0].layout.parent = clips[0].parentPath;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const ClipLayout& src = table[i];
        const ClipId id = static_cast<ClipId>(i + 1);
        const std::string where = "stage layout: clip '" + std::string(src.name) + "' under '" +
                                  std::string(src.parent) + "'";
        // find() splits paths at '/' and rejects empty parts, so a clip named otherwise could not
        // be reached by path.
        if (src.name.empty() || src.name.find('/') != std::string_view::npos) {
            throw std::invalid_argument(where + ": a name must be non-empty and without '/'");
        }
        if (src.frames < 1) throw std::invalid_argument(where + ": needs at least one frame");
        const ClipId parent = find(src.parent);
        if (parent == kNoClip) throw std::invalid_argument(where + ": unknown parent");
        // childNamed() returns the first match, so a second clip of the same name would be hidden
        // behind it.
        if (childNamed(parent, src.name) != kNoClip) {
            throw std::invalid_argument(where + ": a sibling has the same name");
        }
        Clip& c = clips[id];
        c.layout = src;
        c.name = src.name;
        c.parentPath = src.parent;
        // The copied layout still views the table's strings; pointing it at the clip's own copies
        // frees it from the table's lifetime.
        c.layout.name = c.name;
        c.layout.parent = c.parentPath;
        c.parent = parent;
        c.x = src.x;
        c.y = src.y;
        clips[parent].children.push_back(id);
    }
    tweens.reserve(clips.size());
}

// `parent` is used as an index without a check, so callers pass a valid id.
ClipId Stage::Impl::childNamed(ClipId parent, std::string_view name) const {
    for (ClipId c : clips[parent].children) {
        if (clips[c].name == name) return c;
    }
    return kNoClip;
}

// Goes down one name per pass. The empty path is the root; "/a", "a//b" and "a/" name nothing and
// give kNoClip, as does an unknown name.
ClipId Stage::Impl::find(std::string_view path) const {
    ClipId cur = 0;
    if (path.empty()) return cur;
    for (;;) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (part.empty()) return kNoClip;
        cur = childNamed(cur, part);
        if (cur == kNoClip || slash == std::string_view::npos) return cur;
        path.remove_prefix(slash + 1);
        if (path.empty()) return kNoClip;
    }
}

// The reverse of find(): the climb stops before the root, so paths carry no leading slash and the
// root's own path is empty.
std::string Stage::Impl::pathOf(ClipId id) const {
    std::string p = at(id).name;
    for (ClipId c = clips[id].parent; c != kNoClip && c != 0; c = clips[c].parent) {
        p = clips[c].name + "/" + p;
    }
    return p;
}

// Climbs to the root, since a blank frame or an absence on the parent's frame hides the whole
// subtree. The `input` flag plays no part here.
bool Stage::Impl::shown(ClipId id) const {
    // Called for its range check alone; the loop indexes without one.
    at(id);
    for (ClipId c = id; c != kNoClip; c = clips[c].parent) {
        if (onBlank(clips[c]) || !existsOnParentFrame(clips[c])) return false;
    }
    return true;
}

// Each ancestor's map goes outside the one built so far. A child at x 5 in a parent at x 100
// turned by 90 degrees has its origin at (100, 5) on the stage.
Affine Stage::Impl::world(ClipId id) const {
    Affine m = local(at(id));
    for (ClipId c = clips[id].parent; c != kNoClip; c = clips[c].parent) {
        m = compose(local(clips[c]), m);
    }
    return m;
}

// Tries children from front to back before the clip's own box, so the frontmost, deepest clip
// wins. A child can be hit outside its parent's box, since that box is tested only for the parent
// itself.
ClipId Stage::Impl::hitIn(ClipId id, const Affine& parentM, Point p) const {
    const Clip& c = clips[id];
    if (!c.layout.input || onBlank(c) || !existsOnParentFrame(c)) return kNoClip;
    const Affine m = compose(parentM, local(c));
    for (auto it = c.children.rbegin(); it != c.children.rend(); ++it) {
        const ClipId hit = hitIn(*it, m, p);
        if (hit != kNoClip) return hit;
    }
    // The box is the upright one around the turned clip, so corners outside a tilted shape count
    // as hits too.
    return boxIn(m, c.layout.box).contains(p) ? id : kNoClip;
}

// Does for the root what hitIn() does for other clips, except that the root is never the answer:
// empty ground gives kNoClip.
ClipId Stage::Impl::hitTest(Point p) const {
    const Clip& root = clips[0];
    if (onBlank(root)) return kNoClip;
    const Affine m = local(root);
    for (auto it = root.children.rbegin(); it != root.children.rend(); ++it) {
        const ClipId hit = hitIn(*it, m, p);
        if (hit != kNoClip) return hit;
    }
    return kNoClip;
}

// A clip counts as within itself.
bool Stage::Impl::within(ClipId ancestor, ClipId id) const {
    for (ClipId c = id; c != kNoClip; c = clips[c].parent) {
        if (c == ancestor) return true;
    }
    return false;
}

// The frame is clamped to the clip's range, and its action runs even when the clip already stood
// there. The state is set before the action, so a stop or jump made inside the action has the last
// word.
void Stage::Impl::show(ClipId id, int frame, bool play, std::int64_t stamp) {
    Clip& c = at(id);
    const int to = std::clamp(frame, 1, c.layout.frames);
    if (to != c.frame) ++revision;
    c.frame = to;
    c.playing = play;
    if (play) c.playStamp = stamp;
    runAction(id, c.frame);
}

void Stage::Impl::runAction(ClipId id, int frame) {
    Clip& c = clips[id];
    // Before the first binding the list is empty, so the frame returns here and is not used as an
    // index.
    if (frame > static_cast<int>(c.actions.size())) return;
    FrameAction& bound = c.actions[frame - 1];
    if (!bound.fn) return;
    // The action is held outside its slot while it runs: it may rebind its own frame, and a jump
    // back to the same frame from inside it does not run it again (no endless recursion).
    struct Held {
        FrameAction& slot;
        std::uint32_t version;
        std::function<void()> fn;
        ~Held() {
            // An unchanged version means no rebinding happened, so the action goes back to its
            // slot, also when it throws. If it ran as version 1 and rebound the frame, the slot is
            // at 2 and keeps the new action.
            if (slot.version == version) slot.fn = std::move(fn);
        }
    } held{bound, bound.version, std::move(bound.fn)};
    // A moved-from std::function has an unspecified state; the explicit null is what the test
    // above relies on when the action jumps back to its own frame.
    bound.fn = nullptr;
    held.fn();
}

// Leaves the clip where it is and drops the completion uncalled. The queue entry stays behind,
// stale, until the next updateTweens().
void Stage::Impl::cancelTween(ClipId id) {
    TweenState& t = at(id).tween;
    t.active = false;
    t.done = nullptr;
}

void Stage::Impl::updateTweens(std::int64_t nowUs) {
    auto stale = [this](const TweenRef& r) {
        const TweenState& t = clips[r.clip].tween;
        return !t.active || t.serial != r.serial;
    };
    // Tweens started by a completion are left for the next tick.
    const std::size_t n = tweens.size();
    // Goes by index because a completion may push onto the list and move its storage.
    for (std::size_t i = 0; i < n; ++i) {
        const TweenRef r = tweens[i];
        if (stale(r)) continue;
        Clip& c = clips[r.clip];
        TweenState& t = c.tween;
        const std::int64_t elapsed = nowUs - t.startUs;
        // The end point is set directly rather than computed through the ease, so the clip lands
        // on it without rounding.
        if (elapsed >= t.durationUs) {
            moveTo(c, t.to.x, t.to.y);
            // The tween is finished and its callback moved out before the callback runs, so that
            // it may start a new tween on the same clip. Clearing `done` afterwards would wipe the
            // new tween's completion.
            t.active = false;
            const std::function<void()> done = std::move(t.done);
            t.done = nullptr;
            if (done) done();
            continue;
        }
        // The progress is below 1 here: 125000 of 500000 microseconds passes 0.25 to the ease.
        const double e =
            ease(t.ease, static_cast<double>(elapsed) / static_cast<double>(t.durationUs));
        moveTo(c, t.from.x + (t.to.x - t.from.x) * e, t.from.y + (t.to.y - t.from.y) * e);
    }
    // Takes out finished, cancelled and replaced tweens together; ones started by a completion
    // match their serial and stay.
    std::erase_if(tweens, stale);
}

template <class F>
void Stage::Impl::eachListener(ListenerList& list, F f) {
    ++dispatchDepth;
    struct Depth {
        Impl& m;
        ~Depth() {
            // Only the outermost loop compacts, since an inner one would shift entries under the
            // loops around it. Being in a destructor, the count is restored even if a handler
            // throws.
            if (--m.dispatchDepth == 0 && m.listenersDirty) m.compactListeners();
        }
    } depth{*this};
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Listener& l = *list[i];
        if (l.live) f(l);
    }
}

// The event is taken by value, so `target` can name the clip being served at each step of the
// climb. A handler has no means here to stop the rest.
void Stage::Impl::dispatch(Event e, ClipId target, InputEvent ev) {
    ListenerList& list = clips[target].listeners[eventIndex(e)];
    if (list.empty()) return;
    ev.target = target;
    eachListener(list, [&](Listener& l) { l.fn(ev); });
}

// One yes is enough to make the clock run tick by tick. Clips of a single frame do not count; a
// Tick listener without an `idle` test always does.
bool Stage::Impl::moving() const {
    if (dragged != kNoClip) return true;
    for (const Clip& c : clips) {
        if (c.playing && c.layout.frames > 1 && !(c.unseen && c.unseen())) return true;
    }
    for (const TweenRef& r : tweens) {
        // Cancelled and replaced entries stay queued until the next tick, so the list being
        // non-empty proves nothing.
        const TweenState& t = clips[r.clip].tween;
        if (t.active && t.serial == r.serial) return true;
    }
    for (const auto& l : clips[0].listeners[eventIndex(Event::Tick)]) {
        if (l->live && !(l->rest.idle && l->rest.idle())) return true;
    }
    return false;
}

// Does not ask the `unseen` tests again: rest() calls this once moving() has said no, which it
// does only if they hold for the clips found here.
bool Stage::Impl::playingUnseen() const {
    return std::any_of(unseen.begin(), unseen.end(), [this](ClipId id) {
        return clips[id].playing && clips[id].layout.frames > 1;
    });
}

// As tick() has it for these clips alone.
void Stage::Impl::tickUnseen(std::int64_t thisTick) {
    for (ClipId id : unseen) {
        Clip& c = clips[id];
        if (!c.playing || c.playStamp >= thisTick || c.layout.frames == 1) continue;
        c.frame = c.frame == c.layout.frames ? 1 : c.frame + 1;
        ++revision;
        runAction(id, c.frame);
    }
}

// Reports the count without running the Tick handlers themselves. It goes through eachListener(),
// so a callback may remove listeners.
void Stage::Impl::skipped(std::int64_t ticks) {
    eachListener(clips[0].listeners[eventIndex(Event::Tick)], [&](Listener& l) {
        if (l.rest.skipped) l.rest.skipped(ticks);
    });
}

// Erasing shifts the entries of a list, so this runs only when no listener loop is left. The flag
// does not say which list is concerned, hence the sweep over all clips.
void Stage::Impl::compactListeners() {
    listenersDirty = false;
    for (Clip& c : clips) {
        for (ListenerList& list : c.listeners) {
            std::erase_if(list, [](const std::unique_ptr<Listener>& l) { return !l->live; });
        }
    }
}

// Frames go first, then tweens, then Tick handlers, so a handler sees the frames and places of its
// own tick.
void Stage::Impl::tick(const Scheduler& clock) {
    // The scheduler raises the count before calling back, so this is the tick now running. A clip
    // set playing in tick 7, or between 7 and 8, is stamped 7 and first steps in tick 8.
    const std::int64_t thisTick = clock.ticks();
    for (std::size_t id = 0; id < clips.size(); ++id) {
        Clip& c = clips[id];
        // A clip set playing during this tick shows its first frame for the whole tick. A clip
        // of one frame has nowhere to go and does not re-run its action.
        if (!c.playing || c.playStamp >= thisTick || c.layout.frames == 1) continue;
        // The last frame is followed by the first: a clip loops until something stops it.
        c.frame = c.frame == c.layout.frames ? 1 : c.frame + 1;
        ++revision;
        runAction(static_cast<ClipId>(id), c.frame);
    }
    updateTweens(clock.nowUs());
    dispatch(Event::Tick, 0, InputEvent{pointer.x, pointer.y, 0, kNoClip, source});
}

// --- Stage ------------------------------------------------------------------------------------

Stage::Stage(std::span<const ClipLayout> layout) : scheduler_([this] { impl_->tick(scheduler_); }) {
    // The scheduler got its callback before this pointer was filled; that works because the
    // callback reads it only when a tick runs. The callback holds `this`, so the Stage must stay
    // at its address.
    impl_ = std::make_unique<Impl>(layout);
}

Stage::~Stage() = default;

ClipId Stage::find(std::string_view path) const {
    return impl_->find(path);
}

ClipId Stage::child(ClipId parent, std::string_view name) const {
    // Gives kNoClip where at() would throw, so a failed find() can be passed straight in.
    if (parent >= impl_->clips.size()) return kNoClip;
    return impl_->childNamed(parent, name);
}

const std::string& Stage::name(ClipId id) const {
    return impl_->at(id).name;
}
std::string Stage::path(ClipId id) const {
    return impl_->pathOf(id);
}
ClipId Stage::parent(ClipId id) const {
    return impl_->at(id).parent;
}
// A view of the live list: a later bringToFront() reorders it under the caller.
std::span<const ClipId> Stage::children(ClipId id) const {
    return impl_->at(id).children;
}
std::size_t Stage::clipCount() const {
    return impl_->clips.size();
}
const ClipLayout& Stage::layoutOf(ClipId id) const {
    return impl_->at(id).layout;
}

double Stage::x(ClipId id) const {
    return impl_->at(id).x;
}
double Stage::y(ClipId id) const {
    return impl_->at(id).y;
}
double Stage::rotation(ClipId id) const {
    return impl_->at(id).rotation;
}
void Stage::setX(ClipId id, double x) {
    const Clip& c = impl_->at(id);
    impl_->moveTo(id, x, c.y);
}
void Stage::setY(ClipId id, double y) {
    const Clip& c = impl_->at(id);
    impl_->moveTo(id, c.x, y);
}
void Stage::setPosition(ClipId id, double x, double y) {
    impl_->moveTo(id, x, y);
}
void Stage::setRotation(ClipId id, double degrees) {
    Clip& c = impl_->at(id);
    // Compares the angle as given, so going from 0 to 360 counts as a change although the
    // placement is the same.
    if (c.rotation != degrees) ++impl_->revision;
    c.rotation = degrees;
}

double Stage::scale(ClipId id) const {
    return impl_->at(id).scale;
}
void Stage::setScale(ClipId id, double scale) {
    Clip& c = impl_->at(id);
    if (c.scale != scale) ++impl_->revision;
    c.scale = scale;
}

void Stage::bringToFront(ClipId id) {
    const Clip& c = impl_->at(id);
    if (c.parent == kNoClip) return;
    std::vector<ClipId>& siblings = impl_->clips[c.parent].children;
    const auto it = std::find(siblings.begin(), siblings.end(), id);
    if (it + 1 != siblings.end()) ++impl_->revision;
    // Later siblings move down one place and keep their order: a in [a, b, c] gives [b, c, a]. The
    // search above always finds the clip, since the constructor lists it under its parent.
    std::rotate(it, it + 1, siblings.end());
}

// The position among siblings, 0 at the back; the root gives 0 as well.
int Stage::depth(ClipId id) const {
    const Clip& c = impl_->at(id);
    if (c.parent == kNoClip) return 0;
    const std::vector<ClipId>& siblings = impl_->clips[c.parent].children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), id) - siblings.begin());
}

int Stage::currentFrame(ClipId id) const {
    return impl_->at(id).frame;
}
int Stage::totalFrames(ClipId id) const {
    return impl_->at(id).layout.frames;
}
bool Stage::isPlaying(ClipId id) const {
    return impl_->at(id).playing;
}

void Stage::gotoAndStop(ClipId id, int frame) {
    impl_->show(id, frame, false, 0);
}
void Stage::gotoAndPlay(ClipId id, int frame) {
    impl_->show(id, frame, true, ticks());
}
void Stage::nextFrame(ClipId id) {
    // Stays on the last frame: at 5 of 5, min(5, 4) + 1 is 5. The clip is stopped and the frame's
    // action runs again even then.
    gotoAndStop(id, std::min(currentFrame(id), totalFrames(id) - 1) + 1);
}
void Stage::prevFrame(ClipId id) {
    // Stays on the first frame: at 1, max(1, 2) - 1 is 1; at 4 it gives 3.
    gotoAndStop(id, std::max(currentFrame(id), 2) - 1);
}
void Stage::stop(ClipId id) {
    impl_->at(id).playing = false;
}

// Unlike gotoAndPlay(), it does not run the current frame's action.
void Stage::play(ClipId id) {
    Clip& c = impl_->at(id);
    // Already playing: keep its stamp, or a play() from a frame action would cost it a frame.
    if (c.playing) return;
    c.playing = true;
    c.playStamp = ticks();
}

void Stage::playsUnseen(ClipId id, std::function<bool()> unseen) {
    impl_->at(id).unseen = std::move(unseen);
    std::vector<ClipId>& list = impl_->unseen;
    if (std::find(list.begin(), list.end(), id) == list.end()) {
        // Kept in ascending id order, the order in which tick() visits clips, so frame actions run
        // in the same sequence either way.
        list.insert(std::upper_bound(list.begin(), list.end(), id), id);
    }
}

// Binding does not run the action, even if the clip stands on that frame.
void Stage::setFrameAction(ClipId id, int frame, std::function<void()> action) {
    Clip& c = impl_->at(id);
    if (frame < 1 || frame > c.layout.frames) {
        throw std::out_of_range("stage: '" + path(id) + "' has no frame " + std::to_string(frame));
    }
    // All slots are made at the first binding and the list is never resized again, so runAction()
    // can hold a reference to one while its action binds others.
    if (c.actions.empty()) c.actions.resize(static_cast<std::size_t>(c.layout.frames));
    FrameAction& a = c.actions[static_cast<std::size_t>(frame - 1)];
    a.fn = std::move(action);
    // Tells a running action of this frame that its slot was rebound, so it does not put itself
    // back.
    ++a.version;
}

void Stage::setText(ClipId id, std::string text) {
    Clip& c = impl_->at(id);
    if (c.text != text) ++impl_->revision;
    c.text = std::move(text);
}
const std::string& Stage::text(ClipId id) const {
    return impl_->at(id).text;
}

bool Stage::shown(ClipId id) const {
    return impl_->shown(id);
}

// A hidden clip gives an empty box, which overlaps nothing. shown() has also checked the id before
// the unchecked index below.
Rect Stage::bounds(ClipId id) const {
    if (!shown(id)) return {};
    return boxIn(impl_->world(id), impl_->clips[id].layout.box);
}

// Compares upright bounding boxes, so two tilted clips can overlap here while their shapes do not
// touch.
bool Stage::overlaps(ClipId a, ClipId b) const {
    return bounds(a).overlaps(bounds(b));
}

ClipId Stage::hitTest(double x, double y) const {
    return impl_->hitTest({x, y});
}

// Clip positions are in the parent's coordinates, so stage points pass through here before being
// compared with them. It divides by the map's determinant, so no ancestor may have a scale of 0.
Point Stage::toParentSpace(ClipId id, Point stagePoint) const {
    const ClipId p = impl_->at(id).parent;
    if (p == kNoClip) return stagePoint;
    return impl_->world(p).unapply(stagePoint);
}

void Stage::startDrag(ClipId id) {
    // A tween left running would pull the clip away from the pointer. This also checks the id for
    // the line below.
    impl_->cancelTween(id);
    const Clip& c = impl_->clips[id];
    const Point p = toParentSpace(id, impl_->pointer);
    impl_->dragged = id;
    // Keeps the grabbed point under the pointer: a clip at x 50 grabbed at 42 has offset 8, and
    // moving the pointer to 60 puts it at 68.
    impl_->dragOffset = {c.x - p.x, c.y - p.y};
}

// pointerUp() does not end a drag, so a caller has to; until then moving() stays true and the
// stage cannot rest.
void Stage::stopDrag() {
    impl_->dragged = kNoClip;
}
ClipId Stage::dragged() const {
    return impl_->dragged;
}

void Stage::listen(Event event, ClipId target, std::string_view name, Handler handler,
                   TickRest rest) {
    Clip& c = impl_->at(target);
    if (stageWide(event) && target != root()) {
        throw std::invalid_argument(std::string("stage: ") + eventName(event) + " handler '" +
                                    std::string(name) + "' belongs on the root, not on '" +
                                    path(target) + "'");
    }
    if (!handler) {
        throw std::invalid_argument("stage: handler '" + std::string(name) + "' is empty");
    }
    ListenerList& list = c.listeners[eventIndex(event)];
    for (const auto& l : list) {
        // The first handler under a name stays and the new one is dropped. A name removed earlier
        // in the same dispatch is no longer live, so it can be added again.
        if (l->live && l->name == name) return;
    }
    list.push_back(std::make_unique<Listener>(
        Listener{std::string(name), std::move(handler), true, std::move(rest)}));
}

void Stage::unlisten(Event event, ClipId target, std::string_view name) {
    ListenerList& list = impl_->at(target).listeners[eventIndex(event)];
    const auto it = std::find_if(list.begin(), list.end(),
                                 [name](const auto& l) { return l->live && l->name == name; });
    if (it == list.end()) return;
    // The depth counts dispatches on all lists, so a removal from an unrelated list is put off as
    // well.
    if (impl_->dispatchDepth > 0) {
        // It may be running right now, or be next in a loop over this very list.
        (*it)->live = false;
        impl_->listenersDirty = true;
    } else {
        list.erase(it);
    }
}

bool Stage::listening(Event event, ClipId target, std::string_view name) const {
    const ListenerList& list = impl_->at(target).listeners[eventIndex(event)];
    return std::any_of(list.begin(), list.end(),
                       [name](const auto& l) { return l->live && l->name == name; });
}

bool Stage::listened(Event event, ClipId target) const {
    const ListenerList& list = impl_->at(target).listeners[eventIndex(event)];
    return std::any_of(list.begin(), list.end(), [](const auto& l) { return l->live; });
}

void Stage::pointerDown(double x, double y, PointerSource source) {
    Impl& m = *impl_;
    m.pointer = {x, y};
    m.source = source;
    m.pressed = m.hitTest(m.pointer);
    const InputEvent ev{x, y, 0, kNoClip, source};
    // The press climbs from the hit clip through its ancestors and stops short of the root, which
    // is served once below, also when empty ground was hit.
    for (ClipId c = m.pressed; c != kNoClip && c != root(); c = m.clips[c].parent) {
        m.dispatch(Event::Press, c, ev);
    }
    m.dispatch(Event::Press, root(), ev);
}

void Stage::pointerMove(double x, double y) {
    Impl& m = *impl_;
    m.pointer = {x, y};
    // The dragged clip moves first, so PointerMove handlers see it at its new place.
    if (m.dragged != kNoClip) {
        const Point p = toParentSpace(m.dragged, m.pointer);
        setPosition(m.dragged, p.x + m.dragOffset.x, p.y + m.dragOffset.y);
    }
    m.dispatch(Event::PointerMove, root(), InputEvent{x, y, 0, kNoClip, m.source});
}

void Stage::pointerUp(double x, double y) {
    Impl& m = *impl_;
    m.pointer = {x, y};
    // Tested before the Release handlers run, since they may move the clip away from the pointer.
    const ClipId over = m.hitTest(m.pointer);
    const InputEvent ev{x, y, 0, kNoClip, m.source};
    m.dispatch(Event::Release, root(), ev);
    // Taken out before the Click handlers run, so one press leads to at most one round of clicks.
    const ClipId pressed = std::exchange(m.pressed, kNoClip);
    if (over == kNoClip) return;
    for (ClipId c = pressed; c != kNoClip; c = m.clips[c].parent) {
        // A clip is clicked when both the press and the release fell within it. Pressed on one
        // child and released on its sibling, neither gets a Click, but their parent and the root
        // do.
        if (m.within(c, over)) m.dispatch(Event::Click, c, ev);
    }
}

void Stage::swipe(int offsetX) {
    impl_->dispatch(
        Event::Swipe, root(),
        InputEvent{impl_->pointer.x, impl_->pointer.y, offsetX, kNoClip, impl_->source});
}

Point Stage::pointer() const {
    return impl_->pointer;
}

void Stage::after(double ms, std::function<void()> fn) {
    scheduler_.after(ms, std::move(fn));
}

// Replacing a running tween drops its completion uncalled and starts from where the clip is now,
// so the clip does not jump.
void Stage::tween(ClipId id, double toX, double toY, double seconds, Ease ease,
                  std::function<void()> onComplete) {
    Impl& m = *impl_;
    Clip& c = m.at(id);
    const std::int64_t durationUs =
        seconds > 0 ? static_cast<std::int64_t>(std::llround(seconds * 1e6)) : 0;
    // Without a duration the move and the completion happen inside this call, not at the next
    // tick. NaN and negative seconds end up here too.
    if (durationUs <= 0) {
        m.cancelTween(id);
        m.moveTo(c, toX, toY);
        if (onComplete) onComplete();
        return;
    }
    TweenState& t = c.tween;
    t.active = true;
    ++t.serial;
    t.startUs = scheduler_.nowUs();
    t.durationUs = durationUs;
    t.from = {c.x, c.y};
    t.to = {toX, toY};
    t.ease = ease;
    t.done = std::move(onComplete);
    m.tweens.push_back({id, t.serial});
}

bool Stage::tweening(ClipId id) const {
    return impl_->at(id).tween.active;
}

void Stage::advanceMs(double ms) {
    scheduler_.advanceMs(ms);
}
void Stage::advanceFrames(int frames) {
    scheduler_.advanceTicks(frames);
}
std::uint64_t Stage::revision() const {
    return impl_->revision;
}

std::int64_t Stage::ticks() const {
    return scheduler_.ticks();
}

// Timers always count, the next tick only while something moves. With neither it is kNever, and
// clips that play unseen do not bring it forward.
std::int64_t Stage::nextChangeUs() const {
    const std::int64_t timer = scheduler_.nextTimerUs();
    return impl_->moving() ? std::min(timer, scheduler_.nextTickUs()) : timer;
}

// Passes over time up to `us` while the stage is at rest and returns the time reached. That may
// fall short of `us`, or be the present time if something moves.
std::int64_t Stage::rest(std::int64_t us) {
    const std::int64_t now = scheduler_.nowUs();
    if (us <= now || impl_->moving()) return now;
    // A timer due is left to advancing, to fire before the tick of its own time.
    const std::int64_t timer = scheduler_.nextTimerUs();
    // skipTo() throws if a timer falls due in the stretch, so it ends one microsecond before. From
    // 0 to 50000 with a timer at 30000 it stops at 29999 and counts one tick, at 16666.
    const std::int64_t to = timer == Scheduler::kNever ? us : std::min(us, timer - 1);
    if (to <= now) return now;
    std::int64_t ticks = 0;
    // Clips playing unseen go on tick by tick; nothing else would change in those ticks.
    if (impl_->playingUnseen()) {
        while (scheduler_.nextTickUs() <= to) {
            // Each skip lands exactly on a tick, so ticks() already has that tick's number when
            // the clips step, as in a real tick.
            ticks += scheduler_.skipTo(scheduler_.nextTickUs());
            impl_->tickUnseen(scheduler_.ticks());
        }
    }
    // Covers what is left after the last tick, or the whole stretch at once when no clip plays
    // unseen.
    ticks += scheduler_.skipTo(to);
    if (ticks > 0) impl_->skipped(ticks);
    return to;
}

}  // namespace gt
