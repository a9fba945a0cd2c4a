/*
 * Opens an SDL renderer for a window and shows the game's frames through it, presenting only when
 * the compositor reports that it drew something. For each frame, present() has the picture hand
 * its textures to the compositor and keeps the resulting frame list back, so that the overlay can
 * go on top of the drawn stage before the one present. Whether the last call presented is
 * remembered, because shortestLoopUs() relies on it to tell whether vsync has already paced the
 * loop.
 */
#include "platform/sdl/gpu_screen.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/cairo/cairo_painter.h"
#include "platform/common/stage_place.h"

namespace gt::sdl {

std::unique_ptr<GpuScreen> GpuScreen::open(SDL_Window* window, bool forced) {
    SDL_Renderer* r =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) {
        if (forced) std::fprintf(stderr, "geartrain: no GPU renderer: %s\n", SDL_GetError());
        return nullptr;
    }
    std::string what;
    if (!drawsOnGpu(r, what) && !forced) {
        SDL_DestroyRenderer(r);
        return nullptr;
    }
    // Vsync was only asked for above; the renderer's own flags tell whether it was granted. The
    // call's result is tested first, since `info` is unset when it fails.
    SDL_RendererInfo info;
    const bool vsync =
        SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
    return std::unique_ptr<GpuScreen>(new GpuScreen(r, vsync));
}

GpuScreen::GpuScreen(SDL_Renderer* renderer, bool vsync)
    : renderer_(renderer), vsync_(vsync), compositor_(renderer) {}

GpuScreen::~GpuScreen() {
    if (overlay_) SDL_DestroyTexture(overlay_);
    SDL_DestroyRenderer(renderer_);
}

// After a vsynced present the floor is only 4166 us, as the display does the waiting. Otherwise
// the refresh rate sets it: 60 Hz gives 16666 us, and an unknown rate of 0 counts as 30 and gives
// 33333 us.
std::int64_t GpuScreen::shortestLoopUs(int refreshHz) const {
    return presented_ && vsync_ ? 1'000'000 / 240 : 1'000'000 / std::max(refreshHz, 30);
}

void GpuScreen::present(Picture& picture, const SessionFrame& frame, bool invalid) {
    // Cleared before the early returns, so that a loop which shows nothing is paced by the timer.
    presented_ = false;
    Size pixels;
    if (SDL_GetRendererOutputSize(renderer_, &pixels.width, &pixels.height) != 0) return;
    const StagePlace place = placeStage(pixels);
    if (place.scale <= 0) return;
    const cairo_matrix_t m = matrixOf(place);
    if (pixels.width != roomSize_.width || pixels.height != roomSize_.height) {
        drawRoom(m, pixels);
        roomSize_ = pixels;
    }
    if (invalid || frame.whole) compositor_.invalidate();
    // Listing alone, the frame is drawn below once the adverts can go over it.
    struct Lister final : Compositor {
        GpuCompositor& to;
        const FrameList* frame = nullptr;
        explicit Lister(GpuCompositor& c) : to(c) {}
        void addPicture(PictureId id, const PictureImage& image) override {
            to.addPicture(id, image);
        }
        void dropPicture(PictureId id) override { to.dropPicture(id); }
        // Only the address is kept, so the list must stay alive after compose() returns, until
        // draw() and the overlay have used it.
        void composite(const FrameList& f) override { frame = &f; }
    } lister(compositor_);
    picture.compose(lister, frame.stage, m, pixels);
    if (!compositor_.failure().empty() && !failureTold_) {
        // The frame goes on without the picture; said once, not sixty times a second.
        std::fprintf(stderr, "geartrain: %s (try --renderer cpu)\n", compositor_.failure().c_str());
        failureTold_ = true;
    }
    if (!lister.frame || !compositor_.draw(*lister.frame)) return;
    if (frame.overlay) {
        const FrameList& f = *lister.frame;
        drawOverlay(*frame.overlay, {f.stage.x, f.stage.y, f.stage.width, f.stage.height},
                    place.scale);
    }
    SDL_RenderPresent(renderer_);
    presented_ = true;
}

void GpuScreen::drawRoom(const cairo_matrix_t& stageToDevice, Size pixels) {
    // Drawn once for each size of the window, on the processor like every picture.
    const Surface room = roomImage(stageToDevice, pixels.width, pixels.height);
    if (cairo_surface_status(room.get()) == CAIRO_STATUS_SUCCESS) {
        compositor_.setRoom(pictureOf(room.get()));
    }
}

void GpuScreen::drawOverlay(const Overlay& overlay, const SDL_Rect& stage, double scale) {
    int w = 0, h = 0;
    if (overlay_) SDL_QueryTexture(overlay_, nullptr, nullptr, &w, &h);
    // The texture is kept from frame to frame while the stage keeps its size; a missing one leaves
    // w and h at 0.
    if (!overlay_ || w != stage.w || h != stage.h) {
        if (overlay_) SDL_DestroyTexture(overlay_);
        overlay_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, stage.w, stage.h);
        if (!overlay_) return;
        // Cairo's pixels are already multiplied by their alpha, so the source factor is one.
        // Half-transparent white is stored as 128, and over 100 it gives 128 + 100 * 127/255,
        // about 178; SDL's usual blend would multiply by alpha again and give about 114.
        SDL_SetTextureBlendMode(
            overlay_,
            SDL_ComposeCustomBlendMode(
                SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD));
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(overlay_, nullptr, &pixels, &pitch) != 0) return;
    cairo_surface_t* s = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32, stage.w, stage.h, pitch);
    cairo_t* cr = cairo_create(s);
    // A locked streaming texture need not hold its former pixels, so all of it is made transparent
    // before the overlay is drawn.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_scale(cr, scale, scale);
    CairoPainter painter(cr);
    overlay.draw(painter);
    cairo_destroy(cr);
    // Cairo writes straight into the locked memory, so its drawing must be finished and the
    // surface gone before the unlock hands the pixels back to SDL.
    cairo_surface_flush(s);
    cairo_surface_destroy(s);
    SDL_UnlockTexture(overlay_);
    SDL_RenderCopy(renderer_, overlay_, nullptr, &stage);
}

}  // namespace gt::sdl
