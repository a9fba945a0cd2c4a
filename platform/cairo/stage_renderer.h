#pragma once
// Draws the stage with cairo into any surface at any scale: a window's, or an image offscreen.
// Each frame is listed by the shared lister (platform/common/frame_lister.h) as the pictures it
// paints and what changed since the last list; the pictures are drawn here with cairo, once per
// scale, into images. A compositor (platform/common/compositor.h) turns the list into pixels;
// the renderer's own composites on the processor into a frame it keeps
// (platform/cairo/cpu_compositor.h). Around the stage, the bars show the room beyond it.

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
#include "platform/common/frame_lister.h"
#include "platform/common/stage_place.h"

namespace gt {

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
    void render(cairo_t* cr, const Stage& stage, const StagePlace& place);
    // The same onto a target that still holds the last picture rendered through here with the
    // same view: only the stage's pixels that changed are painted again, and the bars when the
    // veil over them changed.
    void renderOver(cairo_t* cr, const Stage& stage, const StagePlace& place);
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

    // Images held for the current scale; a render at another scale drops them first.
    std::size_t cachedImages() const { return lister_.pictures(); }
    // The paints at the bottom of the list that the renderer's own compositor holds composited
    // in its underlay.
    std::size_t underlaid() const;

  private:
    // The pictures, drawn with cairo into images, and told to the compositor of the list.
    class Pictures final : public PictureSource {
      public:
        ~Pictures() override;
        Drawn draw(const art::Layer& layer, const art::ClipView& clip, double scale,
                   const PixelBox& area) override;
        void drop(PictureId id) override;
        // The compositor that is to know the pictures from now on; true when it is another.
        bool tell(Compositor* compositor);
        void announce(PictureId id) const;

      private:
        struct Held {
            Surface surface;
            PixelBox opaque;
            double opaqueRadius = 0;
        };
        std::unordered_map<PictureId, Held> held_;
        std::vector<Surface> spares_;  // the pixels of changing looks no longer shown
        Compositor* told_ = nullptr;
        PictureId next_ = 1;
    };

    // With `bars`, the letterbox's bars around the stage are painted too: all of them, or with
    // `over` only when their veil changed.
    void drawStage(cairo_t* cr, const Stage& stage, double scale, bool bars, bool over);
    // Lists the frame for `compositor`: `m` takes the stage to the device, whose stage area in
    // whole pixels is `target`.
    const FrameList& list(Compositor& compositor, const Stage& stage, const cairo_matrix_t& m,
                          const Rect& target);
    // The bars: the room beyond the stage under this frame's veils, `m` placing the stage on
    // the device. Over the target's whole clip, or around the stage's pixels only.
    void paintBars(cairo_t* cr, const cairo_matrix_t& m, bool aroundStage) const;

    // In this order: the lister drops its pictures, telling the compositor, before either goes.
    Pictures pictures_;
    std::unique_ptr<CpuCompositor> cpu_;
    FrameLister lister_;
    Rect target_;  // the device pixels the stage covers whole, on the target
    bool changedAll_ = true;
    std::vector<cairo_rectangle_int_t> changed_;
    bool paintedBars_ = false;
};

// The room beyond the stage, without veils, in a new image of the given size on which
// `stageToDevice` places the stage: what the bars of a window of that size show.
Surface roomImage(const cairo_matrix_t& stageToDevice, int width, int height);

// The placement as cairo's matrix from stage units to the device.
cairo_matrix_t matrixOf(const StagePlace& place);

// Renders the stage into a new image of the given size, placed as a window of that size shows it.
Surface renderImage(StageRenderer& renderer, const Stage& stage, int width, int height);

// Writes the image as a PNG, whole or not at all (writePngFile); an empty string on success,
// else what went wrong.
std::string writePng(cairo_surface_t* image, const std::string& path);

}  // namespace gt
