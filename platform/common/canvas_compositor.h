#pragma once
// The compositor for the browser: the paint list drawn with a 2D canvas's drawImage under
// transforms, from pictures held as offscreen canvases, which the page's PictureSource draws
// with the art's Painter on the canvas. So pictures come to it as canvases, never as pixels to
// upload. The canvas keeps its pixels from frame to frame, so only the boxes that changed are
// cleared and drawn again, through a clip. The web build binds Canvas2D to the page's canvas;
// nothing here needs a browser.

#include <vector>

#include "platform/common/compositor.h"

namespace gt {

// The few calls of CanvasRenderingContext2D the compositor makes, in its terms.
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

class CanvasCompositor final : public Compositor {
  public:
    explicit CanvasCompositor(Canvas2D& canvas) : canvas_(canvas) {}

    // The pictures are the page's canvases already.
    void addPicture(PictureId, const PictureImage&) override {}
    void dropPicture(PictureId) override {}
    bool drawsLayers() const override { return true; }
    void composite(const FrameList& frame) override;
    // After the page's canvas was resized or lost its pixels: the next frame is drawn whole.
    void invalidate() { invalid_ = true; }

  private:
    Canvas2D& canvas_;
    bool invalid_ = true;
};

}  // namespace gt
