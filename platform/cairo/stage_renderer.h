#pragma once
// Draws the stage with cairo into any surface at any scale: a window's, or an image offscreen.
// The clip tree is walked back to front, shown clips only, each placed by its x, y and rotation.
// Pictures that stay the same from frame to frame (a gear, a tile, a button) are drawn once per
// scale into an image and composited with their transform after that. Each frame is first listed
// as the pictures it paints, back to front; the run at the back that has not changed since the
// last frame (the backdrop, the board, the still tiles) is kept flattened in one image, so a
// frame only composites that image and what moves in front of it.

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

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

    // One picture of the frame where it lands: a cached image, or a layer drawn as it is.
    struct Paint {
        cairo_matrix_t matrix;  // user to device; for an image, its pixels to device
        const Image* image = nullptr;
        art::Layer layer;
        art::ClipView view;  // for a layer drawn as it is; its strings live in the stage
        double opacity = 1;
        bool upright = false;         // an image on whole pixels, unscaled: nearest is exact
        std::uint64_t signature = 0;  // equal signatures paint equal pixels
    };

    // With `bars`, the letterbox's bars around the stage are painted too.
    void drawStage(cairo_t* cr, const Stage& stage, double scale, bool bars);
    void listClip(const Stage& stage, ClipId id, const cairo_matrix_t& parent);
    bool offTarget(const cairo_matrix_t& m, const Rect& extent) const;
    const Image& imageFor(const art::Layer& layer, const art::Look& look,
                          const art::ClipView& clip);
    Image drawImage(const art::Layer& layer, const art::ClipView& clip) const;
    void paint(cairo_t* cr, const Paint& p) const;
    // Brings the flattened back of the frame up to date; how many paints it now holds.
    std::size_t updateBackground(cairo_t* target);

    std::unordered_map<Key, Image, KeyHash> cache_;
    double scale_ = 0;
    Rect target_;  // the stage's area on the target, in device pixels
    struct Changing {
        Image image;
        bool used = false;  // in the frame being listed
    };
    std::unordered_map<std::uint64_t, Changing> changing_;  // by all that the picture shows
    std::vector<Paint> paints_;
    std::vector<std::uint64_t> lastFrame_;  // the previous frame's signatures
    Surface background_;                    // device pixels from (0, 0), or null
    std::vector<std::uint64_t> flattened_;  // the signatures painted into it, in order
    bool opaque_ = false;                   // it covers the whole stage area
    bool axisAligned_ = false;              // the device has no turn or mirror of the stage
};

// Renders the stage into a new image of the given size, letterboxed.
Surface renderImage(StageRenderer& renderer, const Stage& stage, int width, int height);

// Writes the image as a PNG; an empty string on success, else what went wrong.
std::string writePng(cairo_surface_t* image, const std::string& path);

}  // namespace gt
