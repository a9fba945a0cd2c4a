/*
 * Keeps pictures as SDL textures and paints each frame from its list of them. composite calls
 * draw, which lays down the surroundings with drawBars, clips to the stage, paints the pictures in
 * list order and reports whether there is anything to present. A new room marks the output
 * invalid, so the next draw runs even for an unchanged frame. drawsOnGpu stands apart and judges
 * whether a renderer really works on a GPU.
 */
#include "platform/sdl/gpu_compositor.h"

#include <cmath>
#include <numbers>
#include <string_view>

namespace gt::sdl {

GpuCompositor::GpuCompositor(SDL_Renderer* renderer)
    : renderer_(renderer),
      // The pictures' pixels are premultiplied: the source counts whole, the target by what
      // the source leaves uncovered.
      premultiplied_(SDL_ComposeCustomBlendMode(
          SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
          SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD)) {}

// SDL frees a renderer's textures along with it, so this must run while the renderer still exists.
GpuCompositor::~GpuCompositor() {
    for (const auto& [id, texture] : textures_) SDL_DestroyTexture(texture);
    if (room_) SDL_DestroyTexture(room_);
}

SDL_Texture* GpuCompositor::upload(const PictureImage& image) {
    // cairo's premultiplied ARGB32 is SDL's ARGB8888: both native-endian 32-bit words.
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    // The stride gives the bytes per row, which may exceed four times the width. On failure the
    // half-made texture is freed and the reason kept in failure_.
    if (!t || SDL_UpdateTexture(t, nullptr, image.pixels, image.stride) != 0) {
        if (t) SDL_DestroyTexture(t);
        failure_ = std::string("cannot upload a picture of ") + std::to_string(image.width) + "x" +
                   std::to_string(image.height) + ": " + SDL_GetError();
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, premultiplied_);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

void GpuCompositor::addPicture(PictureId id, const PictureImage& image) {
    // The old texture goes first, so after a failed upload the id has no picture at all and draw
    // skips it.
    dropPicture(id);
    if (SDL_Texture* t = upload(image)) textures_[id] = t;
}

void GpuCompositor::setRoom(const PictureImage& image) {
    if (room_) SDL_DestroyTexture(room_);
    room_ = upload(image);
    // Replaces the blend mode upload has set: the room is the bottom layer and is copied without
    // blending. If the upload failed, drawBars leaves black there.
    if (room_) SDL_SetTextureBlendMode(room_, SDL_BLENDMODE_NONE);
    invalid_ = true;
}

void GpuCompositor::drawBars(const FrameList& frame) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (room_) SDL_RenderCopy(renderer_, room_, nullptr, nullptr);
    if (frame.veils.empty()) return;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return;
    // The four bands around the stage; the stage has its veils among its own paints.
    const PixelBox& s = frame.stage;
    // The top and bottom bands take the full width, the side bands only the stage's height, so no
    // corner gets a translucent veil twice. With an output of 1000x800 and a stage 450 wide at x
    // 275, filling the height, only the side bands remain, each 275 wide.
    const SDL_Rect bands[4] = {{0, 0, w, s.y},
                               {0, s.bottom(), w, h - s.bottom()},
                               {0, s.y, s.x, s.height},
                               {s.right(), s.y, w - s.right(), s.height}};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // Expects components from 0 to 1, as the cast would wrap beyond that; 0.5 gives 127.5, rounded
    // to 128.
    const auto byte = [](double v) { return static_cast<Uint8>(std::lround(v * 255)); };
    for (const art::Color& c : frame.veils) {
        SDL_SetRenderDrawColor(renderer_, byte(c.r), byte(c.g), byte(c.b), byte(c.a));
        for (const SDL_Rect& b : bands) {
            if (b.w > 0 && b.h > 0) SDL_RenderFillRect(renderer_, &b);
        }
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
}

void GpuCompositor::dropPicture(PictureId id) {
    const auto it = textures_.find(id);
    if (it == textures_.end()) return;
    SDL_DestroyTexture(it->second);
    textures_.erase(it);
}

bool GpuCompositor::draw(const FrameList& frame) {
    // False keeps composite from presenting. Any change repaints everything, since SDL does not
    // promise that the back buffer survives a present.
    if (!invalid_ && !frame.whole && frame.changed.empty()) return false;
    invalid_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    drawBars(frame);
    const SDL_Rect stage{frame.stage.x, frame.stage.y, frame.stage.width, frame.stage.height};
    SDL_RenderSetClipRect(renderer_, &stage);
    if (!frame.opaque) {
        // What the stage leaves uncovered shows black, as on a kept frame cleared to nothing.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderFillRect(renderer_, &stage);
    }
    for (const FramePaint& p : frame.paints) {
        const auto it = textures_.find(p.picture);
        if (it == textures_.end()) continue;
        int w = 0, h = 0;
        SDL_QueryTexture(it->second, nullptr, nullptr, &w, &h);
        const Affine& m = p.place;
        // The image's middle lands here; SDL turns the quad about its own middle.
        const double u = p.left + w / 2.0, v = p.top + h / 2.0;
        const double cx = m.xx * u + m.xy * v + m.x0, cy = m.yx * u + m.yy * v + m.y0;
        // A clip drawn larger (a lifted tile) scales its picture alike on both axes.
        const double s = std::hypot(m.xx, m.yx), sw = w * s, sh = h * s;
        // SDL takes the scaled but unturned box about the mapped middle. For a 100x50 picture with
        // xx 2 and yx 0, s is 2 and the box 200x100.
        const SDL_FRect dst{static_cast<float>(cx - sw / 2.0), static_cast<float>(cy - sh / 2.0),
                            static_cast<float>(sw), static_cast<float>(sh)};
        if (p.upright) {
            SDL_RenderCopyF(renderer_, it->second, nullptr, &dst);
        } else {
            // The matrix's first column is where the x axis points: xx 0 and yx 1 give 90 degrees,
            // clockwise on screen as SDL counts with y downwards.
            const double degrees = std::atan2(m.yx, m.xx) * 180 / std::numbers::pi;
            SDL_RenderCopyExF(renderer_, it->second, nullptr, &dst, degrees, nullptr,
                              SDL_FLIP_NONE);
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    return true;
}

void GpuCompositor::composite(const FrameList& frame) {
    // draw stands first in the condition, so the frame is painted even when presents_ is false.
    if (draw(frame) && presents_) SDL_RenderPresent(renderer_);
}

bool drawsOnGpu(SDL_Renderer* renderer, std::string& why) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) {
        why = SDL_GetError();
        return false;
    }
    // Filled on success too, so the caller can name the renderer either way.
    why = info.name;
    if ((info.flags & SDL_RENDERER_SOFTWARE) || !(info.flags & SDL_RENDERER_ACCELERATED)) {
        why += " (SDL's software renderer)";
        return false;
    }
    const std::string_view name = info.name;
    if (name.starts_with("opengl")) {
        // Mesa on no GPU says so in the name of the GL renderer.
        using GetString = const unsigned char* (*)(unsigned);
        constexpr unsigned kGlRenderer = 0x1F01;
        const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* gl = getString ? getString(kGlRenderer) : nullptr;
        // Without the GL name the answer rests on SDL's flags alone and stays true.
        if (gl) {
            const std::string_view glName = reinterpret_cast<const char*>(gl);
            why += std::string(" on ") + std::string(glName);
            for (std::string_view soft :
                 {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
                if (glName.find(soft) != std::string_view::npos) return false;
            }
        }
    }
    return true;
}

}  // namespace gt::sdl
