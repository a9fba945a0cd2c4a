#pragma once
// A window drawn by the GPU compositor: its renderer, chosen at start, and each loop's frame.

#include <SDL.h>
#include <cairo.h>

#include <cstdint>
#include <memory>

#include "platform/cairo/picture.h"
#include "platform/common/session.h"
#include "platform/common/stage_place.h"
#include "platform/sdl/gpu_compositor.h"

namespace gt::sdl {

class GpuScreen {
  public:
    // A renderer on the window's GPU, or null when there is none to be had; without `forced`
    // also null when it rasterises on the processor, so the window composites on the CPU.
    // A forced GPU that cannot be had is said on standard error.
    static std::unique_ptr<GpuScreen> open(SDL_Window* window, bool forced);
    ~GpuScreen();
    GpuScreen(const GpuScreen&) = delete;
    GpuScreen& operator=(const GpuScreen&) = delete;

    // One loop's frame: drawn and presented only when it changed, or when `invalid`.
    void present(Picture& picture, const SessionFrame& frame, bool invalid);
    // The shortest loop: the display paces a present where it can, nothing paces a frame
    // left as it was.
    std::int64_t shortestLoopUs(int refreshHz) const;
    SDL_Renderer* renderer() const { return renderer_; }

  private:
    GpuScreen(SDL_Renderer* renderer, bool vsync);
    // The room beyond the stage, for the bars of a window of this size.
    void drawRoom(const cairo_matrix_t& stageToDevice, Size pixels);
    // The overlay drawn on the processor over the stage, as a texture.
    void drawOverlay(const Overlay& overlay, const SDL_Rect& stage, double scale);

    SDL_Renderer* renderer_;
    bool vsync_;
    GpuCompositor compositor_;
    SDL_Texture* overlay_ = nullptr;
    Size roomSize_;
    bool presented_ = false;
    bool failureTold_ = false;
};

}  // namespace gt::sdl
