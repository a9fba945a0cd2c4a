#pragma once
// The art's Painter on an HTML canvas's 2D context, through EM_JS. Canvases are known by a
// number: 0 is the page's still canvas, 1 the one over it, the others are offscreen canvases
// that hold the pictures drawn once per scale. Each call goes straight to the context; the context
// keeps the path, the transform, the clip and the opacity, as cairo does on the desktop.

#include <string_view>

#include "art/painter.h"
#include "core/runtime/geometry.h"

namespace gt::web {

using CanvasId = int;
inline constexpr CanvasId kPageCanvas = 0;
inline constexpr CanvasId kOverCanvas = 1;

// A new offscreen canvas of whole pixels, transparent; freed with freeCanvas.
CanvasId newCanvas(int width, int height);
void freeCanvas(CanvasId canvas);

class CanvasPainter final : public art::Painter {
  public:
    // Draws on the canvas from the transform given, at full opacity, with no clip.
    CanvasPainter(CanvasId canvas, const Affine& transform);
    ~CanvasPainter() override;
    CanvasPainter(const CanvasPainter&) = delete;
    CanvasPainter& operator=(const CanvasPainter&) = delete;

    void save() override;
    void restore() override;
    void translate(double dx, double dy) override;
    void rotate(double degrees) override;
    void scale(double sx, double sy) override;
    void setOpacity(double alpha) override;

    void newPath() override;
    void moveTo(double x, double y) override;
    void lineTo(double x, double y) override;
    void curveTo(double x1, double y1, double x2, double y2, double x3, double y3) override;
    void arc(double cx, double cy, double r, double a0, double a1) override;
    void closePath() override;

    void fill(const art::Paint& paint, art::FillRule rule) override;
    void stroke(const art::Paint& paint, double width, art::LineCap cap,
                art::LineJoin join) override;
    void clip(art::FillRule rule) override;

    void fillText(std::string_view text, double x, double y, const art::Font& font,
                  art::TextAlign align, const art::Paint& paint) override;
    void strokeText(std::string_view text, double x, double y, const art::Font& font,
                    art::TextAlign align, const art::Paint& paint, double width) override;
    double textWidth(std::string_view text, const art::Font& font) override;

  private:
    // Makes the paint the context's fill (or stroke) style.
    void usePaint(const art::Paint& paint, bool stroke);

    CanvasId canvas_;
};

}  // namespace gt::web
