/*
 * Carries each painter call to a canvas 2D context through a small JavaScript function.
 * Constructing a painter makes its canvas the current one, GT.c, and saves that context's state;
 * the drawing calls then name no canvas and reach whichever was begun last. Painters on different
 * canvases therefore cannot take turns: one finishes drawing before the next is constructed, and
 * destroying a painter does not make an earlier canvas current again. Paints cross over as a flat
 * array of doubles, text as a pointer and a byte count.
 */
#include "platform/web/canvas_painter.h"

#include <emscripten.h>

#include <array>
#include <cstdint>
#include <numbers>

// The context of the canvas being drawn on is GT.c; GT.canvases holds them all by number (see
// shell/glue.js).
// clang-format off
EM_JS(int, gt_canvas_new, (int w, int h), { return GT.newCanvas(w, h); });
EM_JS(void, gt_canvas_free, (int id), { GT.freeCanvas(id); });
// setTransform replaces whatever transform was there, where transform() would multiply into it.
// The path is not part of what save() keeps, so it is emptied separately.
EM_JS(void, gt_begin, (int id, double a, double b, double c, double d, double e, double f), {
    const g = GT.canvases[id].ctx;
    GT.c = g;
    g.save();
    g.setTransform(a, b, c, d, e, f);
    g.globalAlpha = 1;
    g.beginPath();
});
// Goes by number, not through GT.c, which may be another canvas by now. It pops one level, so
// saves and restores made in between must balance.
EM_JS(void, gt_end, (int id), { GT.canvases[id].ctx.restore(); });
EM_JS(void, gt_save, (), { GT.c.save(); });
EM_JS(void, gt_restore, (), { GT.c.restore(); });
EM_JS(void, gt_translate, (double x, double y), { GT.c.translate(x, y); });
EM_JS(void, gt_rotate, (double r), { GT.c.rotate(r); });
EM_JS(void, gt_scale, (double x, double y), { GT.c.scale(x, y); });
// Multiplies into the current opacity: 0.5 set twice gives 0.25, and only a restore raises it
// again.
EM_JS(void, gt_opacity, (double a), { GT.c.globalAlpha *= a; });
EM_JS(void, gt_new_path, (), { GT.c.beginPath(); });
EM_JS(void, gt_move_to, (double x, double y), { GT.c.moveTo(x, y); });
EM_JS(void, gt_line_to, (double x, double y), { GT.c.lineTo(x, y); });
EM_JS(void, gt_curve_to, (double a, double b, double c, double d, double e, double f), {
    GT.c.bezierCurveTo(a, b, c, d, e, f);
});
EM_JS(void, gt_arc, (double x, double y, double r, double a0, double a1, int back), {
    GT.c.arc(x, y, r, a0, a1, back !== 0);
});
EM_JS(void, gt_close_path, (), { GT.c.closePath(); });
// A paint is [kind, r, g, b, a, x0, y0, r0, x1, y1, r1, n, (offset r g b a) * n] in doubles.
EM_JS(void, gt_style, (const double* p, int stroke), { GT.style(p >> 3, stroke !== 0); });
EM_JS(void, gt_fill, (int evenOdd), { GT.c.fill(evenOdd ? "evenodd" : "nonzero"); });
// cap and join index these lists, so the order of the names must match the values of art::LineCap
// and art::LineJoin.
EM_JS(void, gt_stroke, (double w, int cap, int join), {
    const g = GT.c;
    g.lineWidth = w;
    g.lineCap = ["butt", "round", "square"][cap];
    g.lineJoin = ["miter", "round", "bevel"][join];
    g.stroke();
});
// A canvas keeps its path after clipping; without beginPath the clip's outline would join the next
// shape filled.
EM_JS(void, gt_clip, (int evenOdd), {
    GT.c.clip(evenOdd ? "evenodd" : "nonzero");
    GT.c.beginPath();
});
// The text need not end in a zero byte, so its length in bytes comes along. The callers below pass
// mode 0 to measure, 1 to fill and 2 to stroke.
EM_JS(double, gt_text, (const char* s, int n, double x, double y, double size, int bold,
                        int align, int mode, double width), {
    return GT.text(UTF8ToString(s, n), x, y, size, bold !== 0, align, mode, width);
});
// clang-format on

