#pragma once
// Draws the stage with cairo into any surface at any scale: a window's, or an image offscreen.
// The clip tree is walked back to front, shown clips only, each placed by its x, y and rotation.
// Pictures that stay the same from frame to frame (a gear, a tile, a button) are drawn once per
// scale into an image and composited with their transform after that.

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "content/art/art.h"
#include "core/runtime/stage.h"

namespace gt {

// Where the stage lands on the target: device = stage * scale + (x, y).
struct View {
    double scale = 1;
    double x = 0, y = 0;
};

// The largest view of the whole stage that fits a target of this size, centred, its aspect kept.
View letterbox(int width, int height);

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

class StageRenderer {
  public:
    // Throws FontMissing when the game's font is not installed.
    StageRenderer();

    // Paints the whole target: the bars around the stage, then the stage.
    void render(cairo_t* cr, const Stage& stage, const View& view);
    // Only the stage, its top left at the context's origin, `scale` user units per stage unit,
    // clipped to its own area. Pictures are cached at the resulting device scale.
    void drawStage(cairo_t* cr, const Stage& stage, double scale);

    // Images held for the current scale; a render at another scale drops them first.
    std::size_t cachedImages() const { return cache_.size(); }

  private:
    struct Key {
        art::Picture picture;
        int variant;
        std::uint64_t key;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Image {
        Surface surface;
        int left = 0, top = 0;  // the image's corner, in pixels from the clip's origin
    };

    void drawClip(cairo_t* cr, const Stage& stage, ClipId id);
    bool offTarget(cairo_t* cr, const Rect& extent) const;
    const Image& imageFor(const art::Layer& layer, const art::Look& look,
                          const art::ClipView& clip);
    void composite(cairo_t* cr, const Image& image, double opacity) const;

    std::unordered_map<Key, Image, KeyHash> cache_;
    double scale_ = 0;
    Rect target_;  // the stage's area on the target, in device pixels
};

// Renders the stage into a new image of the given size, letterboxed.
Surface renderImage(StageRenderer& renderer, const Stage& stage, int width, int height);

// Writes the image as a PNG; an empty string on success, else what went wrong.
std::string writePng(cairo_surface_t* image, const std::string& path);

}  // namespace gt
