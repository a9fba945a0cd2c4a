#pragma once
// The small drawing surface the art is written against: paths, fills with colours and
// gradients, strokes, clipping, text and transforms. cairo implements it on the desktop; a
// browser build implements it with the canvas. Angles are degrees, clockwise on screen (y points
// down), as clips turn.
//
// As on a canvas, fill() and stroke() keep the current path: a shape is begun with newPath().

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace gt::art {

struct Color {
    double r = 0, g = 0, b = 0, a = 1;

    constexpr Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
};

// 0xRRGGBB.
constexpr Color rgb(std::uint32_t hex, double alpha = 1) {
    return {static_cast<double>((hex >> 16) & 0xFF) / 255.0,
            static_cast<double>((hex >> 8) & 0xFF) / 255.0, static_cast<double>(hex & 0xFF) / 255.0,
            alpha};
}

constexpr Color mix(Color a, Color b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

struct GradientStop {
    double offset = 0;
    Color color;
};

// What a fill or a stroke paints with: one colour, or a gradient laid out in the user space
// current when the fill or stroke is made.
struct Paint {
    enum class Kind : std::uint8_t { Solid, Linear, Radial };
    static constexpr int kMaxStops = 6;

    Kind kind = Kind::Solid;
    Color color;
    double x0 = 0, y0 = 0, r0 = 0, x1 = 0, y1 = 0, r1 = 0;
    std::array<GradientStop, kMaxStops> stops{};
    int stopCount = 0;

    static Paint solid(Color c) {
        Paint p;
        p.color = c;
        return p;
    }
    static Paint linear(double xa, double ya, double xb, double yb,
                        std::initializer_list<GradientStop> s) {
        Paint p = withStops(Kind::Linear, s);
        p.x0 = xa, p.y0 = ya, p.x1 = xb, p.y1 = yb;
        return p;
    }
    // From the circle (xa, ya, ra) to the circle (xb, yb, rb).
    static Paint radial(double xa, double ya, double ra, double xb, double yb, double rb,
                        std::initializer_list<GradientStop> s) {
        Paint p = withStops(Kind::Radial, s);
        p.x0 = xa, p.y0 = ya, p.r0 = ra, p.x1 = xb, p.y1 = yb, p.r1 = rb;
        return p;
    }
    Paint(Color c) : color(c) {}  // NOLINT: a colour is a paint wherever one is wanted
    Paint() = default;

  private:
    static Paint withStops(Kind k, std::initializer_list<GradientStop> s) {
        Paint p;
        p.kind = k;
        for (const GradientStop& stop : s) {
            if (p.stopCount == kMaxStops) break;
            p.stops[static_cast<std::size_t>(p.stopCount++)] = stop;
        }
        return p;
    }
};

enum class FillRule : std::uint8_t { NonZero, EvenOdd };
enum class LineCap : std::uint8_t { Butt, Round, Square };
enum class LineJoin : std::uint8_t { Miter, Round, Bevel };
enum class TextAlign : std::uint8_t { Left, Centre, Right };

struct Font {
    double size = 24;  // em size in user units
    bool bold = false;
};

class Painter {
  public:
    virtual ~Painter() = default;

    // The transform, the clip and the opacity are saved and restored together.
    virtual void save() = 0;
    virtual void restore() = 0;
    virtual void translate(double dx, double dy) = 0;
    virtual void rotate(double degrees) = 0;
    virtual void scale(double sx, double sy) = 0;
    // Multiplies the opacity of everything painted until the matching restore().
    virtual void setOpacity(double alpha) = 0;

    virtual void newPath() = 0;
    virtual void moveTo(double x, double y) = 0;
    virtual void lineTo(double x, double y) = 0;
    virtual void curveTo(double x1, double y1, double x2, double y2, double x3, double y3) = 0;
    // Part of the circle around (cx, cy) from angle a0 to a1: clockwise when a1 > a0, else
    // counter-clockwise. A line joins it to the current point, if there is one.
    virtual void arc(double cx, double cy, double r, double a0, double a1) = 0;
    virtual void closePath() = 0;

    virtual void fill(const Paint& paint, FillRule rule = FillRule::NonZero) = 0;
    virtual void stroke(const Paint& paint, double width, LineCap cap = LineCap::Round,
                        LineJoin join = LineJoin::Round) = 0;
    // Narrows the clip to the inside of the current path and clears the path.
    virtual void clip(FillRule rule = FillRule::NonZero) = 0;

    // One line of text; `y` is the middle of its capital letters, so a number sits centred.
    // Text leaves no current path behind.
    virtual void fillText(std::string_view text, double x, double y, const Font& font,
                          TextAlign align, const Paint& paint) = 0;
    // The same text's outline, for a legible edge on busy ground.
    virtual void strokeText(std::string_view text, double x, double y, const Font& font,
                            TextAlign align, const Paint& paint, double width) = 0;
    virtual double textWidth(std::string_view text, const Font& font) = 0;
};

// --- shapes made of the primitives ---------------------------------------------------------

inline void circlePath(Painter& p, double cx, double cy, double r) {
    p.moveTo(cx + r, cy);
    p.arc(cx, cy, r, 0, 360);
    p.closePath();
}

inline void roundedRectPath(Painter& p, double x, double y, double w, double h, double r) {
    r = std::clamp(r, 0.0, std::min(w, h) / 2);
    p.moveTo(x + r, y);
    p.arc(x + w - r, y + r, r, -90, 0);
    p.arc(x + w - r, y + h - r, r, 0, 90);
    p.arc(x + r, y + h - r, r, 90, 180);
    p.arc(x + r, y + r, r, 180, 270);
    p.closePath();
}

}  // namespace gt::art