namespace gt::web {
namespace {

constexpr double kRad = std::numbers::pi / 180;

// The paint laid out as gt_style reads it.
std::array<double, 12 + 5 * art::Paint::kMaxStops> flatten(const art::Paint& p) {
    // stopCount must not exceed kMaxStops, which sizes the array; unused stops stay zero.
    std::array<double, 12 + 5 * art::Paint::kMaxStops> out{};
    out[0] = static_cast<double>(p.kind);
    out[1] = p.color.r, out[2] = p.color.g, out[3] = p.color.b, out[4] = p.color.a;
    out[5] = p.x0, out[6] = p.y0, out[7] = p.r0, out[8] = p.x1, out[9] = p.y1, out[10] = p.r1;
    out[11] = p.stopCount;
    for (int k = 0; k < p.stopCount; ++k) {
        const art::GradientStop& s = p.stops[static_cast<std::size_t>(k)];
        // Twelve numbers come before the stops and each stop takes five, so stop 2 starts at 22.
        const std::size_t at = 12 + 5 * static_cast<std::size_t>(k);
        out[at] = s.offset;
        out[at + 1] = s.color.r, out[at + 2] = s.color.g, out[at + 3] = s.color.b;
        out[at + 4] = s.color.a;
    }
    return out;
}

// Spelled out, so the numbers do not depend on the enum's order.
int alignOf(art::TextAlign a) {
    return a == art::TextAlign::Left ? 0 : a == art::TextAlign::Centre ? 1 : 2;
}

}  // namespace

CanvasId newCanvas(int width, int height) {
    return gt_canvas_new(width, height);
}

void freeCanvas(CanvasId canvas) {
    gt_canvas_free(canvas);
}

// The matrix goes column by column, as setTransform takes it: x' = xx*x + xy*y + x0.
CanvasPainter::CanvasPainter(CanvasId canvas, const Affine& t) : canvas_(canvas) {
    gt_begin(canvas, t.xx, t.yx, t.xy, t.yy, t.x0, t.y0);
}

CanvasPainter::~CanvasPainter() {
    gt_end(canvas_);
}

void CanvasPainter::save() {
    gt_save();
}
void CanvasPainter::restore() {
    gt_restore();
}
void CanvasPainter::translate(double dx, double dy) {
    gt_translate(dx, dy);
}
void CanvasPainter::rotate(double degrees) {
    gt_rotate(degrees * kRad);
}
void CanvasPainter::scale(double sx, double sy) {
    gt_scale(sx, sy);
}
void CanvasPainter::setOpacity(double alpha) {
    gt_opacity(alpha);
}
void CanvasPainter::newPath() {
    gt_new_path();
}
void CanvasPainter::moveTo(double x, double y) {
    gt_move_to(x, y);
}
void CanvasPainter::lineTo(double x, double y) {
    gt_line_to(x, y);
}
void CanvasPainter::curveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    gt_curve_to(x1, y1, x2, y2, x3, y3);
}
// The sweep's direction follows the angles: 90 to 0 runs back over the same quarter, where without
// the flag it would go the other 270 degrees round.
void CanvasPainter::arc(double cx, double cy, double r, double a0, double a1) {
    gt_arc(cx, cy, r, a0 * kRad, a1 * kRad, a1 < a0 ? 1 : 0);
}
void CanvasPainter::closePath() {
    gt_close_path();
}

void CanvasPainter::usePaint(const art::Paint& paint, bool stroke) {
    const auto flat = flatten(paint);
    // gt_style shifts the address by 3 to index 8-byte doubles. The array is gone once this
    // function returns.
    gt_style(flat.data(), stroke ? 1 : 0);
}

// The path survives a fill, so it can be stroked next; a new shape needs newPath first.
void CanvasPainter::fill(const art::Paint& paint, art::FillRule rule) {
    usePaint(paint, false);
    gt_fill(rule == art::FillRule::EvenOdd ? 1 : 0);
}

void CanvasPainter::stroke(const art::Paint& paint, double width, art::LineCap cap,
                           art::LineJoin join) {
    usePaint(paint, true);
    gt_stroke(width, static_cast<int>(cap), static_cast<int>(join));
}

void CanvasPainter::clip(art::FillRule rule) {
    gt_clip(rule == art::FillRule::EvenOdd ? 1 : 0);
}

void CanvasPainter::fillText(std::string_view text, double x, double y, const art::Font& font,
                             art::TextAlign align, const art::Paint& paint) {
    if (text.empty() || font.size <= 0) return;
    usePaint(paint, false);
    gt_text(text.data(), static_cast<int>(text.size()), x, y, font.size, font.bold ? 1 : 0,
            alignOf(align), 1, 0);
}

void CanvasPainter::strokeText(std::string_view text, double x, double y, const art::Font& font,
                               art::TextAlign align, const art::Paint& paint, double width) {
    if (text.empty() || font.size <= 0) return;
    usePaint(paint, true);
    gt_text(text.data(), static_cast<int>(text.size()), x, y, font.size, font.bold ? 1 : 0,
            alignOf(align), 2, width);
}

// Measuring sets no paint; the position, alignment and stroke width passed are just zeros.
double CanvasPainter::textWidth(std::string_view text, const art::Font& font) {
    if (text.empty() || font.size <= 0) return 0;
    return gt_text(text.data(), static_cast<int>(text.size()), 0, 0, font.size, font.bold ? 1 : 0,
                   0, 0, 0);
}

}  // namespace gt::web
