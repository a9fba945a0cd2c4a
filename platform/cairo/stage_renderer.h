#pragma once
// Draws the stage with cairo into any surface at any scale: a window's, or an image offscreen.
// The clip tree is walked back to front, shown clips only, each placed by its x, y and rotation.
// Pictures that stay the same from frame to frame (a gear, a tile, a button) are drawn once per
// scale into an image and composited with their transform after that. Each frame is listed as
// the pictures it paints, back to front, each with the pixels it covers, and what changed since
// the last list: only the pixels under pictures that appeared, moved, changed or went away. A
// compositor (platform/common/compositor.h) turns the list into pixels; the renderer's own
// composites on the processor into a frame it keeps (platform/cairo/cpu_compositor.h).

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "art/art.h"
#include "core/runtime/stage.h"
#include "platform/cairo/surface.h"
#include "platform/common/compositor.h"

namespace gt {

// Where the stage lands on the target: device = stage * scale + (x, y).
struct View {
    double scale = 1;
    double x = 0, y = 0;
};

// The largest view of the whole stage that fits a target of this size, centred, its aspect kept.
View letterbox(int width, int height);

class CpuCompositor;

class StageRenderer {
  public:
    // Throws FontMissing when the game's font is not installed.
    StageRenderer();
    ~StageRenderer();
    StageRenderer(const StageRenderer&) = delete;
    StageRenderer& operator=(const StageRenderer&) = delete;

    // Paints the whole target: the bars around the stage, then the stage. The bars show the
    // room going on beyond the stage's edges, under the veil that lies over the stage, if any;
    // the stage keeps to the device pixels it covers whole, the bars have the rest.
    void render(cairo_t* cr, const Stage& stage, const View& view);
    // The same onto a target that still holds the last picture rendered through here with the
    // same view: only the stage's pixels that changed are painted again, and the bars when the
    // veil over them changed.
    void renderOver(cairo_t* cr, const Stage& stage, const View& view);
    // Only the stage, its top left at the context's origin, `scale` user units per stage unit,
    // clipped to its own area. Pictures are cached at the resulting device scale.
    void drawStage(cairo_t* cr, const Stage& stage, double scale);
    // The same onto a target that still holds the last picture drawn through here, in the same
    // place: only the pixels that changed are painted again.
    void drawStageOver(cairo_t* cr, const Stage& stage, double scale);
    // The target's device pixels that the last drawing changed: all of the stage's area, or
    // these rectangles (none when nothing changed).
    bool changedAll() const { return changedAll_; }
    const std::vector<cairo_rectangle_int_t>& changedRects() const { return changed_; }
    // Whether the last drawing painted the bars around the stage.
    bool paintedBars() const { return paintedBars_; }

    // For another compositor than the renderer's own: lists the frame of the stage placed on
    // the device by `stageToDevice` (a scale and a translation), on a target of `width` x
    // `height` device pixels. Its pictures go to `compositor`, which composites the list.
    void compose(Compositor& compositor, const Stage& stage, const cairo_matrix_t& stageToDevice,
                 int width, int height);

    // The room beyond the stage, without veils, over the `device` area of a target on which `m`
    // places the stage: what a compositor shows in the bars around the stage.
    static void paintRoom(cairo_t* cr, const cairo_matrix_t& m, const Rect& device);

    // Images held for the current scale; a render at another scale drops them first.
    std::size_t cachedImages() const { return cache_.size(); }
    // The paints at the bottom of the list that the renderer's own compositor holds composited
    // in its underlay.
    std::size_t underlaid() const;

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
        PictureId id = 0;
        PixelBox opaque;  // its pixels that are all fully opaque
    };

