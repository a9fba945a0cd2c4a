#pragma once
// The compositor for the browser: the paint list drawn with a 2D canvas's drawImage under
// transforms, from pictures held as offscreen canvases, which the page's PictureSource draws
// with the art's Painter on the canvas. So pictures come to it as canvases, never as pixels to
// upload. Nothing here needs a browser; the web build binds the canvases to the page.
//
// The page shows two canvases, one over the other. The still canvas (opaque, the stage's size)
// holds the paints that stay as they are: it is drawn again only where one of them comes, goes
// or starts to change, and handed to the screen only then. The canvas over it (transparent)
// holds the paints that change and whatever lies over them, and is only as large as they are, so
// a frame of turning gears hands over the gears' pixels instead of the whole stage. Each canvas
// keeps its pixels from frame to frame; only the boxes that changed are cleared and drawn again,
// through a clip.

#include <cstdint>
#include <vector>

#include "platform/common/compositor.h"

namespace gt {

// The few calls of CanvasRenderingContext2D the compositor makes, in its terms. Boxes and
// transforms are in the page's device pixels, whichever part of the page the canvas covers.
class Canvas2D {
  public:
    virtual ~Canvas2D() = default;

    virtual void save() = 0;
    virtual void restore() = 0;
    // beginPath(), a rect() for each box, clip(): in device pixels, under the identity.
    virtual void clipTo(const std::vector<PixelBox>& boxes) = 0;
    // clearRect() of each box, under the identity.
    virtual void clear(const std::vector<PixelBox>& boxes) = 0;
    // setTransform(xx, yx, xy, yy, x0, y0).
    virtual void setTransform(const Affine& p) = 0;
    // imageSmoothingEnabled: off where a picture lands on whole pixels, on where it turns.
    virtual void setSmoothing(bool on) = 0;
    // drawImage(picture, x, y) under the transform: the offscreen canvas the picture is.
    virtual void drawImage(PictureId id, int x, int y) = 0;
    // The layer drawn as it is with the art's Painter, from the transform `p`.
    virtual void drawLayer(const art::Layer& layer, const art::ClipView& clip, const Affine& p) = 0;
};

// The still canvas: what is drawn on it reaches the screen when it is presented.
class StillCanvas : public Canvas2D {
  public:
    virtual void present() = 0;
};

// The canvas over the still one.
class OverCanvas : public Canvas2D {
  public:
    // From now on the canvas covers `box` of the page (nothing when it is empty), every pixel of
    // it transparent.
    virtual void span(const PixelBox& box) = 0;
};

class CanvasCompositor final : public Compositor {
  public:
    CanvasCompositor(StillCanvas& still, OverCanvas& over) : still_(still), over_(over) {}

    // The frames a paint stays unchanged, on the canvas over, before it goes down to the still
    // one: a dropped tile settles there, a turning gear never does.
    static constexpr int kSettleFrames = 15;
    // Room left round what changes when the canvas over grows, so a dragged tile does not make
    // it grow again each frame: this part of the stage's width.
    static constexpr int kSpanMargin = 32;

    // The pictures are the page's canvases already.
    void addPicture(PictureId, const PictureImage&) override {}
    void dropPicture(PictureId) override {}
    bool drawsLayers() const override { return true; }
    void composite(const FrameList& frame) override;
    // After the page's canvases were resized or lost their pixels: the next frame is drawn whole.
    void invalidate() { invalid_ = true; }
    // With something drawn over the whole stage each frame (the adverts), every paint goes on the
    // still canvas, so that nothing of the stage is shown over it.
    void flatten(bool flat) { flat_ = flat; }

    // The part of the page the canvas over covers; empty while nothing changes.
    const PixelBox& span() const { return span_; }

  private:
    struct Held {
        std::uint64_t signature = 0;
        PixelBox box;
        int age = 0;       // frames it has been shown unchanged
        int overFor = -1;  // frames it has been on the canvas over; -1 on the still one
    };

    // Which canvas each paint goes on, into now_ and stillNow_; true for the canvas over.
    std::vector<bool> sortPaints(const FrameList& frame);
    // Where the still canvas's pixels change from what it shows to what it is to show.
    std::vector<PixelBox> stillChanges(const PixelBox& stage) const;
    // Places the canvas over for the boxes it is to hold; true when it was placed anew.
    bool placeOver(const std::vector<PixelBox>& boxes, const PixelBox& stage, bool lost);
    static void draw(Canvas2D& canvas, const FrameList& frame, const std::vector<bool>& over,
                     bool onOver, const std::vector<PixelBox>& boxes);

    StillCanvas& still_;
    OverCanvas& over_;
    bool invalid_ = true;
    bool flat_ = false;
    PixelBox span_;
    std::vector<Held> last_;        // the last frame's paints, back to front
    std::vector<Held> now_;         // this frame's
    std::vector<Held> stillShown_;  // what the still canvas shows, back to front
    std::vector<Held> stillNow_;    // and what it is to show
};

}  // namespace gt
