#include "platform/sdl/window.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cairo/cairo_painter.h"
#include "platform/cairo/picture.h"
#include "platform/sdl/gpu_screen.h"
#include "platform/sdl/input.h"

namespace gt::sdl {
namespace {

std::int64_t nowUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// How long a still window sleeps at most before it looks in on the services' threads (the
// connectivity probe's answer, the sound's completions), which post no window event.
constexpr std::int64_t kLookInUs = 100'000;

// SDL objects and the picture they show, released in order whatever way the loop ends.
class Screen {
  public:
    ~Screen() {
        if (cr_) cairo_destroy(cr_);
        if (surface_) cairo_surface_destroy(surface_);
        if (texture_) SDL_DestroyTexture(texture_);
        gpu_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool open(const WindowSettings& s) {
        // The program handles SIGINT and SIGTERM itself, windowed or not.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // A phone's Back key, where there is one, belongs to the game.
        SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
        const bool chosen = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
        const bool desktop = SDL_getenv("DISPLAY") || SDL_getenv("WAYLAND_DISPLAY");
        // Outside a desktop only the console's own display is worth a try; SDL's full search
        // would end on drivers that show nothing, and a window there runs unseen until killed.
        if (!chosen && !desktop) SDL_SetHint(SDL_HINT_VIDEODRIVER, "KMSDRM");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            if (!chosen && !desktop)
                SDL_SetError("no X11 or Wayland display, and no console display");
            return complain("no display to open");
        }
        video_ = true;
        const std::string_view driver = SDL_GetCurrentVideoDriver();
        if (!chosen && (driver == "offscreen" || driver == "dummy")) {
            SDL_SetError("only a video driver that shows nothing was found");
            return complain("no display to open");
        }
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (!openWindow(s)) return complain("cannot open a window");
        if (s.renderer != desktop::RendererChoice::Cpu) {
            gpu_ = GpuScreen::open(window_, s.renderer == desktop::RendererChoice::Gpu);
            if (gpu_) return true;
        }
        // Straight into the window's own pixels where it lets us: no texture, no second copy.
        if (SDL_Surface* pixels = SDL_GetWindowSurface(window_); pixels && directFormat(pixels)) {
            direct_ = true;
            return true;
        }
        // cairo draws every pixel on the processor; SDL only copies them to the window. A GPU
        // driver would add nothing but its own start-up and tens of megabytes (a whole
        // compiler, on a software GL), so SDL's own renderer is tried first.
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_) return complain("cannot draw in the window");
        SDL_RendererInfo info;
        // SDL's own renderer claims vsync but presents at once: only a driver's pacing counts.
        vsync_ = SDL_GetRendererInfo(renderer_, &info) == 0 &&
                 (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 &&
                 (info.flags & SDL_RENDERER_SOFTWARE) == 0;
        SDL_DisplayMode mode;
        if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate >= 30) {
            refreshHz_ = mode.refresh_rate;
        }
        return true;
    }

    // Where the window is on the desktop and whether it fills the screen.
    desktop::WindowState state() {
        noteWindowed();
        const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        return {windowed_.x, windowed_.y, windowed_.width, windowed_.height, full};
    }
    // After a move or a resize: full screen, maximised or minimised, the window is not where
    // it returns to, so only a plain window is noted. Its place is its frame's, where a window
    // manager puts a new window's frame: the client area's would creep down by the title bar
    // at every run.
    void noteWindowed() {
        constexpr Uint32 kNotPlain = SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP |
                                     SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED |
                                     SDL_WINDOW_HIDDEN;
        if (SDL_GetWindowFlags(window_) & kNotPlain) return;
        const desktop::Borders b = borders();
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        windowed_.x -= b.left;
        windowed_.y -= b.top;
        SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
    }
    // A window fitted to the display is fitted again once the window manager has framed it,
    // which it does a moment after the window shows; a frame that never comes is not waited
    // for long.
    void settle() {
        if (fitUntilUs_ == 0) return;
        const desktop::Borders b = borders();
        if ((b.top | b.left | b.bottom | b.right) != 0 &&
            !(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP)) {
            const desktop::WindowRect fitted = desktop::fitToDisplay(fitArea_, b);
            SDL_SetWindowSize(window_, fitted.width, fitted.height);
            SDL_SetWindowPosition(window_, fitted.x, fitted.y);
            fitUntilUs_ = 0;
        } else if (nowUs() > fitUntilUs_) {
            fitUntilUs_ = 0;
        }
    }

