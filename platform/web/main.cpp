// geartrain in the browser: the game on the page's canvas, played by touch or mouse, its
// clock run by the browser's animation frames.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "game/game_root.h"
#include "platform/adverts/house_ads.h"
#include "platform/common/frame_clock.h"
#include "platform/web/canvas_painter.h"
#include "platform/web/console_analytics.h"
#include "platform/web/local_store.h"
#include "platform/web/page_monitor.h"
#include "platform/web/page_sound.h"
#include "platform/web/pointer_input.h"
#include "platform/web/query_settings.h"
#include "platform/web/stage_canvas.h"

// clang-format off
EM_JS(void, gt_attach_page, (), { GT.attachPage(); });
EM_JS(void, gt_view_size, (void* out), { GT.viewSize(out); });
EM_JS(char*, gt_location, (int part), {
    return GT.heapString(part === 0 ? location.search : location.origin);
});
EM_JS(void, gt_log, (const char* s), { console.info("Geartrain: " + UTF8ToString(s)); });
EM_JS(double, gt_now_ms, (), { return performance.now(); });
// Keeps the time of the first finished frame and how long recent ones took. The 1201st entry drops
// the oldest 600, leaving 601, so the list stays bounded.
EM_JS(void, gt_frame_done, (double started), {
    const now = performance.now();
    if (!GT.firstFrameMs) GT.firstFrameMs = now;
    GT.frameTimes.push(now - started);
    if (GT.frameTimes.length > 1200) GT.frameTimes.splice(0, 600);
});
// clang-format on

namespace {

using gt::web::PointerCommand;
using gt::web::PointerInput;

// The page writes straight into this struct through gt_view_size's pointer, so the order and types
// of the fields are part of that agreement: two ints, then a double at byte 8.
struct View {
    int width = 0, height = 0;
    double ratio = 1;
};

// All that outlives main(): the browser's callbacks reach it through `page`. The game is given
// pointers to the services here, so they have to stay in place as long as it runs.
struct Page {
    gt::web::LocalStore store{[](std::string_view line) { logLine(line); }};
    gt::web::ConsoleAnalytics analytics;
    gt::web::PageMonitor monitor;
    gt::web::PageSound sound;
    gt::HouseAdverts houseAds;
    bool adverts = false;
    std::unique_ptr<gt::GameRoot> game;
    gt::web::StageCanvas canvas;
    PointerInput input;
    gt::FrameClock clock;
    gt::Size pixels;
    double ratio = 1;
    bool hidden = false;
    bool advertsShowed = false;

