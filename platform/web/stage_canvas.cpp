#include "platform/web/stage_canvas.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "art/art.h"
#include "platform/web/canvas_painter.h"

// clang-format off
EM_JS(void, gt_page_save, (), { GT.canvases[0].ctx.save(); });
EM_JS(void, gt_page_restore, (), { GT.canvases[0].ctx.restore(); });
// Boxes are four ints each: x, y, width, height, in device pixels.
EM_JS(void, gt_page_clip, (const int* boxes, int count), {
    const g = GT.canvases[0].ctx;
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.beginPath();
    for (let k = 0; k < count; ++k) {
        const at = (boxes >> 2) + 4 * k;
        g.rect(HEAP32[at], HEAP32[at + 1], HEAP32[at + 2], HEAP32[at + 3]);
    }
    g.clip();
    g.beginPath();
});
EM_JS(void, gt_page_clear, (const int* boxes, int count), {
    const g = GT.canvases[0].ctx;
    g.setTransform(1, 0, 0, 1, 0, 0);
    for (let k = 0; k < count; ++k) {
        const at = (boxes >> 2) + 4 * k;
        g.clearRect(HEAP32[at], HEAP32[at + 1], HEAP32[at + 2], HEAP32[at + 3]);
    }
});
EM_JS(void, gt_page_transform, (double a, double b, double c, double d, double e, double f), {
    GT.canvases[0].ctx.setTransform(a, b, c, d, e, f);
});
EM_JS(void, gt_page_smoothing, (int on), { GT.canvases[0].ctx.imageSmoothingEnabled = !!on; });
EM_JS(void, gt_page_image, (int id, int left, int top), {
    GT.canvases[0].ctx.drawImage(GT.canvases[id].canvas, left, top);
});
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
    CanvasPainter painter(
        canvas, {scale, 0, 0, scale, -static_cast<double>(area.x), -static_cast<double>(area.y)});
    art::drawLayer(painter, layer, clip);
    // Which of its pixels are opaque is not read back: the canvas has no use for it.
    return {static_cast<PictureId>(canvas), {}};
}

void StageCanvas::Pictures::drop(PictureId id) {
    freeCanvas(static_cast<CanvasId>(id));
}

void StageCanvas::Page::save() {
    gt_page_save();
}
void StageCanvas::Page::restore() {
    gt_page_restore();
}
void StageCanvas::Page::clipTo(const std::vector<PixelBox>& boxes) {
    // No boxes clip to nothing, as an empty path does.
    gt_page_clip(reinterpret_cast<const int*>(boxes.data()), static_cast<int>(boxes.size()));
}
void StageCanvas::Page::clear(const std::vector<PixelBox>& boxes) {
    gt_page_clear(reinterpret_cast<const int*>(boxes.data()), static_cast<int>(boxes.size()));
}
void StageCanvas::Page::setTransform(const Affine& p) {
    gt_page_transform(p.xx, p.yx, p.xy, p.yy, p.x0, p.y0);
}
void StageCanvas::Page::setSmoothing(bool on) {
    gt_page_smoothing(on ? 1 : 0);
}
void StageCanvas::Page::drawImage(PictureId id, int x, int y) {
    gt_page_image(static_cast<int>(id), x, y);
}
void StageCanvas::Page::drawLayer(const art::Layer& layer, const art::ClipView& clip,
                                  const Affine& p) {
    CanvasPainter painter(kPageCanvas, p);
    art::drawLayer(painter, layer, clip);
}

StageCanvas::StageCanvas() = default;
StageCanvas::~StageCanvas() = default;

void StageCanvas::render(const Stage& stage, Size pixels, bool whole) {
    const StagePlace place = placeStage(pixels);
    if (place.scale <= 0) return;
    place_ = place;
    const bool resized = pixels.width != pixels_.width || pixels.height != pixels_.height;
    pixels_ = pixels;
    const Affine m{place.scale, 0, 0, place.scale, place.x, place.y};
    if (whole || resized) compositor_.invalidate();
    const FrameList& frame =
        lister_.list(stage, m, place.covered, compositor_.drawsLayers(), resized);
    if (whole || frame.veilsChanged) paintBars(m, frame);
    compositor_.composite(frame);
}

void StageCanvas::paintBars(const Affine& m, const FrameList& frame) const {
    const PixelBox& s = frame.stage;
    if (s.x <= 0 && s.y <= 0 && s.right() >= pixels_.width && s.bottom() >= pixels_.height) {
        return;  // the stage fills the canvas: there are no bars
    }
    gt_page_clip_outside(s.x, s.y, s.width, s.height);
    // The canvas's corners in stage units: the room is drawn over all of it.
    const double l = -m.x0 / m.xx, t = -m.y0 / m.yy;
    const double r = (pixels_.width - m.x0) / m.xx, b = (pixels_.height - m.y0) / m.yy;
    {
        CanvasPainter painter(kPageCanvas, m);
        art::drawSurround(painter, {l, t, r - l, b - t});
    }
    for (const art::Color& c : frame.veils) gt_page_flood(c.r, c.g, c.b, c.a);
    gt_page_restore();
}

}  // namespace gt::web