    Size windowSize() const {
        Size s;
        SDL_GetWindowSize(window_, &s.width, &s.height);
        return s;
    }
    // The shortest loop worth running: where the display paces presents, a floor against a
    // driver that returns at once anyway; without it, one picture per display refresh.
    std::int64_t shortestLoopUs() const {
        if (!visible()) return 10'000;
        if (gpu_) return gpu_->shortestLoopUs(refreshHz_);
        return vsync_ ? 1'000'000 / 240 : 1'000'000 / refreshHz_;
    }
    // The window is still being fitted to its frame: its loop keeps turning.
    bool settling() const { return fitUntilUs_ != 0; }
    bool visible() const {
        return !(SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN));
    }
    // After anything that may have touched the window's pixels: the next picture is whole.
    void invalidate() { invalid_ = true; }
    void toggleFullscreen() {
        const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }

    // The frame is drawn at the window's own pixel size, bars and all, so SDL copies it without
    // scaling.
    void present(Picture& picture, const SessionFrame& frame, bool smooth) {
        if (gpu_) return gpu_->present(picture, frame, std::exchange(invalid_, false));
        if (direct_) return presentDirect(picture, frame, smooth);
        Size pixels;
        if (SDL_GetRendererOutputSize(renderer_, &pixels.width, &pixels.height) != 0) return;
        const StagePlace place = placeStage(pixels);
        if (place.scale <= 0) return;
        bool fresh = false;
        if (!texture_ || pixels.width != textureSize_.width ||
            pixels.height != textureSize_.height) {
            if (!resize(pixels, smooth)) return;
            fresh = true;
        }
        if (frame.whole) fresh = true;
        // The texture keeps what it was given; the window may have lost what it showed.
        const bool exposed = std::exchange(invalid_, false);
        picture.drawFrame(cr_, frame.stage, place, smooth, !fresh);
        // An overlay is drawn over the frame wherever it is, outside what the stage changed too.
        const bool whole = fresh || frame.overlay || picture.renderer().changedAll() ||
                           picture.renderer().paintedBars();
        if (frame.overlay) drawOverlay(*frame.overlay, place);
        cairo_surface_flush(surface_);
        const unsigned char* data = cairo_image_surface_get_data(surface_);
        const int stride = cairo_image_surface_get_stride(surface_);
        if (whole) {
            SDL_UpdateTexture(texture_, nullptr, data, stride);
        } else {
            // Only what changed goes up to the texture: a frame's boxes are a few percent of it.
            const std::vector<SDL_Rect>& boxes = changedBoxes(picture);
            if (boxes.empty() && !exposed) return;
            for (const SDL_Rect& r : boxes) {
                SDL_UpdateTexture(texture_, &r,
                                  data + static_cast<std::ptrdiff_t>(r.y) * stride + r.x * 4,
                                  stride);
            }
        }
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

  private:
    bool openWindow(const WindowSettings& s) {
        std::vector<desktop::WindowRect> usable;
        for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
            SDL_Rect r;
            if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0) {
                usable.push_back({r.x, r.y, r.w, r.h});
            }
        }
        const desktop::WindowPlacement place = desktop::placeWindow(
            usable, s.remembered, s.sizeAsked ? std::optional(s.size) : std::nullopt, s.fullscreen);
        const desktop::WindowRect& r = place.rect;
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (place.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        const int x = place.centred ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : r.x;
        const int y = place.centred ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : r.y;
        window_ = SDL_CreateWindow("Geartrain", x, y, r.width, r.height, flags);
        if (!window_) return false;
        SDL_SetWindowMinimumSize(window_, 90, 160);
        windowed_ = r;
        if (place.fitted) {
            fitArea_ = usable.front();
            fitUntilUs_ = nowUs() + 1'000'000;
        }
        noteWindowed();
        return true;
    }

