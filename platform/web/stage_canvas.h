#pragma once
// The stage on the page: each frame listed by the shared lister and composited by the canvas's
// compositor (platform/common/canvas_compositor.h), as on the desktop. Pictures are drawn once
// per scale by the art's Painter on the canvas, into offscreen canvases, and placed with
// drawImage after that. The page shows two canvases: the still one, handed to the screen only
// when it changed, and a small transparent one over it for what changes; each keeps its pixels
// between frames, so only the pixels under pictures that appeared, moved, changed or went away
// are painted again. The bars around the stage show the room beyond it, under the veils that
// lie over the stage.

#include <cstddef>

#include "core/runtime/stage.h"
#include "platform/common/canvas_compositor.h"
#include "platform/common/frame_lister.h"
#include "platform/common/overlay.h"
#include "platform/common/stage_place.h"

namespace gt::web {

class StageCanvas {
  public:
    StageCanvas();
    ~StageCanvas();
    StageCanvas(const StageCanvas&) = delete;
    StageCanvas& operator=(const StageCanvas&) = delete;

    // Brings the page's canvases of `pixels` device pixels up to date with the stage,
    // letterboxed, with the overlay over it when there is one; `whole` paints all of it again
    // (after a resize, or with the overlay over the stage).
    void render(const Stage& stage, Size pixels, bool whole, const Overlay* overlay);
    // The stage's place on the canvas in the last frame, for drawing over it.
    const StagePlace& place() const { return place_; }

    std::size_t cachedImages() const { return lister_.pictures(); }
    std::size_t pictureBytes() const { return lister_.pictureBytes(); }
    // The pictures none of the last `frames` frames showed go: a level ended, and its pictures
    // with it.
    void dropUnseen(int frames) { lister_.dropUnseen(frames); }

    // The bytes the pictures kept from frame to frame may take. A level's own take 7 to 11 MB
    // on a phone at two device pixels to the CSS pixel, the in-level menu's screen 4 MB more;
    // with the still canvas, the one over it and the bitmap the page shows (11 to 16 MB) the
    // page's canvases stay well under the 40 MB a phone's browser allows.
    static constexpr std::size_t kPictureBudget = std::size_t{16} << 20;
    std::size_t paints() const { return lister_.frame().paints.size(); }

  private:
    // Pictures drawn into offscreen canvases; a picture's id is its canvas's.
    class Pictures final : public PictureSource {
      public:
        Drawn draw(const art::Layer& layer, const art::ClipView& clip, double scale,
                   const PixelBox& area) override;
        void drop(PictureId id) override;
    };
    // The page's still canvas, handed to the screen once a frame is done with it.
    class Still final : public StillCanvas {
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
        void present() override { changed_ = true; }
        // What was drawn since the last hand-over reaches the screen.
        void handOver();
        // Drawn on outside the compositor: the bars, the overlay.
        void touched() { changed_ = true; }

      private:
        bool changed_ = false;
    };
    // The transparent canvas over it, placed on the part of the page it covers.
    class Over final : public OverCanvas {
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
        void span(const PixelBox& box) override;

      private:
        // From the page's pixels to the canvas's own.
        std::vector<PixelBox> own(const std::vector<PixelBox>& boxes) const;
        Affine own(const Affine& p) const { return {p.xx, p.yx, p.xy, p.yy, p.x0 - x_, p.y0 - y_}; }

        int x_ = 0, y_ = 0;
    };

    // The room beyond the stage under the frame's veils, outside the stage's pixels.
    void paintBars(const Affine& m, const FrameList& frame) const;

    Pictures pictures_;
    Still still_;
    Over over_;
    CanvasCompositor compositor_{still_, over_};
    FrameLister lister_{pictures_};
    StagePlace place_;
    Size pixels_;
};

}  // namespace gt::web
