/*
 * Draws frames on the page's canvases by calling small JavaScript functions, each given a canvas
 * id. For a frame, render() places the stage, has the lister make a frame list, lets the
 * compositor apply it through the Still and Over adapters, then paints the bars and the overlay on
 * the page canvas itself. Pictures live in canvases of their own, and a picture's id is its
 * canvas's. The still canvas only notes that it changed; handOver() at the end of the frame
 * presents it once.
 */
#include "platform/web/stage_canvas.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "art/art.h"
#include "platform/web/canvas_painter.h"

// clang-format off
// The calls the compositor makes, on canvas `id` (the still one or the one over it).
EM_JS(void, gt_layer_save, (int id), { GT.canvases[id].ctx.save(); });
EM_JS(void, gt_layer_restore, (int id), { GT.canvases[id].ctx.restore(); });
// Boxes are four ints each: x, y, width, height, in the canvas's own pixels.
EM_JS(void, gt_layer_clip, (int id, const int* boxes, int count), {
    const g = GT.canvases[id].ctx;
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.beginPath();
    for (let k = 0; k < count; ++k) {
        // HEAP32 is indexed in ints, so the byte address is divided by four; box k begins 4 * k
        // ints further on.
        const at = (boxes >> 2) + 4 * k;
        g.rect(HEAP32[at], HEAP32[at + 1], HEAP32[at + 2], HEAP32[at + 3]);
    }
    g.clip();
    g.beginPath();
});
// Leaves the transform at identity, so whoever draws next has to set its own.
EM_JS(void, gt_layer_clear, (int id, const int* boxes, int count), {
    const g = GT.canvases[id].ctx;
    g.setTransform(1, 0, 0, 1, 0, 0);
    for (let k = 0; k < count; ++k) {
        const at = (boxes >> 2) + 4 * k;
        g.clearRect(HEAP32[at], HEAP32[at + 1], HEAP32[at + 2], HEAP32[at + 3]);
    }
});
EM_JS(void, gt_layer_transform, (int id, double a, double b, double c, double d, double e,
                                 double f), {
    GT.canvases[id].ctx.setTransform(a, b, c, d, e, f);
});
EM_JS(void, gt_layer_smoothing, (int id, int on), {
    GT.canvases[id].ctx.imageSmoothingEnabled = !!on;
});
EM_JS(void, gt_layer_image, (int id, int picture, int left, int top), {
    GT.canvases[id].ctx.drawImage(GT.canvases[picture].canvas, left, top);
});
EM_JS(void, gt_still_hand_over, (), { GT.presentStill(); });
EM_JS(void, gt_over_span, (int x, int y, int w, int h), { GT.spanOver(x, y, w, h); });
// The part of the canvas outside the stage's pixels.
EM_JS(void, gt_page_clip_outside, (int x, int y, int w, int h), {
    const g = GT.canvases[0].ctx;
    g.save();
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.beginPath();
    g.rect(0, 0, g.canvas.width, g.canvas.height);
    g.rect(x, y, w, h);
    g.clip("evenodd");
    g.beginPath();
});
// The clip in force still applies, so after gt_page_clip_outside only the bars are tinted. The
// caller's transform, alpha and fill style come back with the restore.
EM_JS(void, gt_page_flood, (double r, double g, double b, double a), {
    const c = GT.canvases[0].ctx;
    c.save();
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.globalAlpha = 1;
    c.fillStyle = GT.rgba(r, g, b, a);
    c.fillRect(0, 0, c.canvas.width, c.canvas.height);
    c.restore();
});
// clang-format on

