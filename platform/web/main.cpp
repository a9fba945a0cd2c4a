// geartrain in the browser: the game on the page's canvas, played by touch, mouse or keys, its
// clock run by the browser's animation frames. A still game asks for none: input, a timer's due
// time, the page's own events (glue.js calls gt_wake) or the page shown again ask for the next.
#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/adverts/house_ads.h"
#include "platform/common/legible.h"
#include "platform/common/session.h"
#include "platform/web/canvas_painter.h"
#include "platform/web/console_analytics.h"
#include "platform/web/local_store.h"
#include "platform/web/page_keys.h"
#include "platform/web/page_monitor.h"
#include "platform/web/page_sound.h"
#include "platform/web/query_settings.h"
#include "platform/web/stage_canvas.h"

// clang-format off
EM_JS(void, gt_attach_page, (), { GT.attachPage(); });
EM_JS(void, gt_view_size, (void* out), { GT.viewSize(out); });
EM_JS(char*, gt_location_search, (), { return GT.heapString(location.search); });
EM_JS(int, gt_touch_screen, (), { return matchMedia("(pointer: coarse)").matches ? 1 : 0; });
EM_JS(void, gt_turn_card, (int shown), { GT.turnCard(shown !== 0); });
EM_JS(void, gt_log, (const char* s), { console.info("Geartrain: " + UTF8ToString(s)); });
// A result or a code to pass on: the phone's own share sheet where there is one, else the
// clipboard. Called inside the tap that asked for it, as both want.
EM_JS(void, gt_share, (const char* s), {
    const text = UTF8ToString(s);
    if (navigator.share) {
        navigator.share({text}).catch(() => {});
    } else if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(text).catch(() => {});
    }
});
EM_JS(double, gt_now_ms, (), { return performance.now(); });
EM_JS(int, gt_storage_changes, (), { return GT.storageChanges; });
EM_JS(double, gt_canvas_bytes, (), { return GT.canvasBytes(); });
EM_JS(void, gt_frame_done, (double started), {
    const now = performance.now();
    if (!GT.firstFrameMs) GT.firstFrameMs = now;
    GT.frameTimes.push(now - started);
    if (GT.frameTimes.length > 1200) GT.frameTimes.splice(0, 600);
});
// clang-format on

namespace {

// A frame's length at 60 Hz: a change due sooner waits for the next frame, not a timeout.
constexpr double kFrameMs = 1000.0 / 60;

// The page writes straight into this struct through gt_view_size's pointer, so the order and types
// of the fields are part of that agreement: two ints, then a double at byte 8.
struct View {
    int width = 0, height = 0;
    double ratio = 1;
};

struct Page {
    gt::web::LocalStore store{[](std::string_view line) { logLine(line); }};
    gt::web::ConsoleAnalytics analytics;
    gt::web::PageMonitor monitor;
    gt::web::PageSound sound;
    gt::HouseAdverts houseAds;
    std::unique_ptr<gt::Session> session;
    gt::web::StageCanvas canvas;
    gt::Size pixels;
    double ratio = 1;  // device pixels to a CSS pixel
    bool hidden = false;
    int storageChanges = 0;  // the storage events taken in so far
    bool framing = false;    // an animation frame is asked for
    long wakeTimer = 0;      // a timeout asked for the game's next change; 0 for none
    int level = 0;           // the level the last frame was of
    int dropFor = 0;         // frames left in which the pictures long unseen are dropped

