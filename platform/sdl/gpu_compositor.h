#pragma once
// The compositor on the GPU, through SDL_Renderer (OpenGL, GLES2, Metal or Direct3D, whichever
// SDL picks): each picture is uploaded once as a texture of premultiplied pixels, and each frame
// that changed is drawn whole as textured quads, the turning ones rotated by SDL_RenderCopyEx.
// A frame in which nothing changed draws and presents nothing.

#include <SDL.h>

#include <string>
#include <unordered_map>

#include "platform/common/compositor.h"

namespace gt::sdl {

class GpuCompositor final : public Compositor {
  public:
    // Draws with `renderer`, which it does not own and which must outlive it.
    explicit GpuCompositor(SDL_Renderer* renderer);
    ~GpuCompositor() override;
    GpuCompositor(const GpuCompositor&) = delete;
    GpuCompositor& operator=(const GpuCompositor&) = delete;

    void addPicture(PictureId id, const PictureImage& image) override;
    void dropPicture(PictureId id) override;
    bool drawsLayers() const override { return false; }
    // Draws the frame when anything changed, and presents it (unless presents(false)).
    void composite(const FrameList& frame) override;
    // Whether composite() presents what it drew; a test reads the pixels back before.
    void presents(bool yes) { presents_ = yes; }

    // Draws the frame into the renderer's target without presenting it; false when nothing
    // changed and nothing was drawn.
    bool draw(const FrameList& frame);
    // After anything that may have spoilt the window's pixels: the next frame is drawn whole.
    void invalidate() { invalid_ = true; }
    // What the bars around the stage show, under the frame's veils: an image of the whole
    // target, of which only the pixels outside the stage are seen. Without it they are black.
    void setRoom(const PictureImage& image);
    // A picture could not be uploaded (the GPU is out of memory, or the picture is larger than
    // its largest texture): what went wrong, else empty.
    const std::string& failure() const { return failure_; }

  private:
    // The room and its veils, outside the stage.
    void drawBars(const FrameList& frame);
    SDL_Texture* upload(const PictureImage& image);

    SDL_Renderer* renderer_;
    SDL_BlendMode premultiplied_;
    std::unordered_map<PictureId, SDL_Texture*> textures_;
    SDL_Texture* room_ = nullptr;
    bool invalid_ = true;
    bool presents_ = true;
    std::string failure_;
};

// Whether the renderer draws on a GPU: not SDL's own software renderer, nor OpenGL on one of
// Mesa's software rasterisers (llvmpipe, softpipe, swrast), where compositing on the processor
// costs far less. `why` says what it is.
bool drawsOnGpu(SDL_Renderer* renderer, std::string& why);

}  // namespace gt::sdl
