#pragma once
// The art's Painter on a cairo context, and the check that the game's font is installed.

#include <cairo.h>

#include <stdexcept>
#include <string_view>
#include <vector>

#include "art/painter.h"

namespace gt {

inline constexpr std::string_view kGameFont = "Comfortaa";

// The font is not installed; what() names it and the Debian package that brings it.
class FontMissing : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Asks fontconfig for the family and throws FontMissing unless it is what fontconfig finds:
// cairo would otherwise draw quietly with whatever font stands in for it.
void requireFont(std::string_view family);
// The game's font, checked once per run.
void requireGameFont();

class CairoPainter final : public art::Painter {
  public:
    // Draws on `cr`, which it does not own, from its current state.
    explicit CairoPainter(cairo_t* cr) : cr_(cr) {}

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
    void setSource(const art::Paint& paint);
    // Selects the font and moves to where the text starts; false for no text.
    bool placeText(std::string_view text, double x, double y, const art::Font& font,
                   art::TextAlign align);

    cairo_t* cr_;
    std::vector<double> opacity_{1.0};
};

}  // namespace gt
