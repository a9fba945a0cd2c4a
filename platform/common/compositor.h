#pragma once
// Between the list of a frame and its pixels. The stage renderer walks the stage and lists each
// frame as paints, back to front: a picture (drawn once per scale by the art's Painter and handed
// over as an image), where it lands, the device pixels it may touch and a signature (equal
// signatures paint equal pixels). It also says which pixels changed since the last list. A
// compositor turns that into pixels: on the processor, on the GPU, or on a browser's canvas.
// Nothing here knows cairo or SDL.

#include <cstdint>
#include <vector>

#include "art/art.h"
#include "core/runtime/geometry.h"

namespace gt {

// Whole device pixels.
struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0;

    int right() const { return x + width; }
    int bottom() const { return y + height; }
    bool empty() const { return width <= 0 || height <= 0; }
    bool contains(const PixelBox& o) const {
        return !o.empty() && o.x >= x && o.y >= y && o.right() <= right() && o.bottom() <= bottom();
    }
    PixelBox intersection(const PixelBox& o) const {
        const int l = x > o.x ? x : o.x, t = y > o.y ? y : o.y;
        const int r = right() < o.right() ? right() : o.right();
        const int b = bottom() < o.bottom() ? bottom() : o.bottom();
        return r > l && b > t ? PixelBox{l, t, r - l, b - t} : PixelBox{};
    }
    bool operator==(const PixelBox&) const = default;
};

// A picture's handle; 0 is none.
using PictureId = std::uint32_t;

// A picture's pixels at the current scale: premultiplied ARGB, one native-endian 32-bit word a
// pixel (0xAARRGGBB), rows `stride` bytes apart. They stay valid until the picture is dropped.
struct PictureImage {
    const std::uint8_t* pixels = nullptr;
    int width = 0, height = 0, stride = 0;
    PixelBox opaque;  // in the image's own pixels: every one of these is fully opaque
    // Every pixel whose centre lies closer than `opaqueRadius` to the clip's origin (the image's
    // point (-left, -top) of a FramePaint that shows it) is fully opaque too; 0 when none is
    // known.
    double opaqueRadius = 0;
};

struct FramePaint {
    // The picture, its pixel (u, v) landing at place(left + u, top + v), as a canvas draws
    // drawImage(picture, left, top) under the transform `place`; or 0 for a layer that changes
    // too much to be kept as a picture, drawn with the art's Painter under `place`.
    PictureId picture = 0;
    Affine place;
    int left = 0, top = 0;
    PixelBox box;                 // the device pixels it may touch
    std::uint64_t signature = 0;  // equal signatures paint equal pixels
    bool upright = false;  // a picture on whole device pixels, unscaled and unturned: copied as is
    bool clipped = false;  // painted through its box only (a turned disc)
    art::Layer layer;      // what it shows: drawn with the Painter where there is no picture
    art::ClipView view;    // and what its clip shows; its strings live in the stage
};

struct FrameList {
    std::vector<FramePaint> paints;  // back to front
    PixelBox stage;                  // the stage's area on the target, in whole device pixels
    // Everything changed since the last list (a first frame, a new scale or target), or only
    // the pixels in `changed` (none when nothing did).
    bool whole = true;
    std::vector<PixelBox> changed;
    // The paints leave no pixel of `stage` uncovered: their opaque pictures cover it all.
    bool opaque = false;
    // Laid over the whole stage, so over the room beyond it too (the bars), back to front.
    std::vector<art::Color> veils;
    // The bars must be painted again: the veils changed, or this is a first list here.
    bool veilsChanged = true;
};

class Compositor {
  public:
    virtual ~Compositor() = default;

    // A new picture, to be painted by its id from now on; the compositor may copy or upload it.
    // An id it already knows gets the new picture.
    virtual void addPicture(PictureId id, const PictureImage& image) = 0;
    // A picture no list will name again.
    virtual void dropPicture(PictureId id) = 0;
    // Whether a FramePaint without a picture can be drawn here. When not, the stage renderer
    // hands every layer over as a picture, a changing one afresh for each look it has.
    virtual bool drawsLayers() const { return false; }
    // The frame into pixels.
    virtual void composite(const FrameList& frame) = 0;
};

}  // namespace gt
