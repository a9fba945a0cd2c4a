#pragma once
// The stage on the page's canvas. Each frame is listed as the pictures it paints, back to front,
// each with its transform and the device pixels it covers, as the desktop's stage renderer
// lists them; pictures that stay the same are rasterised once per scale into offscreen canvases
// and composited with drawImage after that. The canvas keeps its pixels between frames, so only
// the pixels under pictures that appeared, moved, changed or went away are painted again.
//
// This is the web's seam between the paint list and the pixels: the page's loop calls render()
// and nothing else, so the list and its compositing can move behind a shared compositor
// without the loop noticing.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "art/art.h"
#include "core/runtime/stage.h"
#include "platform/common/letterbox.h"
#include "platform/web/canvas_painter.h"

namespace gt::web {

// Whole device pixels.
struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0;
    int right() const { return x + width; }
    int bottom() const { return y + height; }
    bool empty() const { return width <= 0 || height <= 0; }
};

class StageCanvas {
  public:
    StageCanvas() = default;
    ~StageCanvas();
    StageCanvas(const StageCanvas&) = delete;
    StageCanvas& operator=(const StageCanvas&) = delete;

    // Brings the page's canvas of `pixels` device pixels up to date with the stage, letterboxed;
    // `whole` paints all of it again (after a resize, or with adverts over the stage).
    void render(const Stage& stage, Size pixels, bool whole);
    // The stage's place on the canvas in the last frame, for drawing over it.
    const Letterbox& box() const { return box_; }

    // What the last frame painted again: all of the stage, or these boxes (none when still).
    bool changedAll() const { return changedAll_; }
    const std::vector<PixelBox>& changed() const { return changed_; }
    std::size_t cachedImages() const { return cache_.size() + changing_.size(); }
    std::size_t paints() const { return paints_.size(); }

  private:
    struct Image {
        CanvasId canvas = -1;
        int left = 0, top = 0;  // the image's corner, in pixels from the clip's origin
    };
    struct Paint {
        Affine matrix;  // user to device; for an image, its pixels to device
        const Image* image = nullptr;
        art::Layer layer;
        art::ClipView view;
        std::uint64_t signature = 0;
        PixelBox box;
        bool hides = false;
        bool wantsImage = false;
        bool cacheable = true;
        std::uint64_t lookKey = 0;
        std::uint64_t content = 0;
    };
    struct Shown {
        std::uint64_t signature;
        PixelBox box;
    };
    struct Key {
        art::Picture picture;
        int variant;
        std::uint64_t key;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Changing {
        Image image;
        bool used = false;
    };

    void dropImages();
    void listClip(const Stage& stage, ClipId id, const Affine& parent);
    Rect imageArea(const Rect& extent) const;
    Image drawImage(const art::Layer& layer, const art::ClipView& clip) const;
    bool offTarget(const Affine& m, const Rect& extent) const;
    bool hidesTarget(const Affine& m, const Rect& area) const;
    // The boxes that changed since the last frame; false when the stage is better painted whole.
    bool changedBoxes(std::vector<PixelBox>& out) const;
    void paintBars(const Affine& stageToDevice) const;
    void paint(const Paint& p) const;

    std::optional<art::LookTable> looks_;
    const Stage* looksFor_ = nullptr;
    std::unordered_map<Key, Image, KeyHash> cache_;
    std::unordered_map<std::uint64_t, Changing> changing_;
    double scale_ = 0;
    Letterbox box_;
    Size pixels_;
    Rect stageArea_;   // where the stage lies on the canvas, exactly
    PixelBox target_;  // the whole pixels it covers
    std::vector<Paint> paints_;
    std::vector<Shown> shown_;
    std::vector<art::Color> veils_;
    std::uint64_t veilSignature_ = 1;
    bool changedAll_ = true;
    std::vector<PixelBox> changed_;
};

}  // namespace gt::web