    // The copy gives the text the closing zero that UTF8ToString looks for, which a string_view
    // does not promise.
    static void logLine(std::string_view line) { gt_log(std::string(line).c_str()); }
};

Page* page = nullptr;

// Longer than the slide of a screen (half a second); and ten seconds from a level's start.
constexpr int kUnseenFrames = 45;
constexpr int kDropWindowFrames = 600;

std::string locationSearch() {
    char* s = gt_location_search();
    std::string out = s ? s : "";
    std::free(s);
    return out;
}

EM_BOOL onFrame(double now, void*);

void requestFrame() {
    if (page->framing || page->hidden) return;
    page->framing = true;
    emscripten_request_animation_frame(onFrame, nullptr);
}

void onWakeTimer(void*) {
    page->wakeTimer = 0;
    requestFrame();
}

// An event for the game: its clock comes up to now first, and a frame shows what it did.
void woken() {
    page->session->wake(static_cast<std::int64_t>(gt_now_ms() * 1000));
    requestFrame();
}

// After a frame: another at once while anything moves, else a timeout for the next change,
// else nothing until something wakes the page.
void planNext(double nowMs) {
    if (page->wakeTimer) emscripten_clear_timeout(page->wakeTimer);
    page->wakeTimer = 0;
    if (page->hidden) return;
    std::int64_t next = page->session->nextChangeUs();
    const double passes = page->sound.nextPassMs();
    if (passes >= 0) next = std::min(next, static_cast<std::int64_t>((nowMs + passes) * 1000));
    const double waitMs =
        static_cast<double>(next - static_cast<std::int64_t>(nowMs * 1000)) / 1000;
    // Within a frame of it, the next frame is the time.
    if (waitMs <= kFrameMs) return requestFrame();
    if (next != gt::Session::kNever) {
        page->wakeTimer = emscripten_set_timeout(onWakeTimer, waitMs, nullptr);
    }
}

// The browser reports positions in CSS pixels; the canvas is drawn in device pixels.
void pointer(gt::PointerEvent::Phase phase, gt::PointerSource source, long id, double cssX,
             double cssY) {
    woken();
    const gt::Point at = page->canvas.place().toStage({cssX * page->ratio, cssY * page->ratio});
    page->session->pointer({phase, source, id, at, static_cast<std::uint32_t>(gt_now_ms())});
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
    using Phase = gt::PointerEvent::Phase;
    for (int k = 0; k < e->numTouches; ++k) {
        const EmscriptenTouchPoint& t = e->touches[k];
        if (!t.isChanged) continue;
        const Phase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? Phase::Down
                            : type == EMSCRIPTEN_EVENT_TOUCHEND  ? Phase::Up
                            : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? Phase::Move
                                                                 : Phase::Cancel;
        pointer(phase, gt::PointerSource::Finger, t.identifier, static_cast<double>(t.clientX),
                static_cast<double>(t.clientY));
    }
    // Taken: no scrolling, no zooming and no mouse events made up from the touch.
    return EM_TRUE;
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
    using Phase = gt::PointerEvent::Phase;
    const bool button = type == EMSCRIPTEN_EVENT_MOUSEDOWN || type == EMSCRIPTEN_EVENT_MOUSEUP;
    if (button && e->button != 0) return EM_FALSE;
    const Phase phase = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? Phase::Down
                        : type == EMSCRIPTEN_EVENT_MOUSEUP ? Phase::Up
                                                           : Phase::Move;
    pointer(phase, gt::PointerSource::Mouse, 0, static_cast<double>(e->clientX),
            static_cast<double>(e->clientY));
    return EM_TRUE;
}

void setHidden(bool hidden) {
    if (page->hidden == hidden) return;
    page->hidden = hidden;
    page->sound.hidden(hidden);
    page->session->activated(!hidden);
    // A page may be closed while hidden without another word: what was won is kept now.
    if (hidden) page->session->quit();
    requestFrame();
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    setHidden(e->hidden != 0);
    return EM_FALSE;
}

EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void*) {
    const std::optional<gt::Key> key = gt::web::keyOfPlay(
        {e->key, e->shiftKey != 0, e->ctrlKey || e->altKey || e->metaKey, e->repeat != 0});
    if (!key) return EM_FALSE;
    woken();
    page->session->key(*key);
    // Taken: Tab moves the game's focus, not the page's; the arrows and Space do not scroll.
    return EM_TRUE;
}

EM_BOOL onFrame(double now, void*) {
    page->framing = false;
    page->session->wake(static_cast<std::int64_t>(now * 1000));
    // Another tab's save, taken in even while hidden: this tab's next save merges into it anyway,
    // but the player should see it as soon as the tab is back.
    if (const int changes = gt_storage_changes(); changes != page->storageChanges) {
        page->storageChanges = changes;
        page->session->storeChanged();
    }
    // A hidden page's game stands still, whether or not the browser still calls.
    if (page->hidden) return EM_TRUE;
    const double started = gt_now_ms();
    View view;
    gt_view_size(&view);
    const bool resized = view.width != page->pixels.width || view.height != page->pixels.height ||
                         view.ratio != page->ratio;
    if (resized) {
        page->pixels = {view.width, view.height};
        page->ratio = view.ratio > 0 ? view.ratio : 1;
        // Sideways, a phone shows the portrait stage too small to read or press: the page asks
        // for it upright instead, and the card takes the touches meanwhile.
        gt_turn_card(gt::legible::asksToTurn(page->pixels, page->ratio, gt_touch_screen() != 0));
    }
    page->monitor.pump();
    page->sound.pump();
    gt::Session& session = *page->session;
    session.advance(static_cast<std::int64_t>(now * 1000));
    const gt::SessionFrame frame = session.frame();
    page->canvas.render(frame.stage, page->pixels, resized || frame.whole, frame.overlay);
    // A level's pictures go once the next level shows: for a while after it starts, whatever
    // has not shown for the slide of a screen (the level select, the story before the board).
    if (const int level = session.probe().level; level != page->level) {
        page->level = level;
        page->dropFor = kDropWindowFrames;
    }
    if (page->dropFor > 0) {
        --page->dropFor;
        page->canvas.dropUnseen(kUnseenFrames);
    }
    gt_frame_done(started);
    planNext(now);
    return EM_TRUE;
}

}  // namespace