namespace gt::web {
namespace {

// The page reads boxes as four ints each.
static_assert(sizeof(PixelBox) == 4 * sizeof(int));

}  // namespace

PictureSource::Drawn StageCanvas::Pictures::draw(const art::Layer& layer, const art::ClipView& clip,
                                                 double scale, const PixelBox& area) {
    const CanvasId canvas = newCanvas(area.width, area.height);
    // The canvas is only as large as `area`, so the drawing is shifted to put the area's corner at
    // 0, 0. At scale 2 with area.x 40, a point at x 20 lands on 2 * 20 - 40 = 0.
    CanvasPainter painter(
        canvas, {scale, 0, 0, scale, -static_cast<double>(area.x), -static_cast<double>(area.y)});
    art::drawLayer(painter, layer, clip);
    // Which of its pixels are opaque is not read back: the canvas has no use for it.
    return {static_cast<PictureId>(canvas), {}};
}

void StageCanvas::Pictures::drop(PictureId id) {
    freeCanvas(static_cast<CanvasId>(id));
}

void StageCanvas::Still::save() {
    gt_layer_save(kPageCanvas);
}
void StageCanvas::Still::restore() {
    gt_layer_restore(kPageCanvas);
}
void StageCanvas::Still::clipTo(const std::vector<PixelBox>& boxes) {
    // No boxes clip to nothing, as an empty path does.
    gt_layer_clip(kPageCanvas, reinterpret_cast<const int*>(boxes.data()),
                  static_cast<int>(boxes.size()));
}
void StageCanvas::Still::clear(const std::vector<PixelBox>& boxes) {
    gt_layer_clear(kPageCanvas, reinterpret_cast<const int*>(boxes.data()),
                   static_cast<int>(boxes.size()));
}
void StageCanvas::Still::setTransform(const Affine& p) {
    gt_layer_transform(kPageCanvas, p.xx, p.yx, p.xy, p.yy, p.x0, p.y0);
}
void StageCanvas::Still::setSmoothing(bool on) {
    gt_layer_smoothing(kPageCanvas, on ? 1 : 0);
}
void StageCanvas::Still::drawImage(PictureId id, int x, int y) {
    gt_layer_image(kPageCanvas, static_cast<int>(id), x, y);
}
void StageCanvas::Still::drawLayer(const art::Layer& layer, const art::ClipView& clip,
                                   const Affine& p) {
    CanvasPainter painter(kPageCanvas, p);
    art::drawLayer(painter, layer, clip);
}
void StageCanvas::Still::handOver() {
    // Reading the flag also clears it: a second call does nothing until present() or touched()
    // sets it again.
    if (std::exchange(changed_, false)) gt_still_hand_over();
}

// The over canvas has its own origin at x_, y_ on the page. With the span at x 100, a page box at
// x 130 becomes 30; the sizes stay as they are.
std::vector<PixelBox> StageCanvas::Over::own(const std::vector<PixelBox>& boxes) const {
    std::vector<PixelBox> out = boxes;
    for (PixelBox& b : out) b.x -= x_, b.y -= y_;
    return out;
}
void StageCanvas::Over::save() {
    gt_layer_save(kOverCanvas);
}
void StageCanvas::Over::restore() {
    gt_layer_restore(kOverCanvas);
}
void StageCanvas::Over::clipTo(const std::vector<PixelBox>& boxes) {
    const std::vector<PixelBox> b = own(boxes);
    gt_layer_clip(kOverCanvas, reinterpret_cast<const int*>(b.data()), static_cast<int>(b.size()));
}
void StageCanvas::Over::clear(const std::vector<PixelBox>& boxes) {
    const std::vector<PixelBox> b = own(boxes);
    gt_layer_clear(kOverCanvas, reinterpret_cast<const int*>(b.data()), static_cast<int>(b.size()));
}
void StageCanvas::Over::setTransform(const Affine& p) {
    const Affine q = own(p);
    gt_layer_transform(kOverCanvas, q.xx, q.yx, q.xy, q.yy, q.x0, q.y0);
}
void StageCanvas::Over::setSmoothing(bool on) {
    gt_layer_smoothing(kOverCanvas, on ? 1 : 0);
}
void StageCanvas::Over::drawImage(PictureId id, int x, int y) {
    gt_layer_image(kOverCanvas, static_cast<int>(id), x, y);
}
void StageCanvas::Over::drawLayer(const art::Layer& layer, const art::ClipView& clip,
                                  const Affine& p) {
    CanvasPainter painter(kOverCanvas, own(p));
    art::drawLayer(painter, layer, clip);
}
// Sets the origin that own() subtracts, so it has to come before the clips, clears and transforms
// meant for the new place. An empty box is passed on with no width and no height.
void StageCanvas::Over::span(const PixelBox& box) {
    x_ = box.x, y_ = box.y;
    gt_over_span(box.x, box.y, box.empty() ? 0 : box.width, box.empty() ? 0 : box.height);
}

StageCanvas::StageCanvas() {
    lister_.setPictureBudget(kPictureBudget);
}
StageCanvas::~StageCanvas() = default;

void StageCanvas::render(const Stage& stage, Size pixels, bool whole, const Overlay* overlay) {
    const StagePlace place = placeStage(pixels);
    // With no room for the stage nothing is drawn. `place_` and `pixels_` keep the last drawn
    // frame's values, so a change of size is still noticed at the next frame that can be drawn.
    if (place.scale <= 0) return;
    place_ = place;
    const bool resized = pixels.width != pixels_.width || pixels.height != pixels_.height;
    pixels_ = pixels;
    const Affine m{place.scale, 0, 0, place.scale, place.x, place.y};
    if (whole || resized) compositor_.invalidate();
    const FrameList& frame =
        lister_.list(stage, m, place.covered, compositor_.drawsLayers(), resized);
    // The overlay goes on the still canvas, which lies beneath the transparent one, so the
    // compositor is told of it before it composites.
    compositor_.flatten(overlay != nullptr);
    compositor_.composite(frame);
    if (whole || frame.veilsChanged) {
        paintBars(m, frame);
        still_.touched();
    }
    // Drawn after the stage and the bars, so it lies over both. The compositor knows nothing of
    // these strokes; without touched() handOver() might not present them.
    if (overlay) {
        CanvasPainter painter(kPageCanvas, m);
        overlay->draw(painter);
        still_.touched();
    }
    still_.handOver();
}

void StageCanvas::paintBars(const Affine& m, const FrameList& frame) const {
    const PixelBox& s = frame.stage;
    if (s.x <= 0 && s.y <= 0 && s.right() >= pixels_.width && s.bottom() >= pixels_.height) {
        return;  // the stage fills the canvas: there are no bars
    }
    // This call saves the context and sets a clip; the gt_layer_restore below is its other half.
    // Leaving in between would keep the clip on the page canvas.
    gt_page_clip_outside(s.x, s.y, s.width, s.height);
    // The canvas's corners in stage units: the room is drawn over all of it.
    const double l = -m.x0 / m.xx, t = -m.y0 / m.yy;
    // Undoes the stage transform. On a canvas 1000 pixels wide, with scale 2 and x0 100, l is -50
    // and r is (1000 - 100) / 2 = 450.
    const double r = (pixels_.width - m.x0) / m.xx, b = (pixels_.height - m.y0) / m.yy;
    {
        CanvasPainter painter(kPageCanvas, m);
        art::drawSurround(painter, {l, t, r - l, b - t});
    }
    // Each veil is laid over the room in the order of the list, as the colours blend one upon the
    // other.
    for (const art::Color& c : frame.veils) gt_page_flood(c.r, c.g, c.b, c.a);
    gt_layer_restore(kPageCanvas);
}

}  // namespace gt::web