    // The copy gives the text the closing zero that UTF8ToString looks for, which a string_view
    // does not promise.
    static void logLine(std::string_view line) { gt_log(std::string(line).c_str()); }
};

Page* page = nullptr;

// Part 0 is the query string and any other number the origin. The page allocates the answer on the
// heap, and it is freed here once copied.
std::string locationPart(int part) {
    char* s = gt_location(part);
    std::string out = s ? s : "";
    std::free(s);
    return out;
}

// Hands the commands on in order. House adverts, when on, are offered each press, move and release
// first, and what they take does not reach the stage.
void apply(const std::vector<PointerCommand>& commands) {
    gt::GameRoot& g = *page->game;
    gt::HouseAdverts* ads = page->adverts ? &page->houseAds : nullptr;
    for (const PointerCommand& c : commands) {
        switch (c.kind) {
            case PointerCommand::Kind::Down:
                if (!(ads && ads->pointerDown(c.at.x, c.at.y))) g.stage.pointerDown(c.at.x, c.at.y);
                break;
            case PointerCommand::Kind::Move:
                if (!(ads && ads->pointerMove(c.at.x, c.at.y))) g.stage.pointerMove(c.at.x, c.at.y);
                break;
            case PointerCommand::Kind::Up:
                if (!(ads && ads->pointerUp(c.at.x, c.at.y))) g.stage.pointerUp(c.at.x, c.at.y);
                break;
            case PointerCommand::Kind::Swipe:
                // Adverts have no swipe of their own, so a swipe is dropped while they capture
                // input.
                if (!(ads && ads->capturesInput())) g.stage.swipe(c.offsetX);
                break;
        }
    }
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
    // Milliseconds since the page's time origin, the same clock for touch and mouse, with the
    // fraction cut off.
    const auto at = static_cast<std::uint32_t>(gt_now_ms());
    for (int k = 0; k < e->numTouches; ++k) {
        const EmscriptenTouchPoint& t = e->touches[k];
        // The list also holds fingers that rest unchanged on the screen. Without this test, a
        // second finger's press would press the first one again.
        if (!t.isChanged) continue;
        const auto x = static_cast<double>(t.clientX), y = static_cast<double>(t.clientY);
        const auto finger = PointerInput::Source::Finger;
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART:
                apply(page->input.down(finger, t.identifier, x, y, at));
                break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE:
                apply(page->input.move(finger, t.identifier, x, y));
                break;
            case EMSCRIPTEN_EVENT_TOUCHEND:
                apply(page->input.up(finger, t.identifier, x, y, at));
                break;
            default:
                // A touch cancel names no finger to the input: it calls off whatever is in
                // progress.
                apply(page->input.cancel());
                break;
        }
    }
    // Taken: no scrolling, no zooming and no mouse events made up from the touch.
    return EM_TRUE;
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
    const auto x = static_cast<double>(e->clientX), y = static_cast<double>(e->clientY);
    const auto mouse = PointerInput::Source::Mouse;
    const auto at = static_cast<std::uint32_t>(gt_now_ms());
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        // Buttons other than the main one are left to the browser, here and on release.
        if (e->button != 0) return EM_FALSE;
        apply(page->input.down(mouse, 0, x, y, at));
    } else if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
        if (e->button != 0) return EM_FALSE;
        apply(page->input.up(mouse, 0, x, y, at));
    } else {
        // Moves are passed on with no button held as well; PointerInput is left to decide what
        // they mean.
        apply(page->input.move(mouse, 0, x, y));
    }
    return EM_TRUE;
}

void setHidden(bool hidden) {
    // Repeated reports of the same state stop here, so the game is not deactivated or saved twice
    // for one hiding.
    if (page->hidden == hidden) return;
    page->hidden = hidden;
    page->sound.hidden(hidden);
    if (hidden) {
        // A press in progress is called off before the game is deactivated, as its release may
        // happen where the page does not see it.
        apply(page->input.cancel());
        page->game->appDeactivated();
        // A page may be closed while hidden without another word: what was won is kept now.
        page->game->handleQuit();
    } else {
        // The time spent hidden is not played: the clock starts afresh.
        page->clock = {};
        page->game->appActivated();
    }
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    setHidden(e->hidden != 0);
    return EM_FALSE;
}

EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void*) {
    if (std::string_view(e->key) != "Escape") return EM_FALSE;
    // Escape closes a full-page advert if there is one to close, and otherwise acts as the game's
    // back key; one press does not do both.
    if (!(page->adverts && page->houseAds.closeInterstitial())) {
        page->game->keyPressed(gt::GameRoot::kBackKey);
    }
    return EM_TRUE;
}

bool advertsShow() {
    if (!page->adverts) return false;
    const gt::HouseAdverts& a = page->houseAds;
    return a.bannerShown() || a.interstitial() == gt::HouseAdverts::Interstitial::Showing;
}

// One turn of the game: take up a new view size, collect service news, advance time, then draw.
// Returning EM_TRUE asks for the next frame, so even a hidden page does so, or the loop would end.
EM_BOOL onFrame(double now, void*) {
    // A hidden page's game stands still, whether or not the browser still calls.
    if (page->hidden) return EM_TRUE;
    const double started = gt_now_ms();
    View view;
    gt_view_size(&view);
    // The pixel ratio is compared too: it can change while the pixel size stays the same, and
    // pointer positions in CSS pixels depend on it.
    const bool resized = view.width != page->pixels.width || view.height != page->pixels.height ||
                         view.ratio != page->ratio;
    if (resized) {
        page->pixels = {view.width, view.height};
        page->ratio = view.ratio;
        page->input.setView(page->pixels, view.ratio);
    }
    // Network and sound news comes before the stage advances, so what their handlers change is
    // part of this frame.
    page->monitor.pump();
    page->sound.pump();
    gt::GameRoot& g = *page->game;
    // The browser gives milliseconds and the clock is fed whole microseconds: 16.5 becomes 16500.
    // The stage and the adverts advance by the same step.
    const double passed = page->clock.step(static_cast<std::int64_t>(now * 1000));
    g.stage.advanceMs(passed);
    if (page->adverts) page->houseAds.advance(passed);

    // An advert is drawn over the stage afresh each frame, so it needs the whole of it.
    const bool ads = advertsShow();
    const bool whole = resized || ads || std::exchange(page->advertsShowed, ads);
    page->canvas.render(g.stage, page->pixels, whole);
    if (ads) {
        const gt::Letterbox& b = page->canvas.box();
        // Lets adverts draw in stage units: with a scale of 2 and a left margin of 10, stage x 30
        // lands on pixel 70. The painter goes at the end of this block and restores the canvas.
        gt::web::CanvasPainter painter(gt::web::kPageCanvas,
                                       {b.scale, 0, 0, b.scale, b.left, b.top});
        page->houseAds.draw(painter);
    }
    gt_frame_done(started);
    return EM_TRUE;
}

}  // namespace