// The page's own news for the game (glue.js): another tab's save, a resize, the connectivity
// probe's answer, the sound ready or its context running.
extern "C" EMSCRIPTEN_KEEPALIVE void gt_wake() {
    if (page && page->session) woken();
}

// For the browser tests and the benchmark: where a clip is, in CSS pixels, and the game's
// state, as JSON.
extern "C" EMSCRIPTEN_KEEPALIVE const char* gt_probe(const char* path) {
    static std::string out;
    const gt::Stage& stage = page->session->stage();
    const gt::ClipId id = stage.find(path);
    if (id == gt::kNoClip) return "null";
    const gt::Rect r = stage.bounds(id);
    const gt::StagePlace& p = page->canvas.place();
    const double k = p.scale / page->ratio;
    out = "{\"shown\":" + std::string(stage.shown(id) ? "true" : "false") +
          ",\"x\":" + std::to_string((p.x + r.left * p.scale) / page->ratio) +
          ",\"y\":" + std::to_string((p.y + r.top * p.scale) / page->ratio) +
          ",\"width\":" + std::to_string(r.width * k) +
          ",\"height\":" + std::to_string(r.height * k) +
          ",\"stageX\":" + std::to_string(stage.x(id)) +
          ",\"frame\":" + std::to_string(stage.currentFrame(id)) + "}";
    return out.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* gt_state() {
    static std::string out;
    const gt::SessionProbe g = page->session->probe();
    out = "{\"level\":" + std::to_string(g.level) + ",\"moves\":" + std::to_string(g.moves) +
          ",\"ticks\":" + std::to_string(g.ticks) + ",\"stats\":[";
    for (std::size_t k = 0; k < g.stats.size(); ++k) {
        if (k) out += ',';
        out += std::to_string(g.stats[k]);
    }
    out += "],\"paints\":" + std::to_string(page->canvas.paints()) +
           ",\"images\":" + std::to_string(page->canvas.cachedImages()) +
           ",\"pictureBytes\":" + std::to_string(page->canvas.pictureBytes()) +
           ",\"canvasBytes\":" + std::to_string(static_cast<long long>(gt_canvas_bytes())) + "}";
    return out.c_str();
}

int main() {
    page = new Page;
    gt_attach_page();
    gt::web::PageSettings s = gt::web::settingsFromQuery(locationSearch());
    for (const std::string& line : s.problems) Page::logLine(line);
    gt::Services services;
    services.store = &page->store;
    services.analytics = &page->analytics;
    services.monitor = &page->monitor;
    services.sound = &page->sound;
    services.log = Page::logLine;
    services.copyText = [](std::string_view text) { gt_share(std::string(text).c_str()); };
    services.settings = s.settings;
    if (s.houseAds) services.adverts = &page->houseAds;
    page->session = std::make_unique<gt::Session>(services, s.houseAds ? &page->houseAds : nullptr);

    const char* canvas = "#stage";
    emscripten_set_touchstart_callback(canvas, nullptr, EM_FALSE, onTouch);
    emscripten_set_touchmove_callback(canvas, nullptr, EM_FALSE, onTouch);
    emscripten_set_touchend_callback(canvas, nullptr, EM_FALSE, onTouch);
    emscripten_set_touchcancel_callback(canvas, nullptr, EM_FALSE, onTouch);
    emscripten_set_mousedown_callback(canvas, nullptr, EM_FALSE, onMouse);
    // Moves and releases past the canvas's edge still belong to the press.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onMouse);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onKey);

    page->session->start();
    requestFrame();
    return 0;
}
