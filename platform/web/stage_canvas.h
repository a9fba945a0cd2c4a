#pragma once
// The stage on the page's canvas: each frame listed by the shared lister and composited by the
// canvas's compositor (platform/common/canvas_compositor.h), as on the desktop. Pictures are
// drawn once per scale by the art's Painter on the canvas, into offscreen canvases, and placed
// with drawImage after that; the canvas keeps its pixels between frames, so only the pixels
// under pictures that appeared, moved, changed or went away are painted again. The bars around
// the stage show the room beyond it, under the veils that lie over the stage.

#include <cstddef>

#include "core/runtime/stage.h"
#include "platform/common/canvas_compositor.h"
#include "platform/common/frame_lister.h"
#include "platform/common/stage_place.h"

namespace gt::web {

class StageCanvas {
  public:
    StageCanvas();
    ~StageCanvas();
    StageCanvas(const StageCanvas&) = delete;
    StageCanvas& operator=(const StageCanvas&) = delete;

    // Brings the page's canvas of `pixels` device pixels up to date with the stage, letterboxed;
    // `whole` paints all of it again (after a resize, or with adverts over the stage).
    void render(const Stage& stage, Size pixels, bool whole);
    // The stage's place on the canvas in the last frame, for drawing over it.
    const StagePlace& place() const { return place_; }

    std::size_t cachedImages() const { return lister_.pictures(); }
    std::size_t paints() const { return lister_.frame().paints.size(); }

  private:
    // Pictures drawn into offscreen canvases; a picture's id is its canvas's.
    class Pictures final : public PictureSource {
      public:
        Drawn draw(const art::Layer& layer, const art::ClipView& clip, double scale,
                   const PixelBox& area) override;
        void drop(PictureId id) override;
    };
    // The page's own canvas, for the compositor.
    class Page final : public Canvas2D {
      public:
        void save() override;
        void restore() override;
        void clipTo(const std::vector<PixelBox>& boxes) override;
        void clear(const std::vector<PixelBox>& boxes) override;
        void setTransform(const Affine& p) override;
        void setSmoothing(bool on) override;
        void drawImage(PictureId id, int x, int y) override;
        void drawLayer(const art::Layer& layer, const art::ClipView& clip,
                       const Affine& p) override;
    };

    // The room beyond the stage under the frame's veils, outside the stage's pixels.
    void paintBars(const Affine& m, const FrameList& frame) const;

    Pictures pictures_;
    Page page_;
    CanvasCompositor compositor_{page_};
    FrameLister lister_{pictures_};
    StagePlace place_;
    Size pixels_;
};

}  // namespace gt::web