    desktop::Borders borders() const {
        desktop::Borders b;
        if (SDL_GetWindowBordersSize(window_, &b.top, &b.left, &b.bottom, &b.right) != 0) return {};
        return b;
    }

    // cairo's RGB24 is a native-endian 32-bit word 0x00RRGGBB, as these are.
    static bool directFormat(const SDL_Surface* s) {
        return s->format->format == SDL_PIXELFORMAT_RGB888 ||
               s->format->format == SDL_PIXELFORMAT_ARGB8888;
    }

    void presentDirect(Picture& picture, const SessionFrame& frame, bool smooth) {
        // Asked again every frame: a resize gives the window new pixels.
        SDL_Surface* pixels = SDL_GetWindowSurface(window_);
        if (!pixels || !directFormat(pixels) || pixels->w <= 0 || pixels->h <= 0) return;
        if (SDL_MUSTLOCK(pixels) && SDL_LockSurface(pixels) != 0) return;
        bool fresh = std::exchange(invalid_, false);
        if (pixels->pixels != windowPixels_ || pixels->w != textureSize_.width ||
            pixels->h != textureSize_.height) {
            fresh = true;
            if (cr_) cairo_destroy(cr_);
            if (surface_) cairo_surface_destroy(surface_);
            surface_ = cairo_image_surface_create_for_data(
                static_cast<unsigned char*>(pixels->pixels), CAIRO_FORMAT_RGB24, pixels->w,
                pixels->h, pixels->pitch);
            cr_ = cairo_create(surface_);
            windowPixels_ = pixels->pixels;
            textureSize_ = {pixels->w, pixels->h};
        }
        if (frame.whole) fresh = true;
        const StagePlace place = placeStage(textureSize_);
        bool whole = true;
        if (place.scale > 0 && cairo_status(cr_) == CAIRO_STATUS_SUCCESS) {
            picture.drawFrame(cr_, frame.stage, place, smooth, !fresh);
            if (!fresh) {
                whole = picture.renderer().changedAll() || picture.renderer().paintedBars();
            }
            if (frame.overlay) drawOverlay(*frame.overlay, place);
            cairo_surface_flush(surface_);
        }
        if (SDL_MUSTLOCK(pixels)) SDL_UnlockSurface(pixels);
        if (whole) {
            SDL_UpdateWindowSurface(window_);
            return;
        }
        // Only what changed goes to the display; a still frame sends nothing.
        changedBoxes(picture);
        if (!damage_.empty()) {
            SDL_UpdateWindowSurfaceRects(window_, damage_.data(), static_cast<int>(damage_.size()));
        }
    }

    // What the last frame changed, clipped to the window's pixels.
    const std::vector<SDL_Rect>& changedBoxes(const Picture& picture) {
        damage_.clear();
        for (const cairo_rectangle_int_t& r : picture.renderer().changedRects()) {
            const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
            const int x1 = std::min(r.x + r.width, textureSize_.width);
            const int y1 = std::min(r.y + r.height, textureSize_.height);
            if (x1 > x0 && y1 > y0) damage_.push_back({x0, y0, x1 - x0, y1 - y0});
        }
        return damage_;
    }

    void drawOverlay(const Overlay& overlay, const StagePlace& place) {
        cairo_save(cr_);
        cairo_translate(cr_, place.x, place.y);
        cairo_scale(cr_, place.scale, place.scale);
        CairoPainter painter(cr_);
        overlay.draw(painter);
        cairo_restore(cr_);
    }