    // One picture of the frame as it is listed, before its image is known.
    struct Paint {
        cairo_matrix_t matrix;  // user to device; for an image, its pixels to device
        const Image* image = nullptr;
        art::Layer layer;
        art::ClipView view;           // what the picture shows; its strings live in the stage
        bool upright = false;         // an image on whole pixels, unscaled: nearest is exact
        std::uint64_t signature = 0;  // equal signatures paint equal pixels
        cairo_rectangle_int_t box{};  // the device pixels it may touch
        bool hides = false;           // it paints the whole stage opaque: nothing behind shows
        bool clipped = false;         // painted through its box only
        bool wantsImage = false;      // composited from an image, once it is known which
        bool cacheable = true;        // the image is kept for good, else while it is shown
        std::uint64_t lookKey = 0;
        std::uint64_t content = 0;  // for one that is not cacheable: all that it shows
    };
    struct Shown {
        std::uint64_t signature;
        cairo_rectangle_int_t box;
    };

    // With `bars`, the letterbox's bars around the stage are painted too: all of them, or with
    // `over` only when their veil changed.
    void drawStage(cairo_t* cr, const Stage& stage, double scale, bool bars, bool over);
    // Lists the frame into frame_ for `compositor`: `m` takes the stage to the device, whose
    // stage area in whole pixels is `target`.
    void list(Compositor& compositor, const Stage& stage, const cairo_matrix_t& m,
              const Rect& target);
    // Resolves every clip's look once for the stage; an unknown clip throws std::logic_error.
    void useLooksOf(const Stage& stage);
    // The bars: the room beyond the stage under this frame's veils, `m` placing the stage on
    // the device. Over the target's whole clip, or around the stage's pixels only.
    void paintBars(cairo_t* cr, const cairo_matrix_t& m, bool aroundStage) const;
    void listClip(const Stage& stage, ClipId id, const cairo_matrix_t& parent);
    bool offTarget(const cairo_matrix_t& m, const Rect& extent) const;
    // Whether the area, placed by `m`, covers the stage's whole area on the target.
    bool hidesTarget(const cairo_matrix_t& m, const Rect& area) const;
    // Where the image of a layer of this extent lies, in pixels from the clip's origin.
    Rect imageArea(const Rect& extent) const;
    const Image& imageFor(const art::Layer& layer, std::uint64_t lookKey,
                          const art::ClipView& clip);
    Image drawImage(const art::Layer& layer, const art::ClipView& clip);
    void announce(const Image& image);
    void dropAll();
    void setBox(Paint& p, const Rect& extent) const;
    // What changed since the last list, into frame_; the last list is then this one.
    void findChanges();

    std::optional<art::LookTable> looks_;
    const Stage* looksFor_ = nullptr;
    std::unordered_map<Key, Image, KeyHash> cache_;
    double scale_ = 0;
    Rect target_;     // the device pixels the stage covers whole, on the target
    Rect stageArea_;  // and exactly
    struct Changing {
        Image image;
        bool used = false;  // in the frame being listed
    };
    std::unordered_map<std::uint64_t, Changing> changing_;  // by all that the picture shows
    std::vector<Surface> spares_;  // the pixels of changing looks no longer shown
    std::vector<Paint> paints_;
    std::vector<Shown> shown_;           // what the last list showed, back to front
    bool axisAligned_ = false;           // the device has no turn or mirror of the stage
    bool drawsLayers_ = true;            // the compositor of the list draws a changing layer itself
    Compositor* announcedTo_ = nullptr;  // the compositor that knows the pictures
    PictureId nextPicture_ = 1;
    FrameList frame_;
    std::unique_ptr<CpuCompositor> cpu_;
    bool changedAll_ = true;
    std::vector<cairo_rectangle_int_t> changed_;
    std::uint64_t veilSignature_ = 0;  // of the veils over the room beyond the stage
    bool paintedBars_ = false;
};

// Renders the stage into a new image of the given size, letterboxed.
Surface renderImage(StageRenderer& renderer, const Stage& stage, int width, int height);

// Writes the image as a PNG, whole or not at all (writePngFile); an empty string on success,
// else what went wrong.
std::string writePng(cairo_surface_t* image, const std::string& path);

}  // namespace gt