// For the browser tests and the benchmark: where a clip is, in CSS pixels, and the game's
// state, as JSON.
extern "C" EMSCRIPTEN_KEEPALIVE const char* gt_probe(const char* path) {
    // Static, so the pointer returned stays good after the call, until the next call writes over
    // it.
    static std::string out;
    const gt::Stage& stage = page->game->stage;
    const gt::ClipId id = stage.find(path);
    if (id == gt::kNoClip) return "null";
    const gt::Rect r = stage.bounds(id);
    const gt::Letterbox& b = page->canvas.box();
    // Stage units to CSS pixels: scale up to canvas pixels, then divide by the ratio. With scale
    // 3, ratio 2 and a left margin of 10, a clip at 20 and 20 wide is reported at (10 + 60) / 2 =
    // 35 and 30 wide.
    const double k = b.scale / page->ratio;
    out = "{\"shown\":" + std::string(stage.shown(id) ? "true" : "false") +
          ",\"x\":" + std::to_string((b.left + r.left * b.scale) / page->ratio) +
          ",\"y\":" + std::to_string((b.top + r.top * b.scale) / page->ratio) +
          ",\"width\":" + std::to_string(r.width * k) +
          ",\"height\":" + std::to_string(r.height * k) +
          ",\"stageX\":" + std::to_string(stage.x(id)) +
          ",\"frame\":" + std::to_string(stage.currentFrame(id)) + "}";
    return out.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* gt_state() {
    static std::string out;
    const gt::GameRoot& g = *page->game;
    out = "{\"level\":" + std::to_string(g.level.levelNumber) +
          ",\"moves\":" + std::to_string(g.level.moves) +
          ",\"ticks\":" + std::to_string(g.stage.ticks()) + ",\"stats\":[";
    for (std::size_t k = 0; k < g.savegame.stats.size(); ++k) {
        if (k) out += ',';
        out += std::to_string(g.savegame.stats[k]);
    }
    out += "],\"paints\":" + std::to_string(page->canvas.paints()) +
           ",\"images\":" + std::to_string(page->canvas.cachedImages()) + "}";
    return out.c_str();
}

int main() {
    // Never deleted: main returns while the frame loop and the event callbacks go on using it.
    page = new Page;
    gt_attach_page();
    gt::web::PageSettings s = gt::web::settingsFromQuery(locationPart(0), locationPart(1));
    for (const std::string& line : s.problems) Page::logLine(line);
    gt::Services services;
    services.store = &page->store;
    services.analytics = &page->analytics;
    services.monitor = &page->monitor;
    services.sound = &page->sound;
    services.log = Page::logLine;
    services.settings = s.settings;
    page->adverts = s.houseAds;
    // Without house adverts the game's adverts service keeps its default, and the `adverts` flag
    // keeps the input and drawing code here away from houseAds.
    if (s.houseAds) services.adverts = &page->houseAds;
    // Built before any callback is registered, since the handlers use page->game without checking
    // it.
    page->game = std::make_unique<gt::GameRoot>(services);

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

    // The game starts up before the first frame is asked for, so onFrame does not advance a stage
    // that has not been set up.
    page->game->startUp();
    emscripten_request_animation_frame_loop(onFrame, nullptr);
    return 0;
}