    bool resize(Size size, bool smooth) {
        if (cr_) cairo_destroy(cr_);
        if (surface_) cairo_surface_destroy(surface_);
        if (texture_) SDL_DestroyTexture(texture_);
        cr_ = nullptr;
        surface_ = nullptr;
        // cairo's ARGB32 is SDL's ARGB8888: both are native-endian 32-bit words.
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, size.width, size.height);
        if (!texture_) return false;
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(texture_, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width, size.height);
        cr_ = cairo_create(surface_);
        textureSize_ = size;
        return cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
    }

    bool complain(const char* what) {
        std::fprintf(stderr,
                     "geartrain: %s: %s\n"
                     "  (without a display, --screenshot and --autoplay --headless still work)\n",
                     what, SDL_GetError());
        return false;
    }

    bool video_ = false;
    bool direct_ = false;  // drawing into the window's own pixels, with no renderer
    const void* windowPixels_ = nullptr;
    bool invalid_ = true;  // the window's pixels may no longer hold the last picture
    std::vector<SDL_Rect> damage_;
    bool vsync_ = false;
    int refreshHz_ = 60;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<GpuScreen> gpu_;  // the window drawn by the GPU, with a renderer of its own
    SDL_Texture* texture_ = nullptr;
    Size textureSize_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;

    desktop::WindowRect
        windowed_;  // the window's place and size when last seen neither full screen nor maximised
    desktop::WindowRect fitArea_;  // the usable area a first window fits
    std::int64_t fitUntilUs_ = 0;  // until when to fit it again once the frame is known
};

}  // namespace

int runWindow(Session& session, Picture& picture, const DesktopDevice& device,
              const WindowSettings& settings, const volatile std::sig_atomic_t* stop) {
    Screen screen;
    if (!screen.open(settings)) return 1;
    if (!settings.started) session.start();

    bool running = true;
    bool shown = false;
    bool presented = false;
    std::uint64_t presentedRevision = 0;
    while (running && !(stop && *stop)) {
        const std::int64_t loopStart = nowUs();
        // After a sleep the game's clock comes up to now before any event reaches it.
        session.wake(loopStart);
        bool events = false;
        SDL_Event e;
        while (running && SDL_PollEvent(&e)) {
            events = true;
            if (e.type == SDL_WINDOWEVENT) {
                screen.invalidate();
                if (e.window.event == SDL_WINDOWEVENT_MOVED ||
                    e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    screen.noteWindowed();
                }
            }
            const std::optional<Command> c = translate(e, screen.windowSize());
            if (!c) continue;
            switch (c->kind) {
                case Command::Kind::Pointer:
                    session.pointer(c->pointer);
                    break;
                case Command::Kind::Activated:
                case Command::Kind::Deactivated:
                    session.activated(c->kind == Command::Kind::Activated);
                    break;
                case Command::Kind::Back:
                    session.back();
                    break;
                case Command::Kind::Key:
                    session.key(c->key);
                    break;
                case Command::Kind::ToggleFullscreen:
                    screen.toggleFullscreen();
                    break;
                case Command::Kind::Quit:
                    running = false;
                    break;
            }
        }
        if (!running) break;

        screen.settle();
        if (settings.pump) settings.pump();
        if (!session.advance(loopStart)) break;
        if (screen.visible()) {
            const SessionFrame frame = session.frame();
            // A look-in that changed nothing leaves the window's pixels as they are.
            const std::uint64_t revision = session.shownRevision();
            if (events || !presented || revision != presentedRevision || frame.overlay ||
                frame.whole) {
                screen.present(picture, frame, device.smoothScaling());
                presented = true;
                presentedRevision = revision;
            }
        } else {
            presented = false;
        }
        if (settings.shown && !std::exchange(shown, true)) settings.shown();
        const std::int64_t now = nowUs();
        const std::int64_t floor = screen.shortestLoopUs();
        const std::int64_t still = session.nextChangeUs() - now;
        if (still > floor && !screen.settling()) {
            // Nothing changes before then but by an event: sleep on the window's events.
            SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min(still, kLookInUs) / 1000));
            continue;
        }
        // Where vsync does not pace the loop (no vsync, a hidden window), a short sleep does.
        const std::int64_t spent = now - loopStart;
        if (spent < floor) SDL_Delay(static_cast<Uint32>((floor - spent) / 1000));
    }
    if (settings.closing) settings.closing(screen.state());
    return 0;
}

}  // namespace gt::sdl
