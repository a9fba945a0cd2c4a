/*
 * Draws the shared shapes straight onto a Painter, back to front, so later calls cover earlier
 * ones. The functions keep no state of their own; what links their steps is the Painter's current
 * path, which a fill followed by a stroke uses twice and newPath replaces. The larger pieces are
 * built from the smaller: a button is a shadow, a bevelled plate and a fitted label, a card starts
 * with the same shadow, and a title is a fitted label. Coordinates grow downward, so increasing
 * angles turn clockwise.
 */
#include "art/shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "art/palette.h"
#include "content/layout/board_geometry.h"

namespace gt::art {

using namespace palette;

void softShadow(Painter& p, double x, double y, double w, double h, double r, double spread,
                double alpha) {
    // Stacked rings fade out smoothly without a blur filter, which a canvas and cairo both lack.
    constexpr int kRings = 8;
    // Each pass fills a whole rounded rectangle, not just a band, so the layers add up toward the
    // middle. With alpha 0.5 each layer has opacity 0.1: the outermost zone gets one layer, while
    // under the shape all eight give 1 - 0.9^8, about 0.57.
    for (int k = kRings; k >= 1; --k) {
        const double grow = spread * k / kRings;
        p.newPath();
        // The corner radius grows with the rectangle, which keeps the corners of all layers
        // concentric and the shadow equally wide around them.
        roundedRectPath(p, x - grow, y - grow, w + 2 * grow, h + 2 * grow, r + grow);
        p.fill(kBlack.withAlpha(alpha * 1.6 / kRings));
    }
}

void discShadow(Painter& p, double cx, double cy, double r, double spread, double alpha) {
    p.newPath();
    circlePath(p, cx, cy, r + spread);
    // The fade is centred on the rim: full alpha at r - spread, half at r, zero at r + spread,
    // where the circle ends, so no hard edge shows. The clamp keeps the inner radius from going
    // negative when the spread exceeds r.
    p.fill(Paint::radial(cx, cy, std::max(0.0, r - spread), cx, cy, r + spread,
                         {{0, kBlack.withAlpha(alpha)}, {1, kBlack.withAlpha(0)}}));
}

void bevelPlate(Painter& p, double x, double y, double w, double h, double r, Color base,
                Color light, Color dark) {
    p.newPath();
    roundedRectPath(p, x, y, w, h, r);
    p.fill(Paint::linear(x, y, x + w * 0.6, y + h,
                         {{0, mix(base, light, 0.35)}, {0.55, base}, {1, mix(base, dark, 0.3)}}));
    // Outlines the path that was just filled, so it must come before the newPath below.
    p.stroke(mix(dark, kBlack, 0.3).withAlpha(0.9), 1.5);
    // The bevel: a light upper-left edge that turns dark toward the lower right.
    p.newPath();
    // Inset by 2.5 with the radius cut by the same amount, the 3 wide bevel covers 1 to 4 inside
    // the edge and stays clear of the outline, which reaches only 0.75 inward. Its light and dark
    // halves swap near the middle, where both are almost transparent.
    roundedRectPath(p, x + 2.5, y + 2.5, w - 5, h - 5, std::max(0.0, r - 2.5));
    p.stroke(Paint::linear(x, y, x + w, y + h,
                           {{0, light.withAlpha(0.9)},
                            {0.45, light.withAlpha(0.15)},
                            {0.55, dark.withAlpha(0.15)},
                            {1, dark.withAlpha(0.9)}}),
             3);
}

void brassDisc(Painter& p, double cx, double cy, double r) {
    p.newPath();
    circlePath(p, cx, cy, r);
    p.fill(Paint::linear(cx - r, cy - r, cx + r * 0.7, cy + r,
                         {{0, kBrassLight}, {0.45, kBrass}, {1, kBrassDark}}));
    p.stroke(kBrassDeep, 2);
    p.newPath();
    circlePath(p, cx, cy, r - 3);
    p.stroke(Paint::linear(cx - r, cy - r, cx + r, cy + r,
                           {{0, kBrassLight.withAlpha(0.9)}, {1, kBrassDeep.withAlpha(0.6)}}),
             2);
}

void label(Painter& p, std::string_view text, double x, double y, double size, Color colour,
           bool bold, TextAlign align) {
    const Font f = font(size, bold);
    // The shadow goes first so the text lies over it, and its offset scales with the type: at size
    // 40 it falls 1.6 right and 2.8 down.
    p.fillText(text, x + size * 0.04, y + size * 0.07, f, align, kBlack.withAlpha(0.35));
    p.fillText(text, x, y, f, align, colour);
}

// Measures once and scales by proportion, taking width to grow linearly with size: text 600 wide
// at size 40 with a limit of 450 comes back as 30. Text that already fits keeps its size, so this
// never enlarges. The w > 0 test prevents a division by zero for text of no width when maxWidth is
// negative.
double fittedSize(Painter& p, std::string_view text, double size, double maxWidth, bool bold) {
    const double w = p.textWidth(text, font(size, bold));
    return w > maxWidth && w > 0 ? size * maxWidth / w : size;
}

void heart(Painter& p, double cx, double cy, double h, bool filled) {
    // In unit coordinates the outline spans 0.8 in height, from -0.45 to 0.35, and 1 in width.
    // Dividing by 0.8 makes the height h, and the 0.05 added in Y centres it: for h = 40, s is 50
    // and the heart runs from cy - 20 to cy + 20, before the stroke's width.
    const double s = h / 0.8;
    auto X = [&](double u) { return cx + u * s; };
    auto Y = [&](double v) { return cy + (v + 0.05) * s; };
    p.newPath();
    // Starts at the bottom point, climbs the left side to the cleft and comes down the right. The
    // right half mirrors the left, so a change to one set of control points needs the same change
    // with u negated in the other.
    p.moveTo(X(0), Y(0.35));
    p.curveTo(X(-0.05), Y(0.3), X(-0.5), Y(0.05), X(-0.5), Y(-0.15));
    p.curveTo(X(-0.5), Y(-0.35), X(-0.35), Y(-0.45), X(-0.25), Y(-0.45));
    p.curveTo(X(-0.1), Y(-0.45), X(0), Y(-0.35), X(0), Y(-0.25));
    p.curveTo(X(0), Y(-0.35), X(0.1), Y(-0.45), X(0.25), Y(-0.45));
    p.curveTo(X(0.35), Y(-0.45), X(0.5), Y(-0.35), X(0.5), Y(-0.15));
    p.curveTo(X(0.5), Y(0.05), X(0.05), Y(0.3), X(0), Y(0.35));
    p.closePath();
    if (filled) {
        p.fill(Paint::linear(X(-0.4), Y(-0.45), X(0.3), Y(0.35),
                             {{0, mix(kHeart, kWhite, 0.35)}, {0.5, kHeart}, {1, kHeartDark}}));
        p.stroke(kHeartDark, std::max(1.5, h * 0.07));
        // A glint, so a filled heart reads as a solid thing.
        p.newPath();
        circlePath(p, X(-0.24), Y(-0.22), s * 0.07);
        p.fill(kWhite.withAlpha(0.7));
    } else {
        // Hollow: the ground shows through, so a missing heart differs from a red one in
        // lightness and form, not only in colour.
        p.fill(kWhite.withAlpha(0.14));
        p.stroke(kInkSoft.withAlpha(0.75), std::max(1.2, h * 0.06));
    }
}

namespace {

// (x, y) lies inside the head, not at its tip. At angle 0 and size 10 the tip is 10 ahead and the
// back corners are 5 behind and 8 to either side. It starts a new path, so a caller must stroke
// its own shaft first.
void arrowHead(Painter& p, double x, double y, double angleDeg, double size, Color c) {
    const double a = angleDeg * std::numbers::pi / 180;
    const double ux = std::cos(a), uy = std::sin(a);
    p.newPath();
    p.moveTo(x + ux * size, y + uy * size);
    p.lineTo(x - ux * size * 0.5 - uy * size * 0.8, y - uy * size * 0.5 + ux * size * 0.8);
    p.lineTo(x - ux * size * 0.5 + uy * size * 0.8, y - uy * size * 0.5 - ux * size * 0.8);
    p.closePath();
    p.fill(c);
    p.stroke(c, size * 0.25);
}

void cogIcon(Painter& p, double cx, double cy, double r, Color c) {
    constexpr int kTeeth = 8;
    p.newPath();
    for (int k = 0; k < kTeeth; ++k) {
        // Teeth are 45 degrees apart. The first rises from its root at -14 to the tip at -9, runs
        // to 9 and falls to 14; the straight line on to the next root at 31 forms the gap.
        const double base = k * 360.0 / kTeeth;
        const double rad = std::numbers::pi / 180;
        auto pt = [&](double deg, double rr, bool first) {
            const double x = cx + rr * std::cos(deg * rad), y = cy + rr * std::sin(deg * rad);
            first ? p.moveTo(x, y) : p.lineTo(x, y);
        };
        // Only the very first point may move; a move at a later tooth would split the outline into
        // separate pieces.
        pt(base - 14, r * 0.78, k == 0);
        pt(base - 9, r, false);
        pt(base + 9, r, false);
        pt(base + 14, r * 0.78, false);
    }
    p.closePath();
    circlePath(p, cx, cy, r * 0.34);
    // Even-odd filling turns the inner circle into a hole, whichever way the two outlines wind.
    p.fill(c, FillRule::EvenOdd);
}

}  // namespace

void icon(Painter& p, Icon which, double cx, double cy, double size, Color c) {
    const double s = size / 2;
    // Stroke widths derive from w, whose floor of 2 keeps small icons from thinning away.
    const double w = std::max(2.0, size * 0.12);
    switch (which) {
        case Icon::Play:
            p.newPath();
            p.moveTo(cx - s * 0.55, cy - s * 0.8);
            p.lineTo(cx + s * 0.85, cy);
            p.lineTo(cx - s * 0.55, cy + s * 0.8);
            p.closePath();
            p.fill(c);
            p.stroke(c, w, LineCap::Round, LineJoin::Round);
            break;
        case Icon::Menu:
            for (int k = -1; k <= 1; ++k) {
                p.newPath();
                p.moveTo(cx - s * 0.75, cy + k * s * 0.55);
                p.lineTo(cx + s * 0.75, cy + k * s * 0.55);
                p.stroke(c, w * 1.3);
            }
            break;
        case Icon::Restart:
            p.newPath();
            // Clockwise from the lower right round to the upper right, the head on the tangent.
            p.arc(cx, cy, s * 0.68, 40, 310);
            p.stroke(c, w * 1.2);
            // The head sits on the arc's end point. Its angle of 400 equals 40 degrees, pointing
            // right and down, the way the arc is travelling there.
            arrowHead(p, cx + s * 0.68 * std::cos(310 * std::numbers::pi / 180),
                      cy + s * 0.68 * std::sin(310 * std::numbers::pi / 180), 310 + 90, s * 0.36,
                      c);
            break;
        case Icon::Hint:
            p.newPath();
            // The arc covers 260 degrees over the top and leaves the bottom open from 40 to 140,
            // where the next two lines and the close form the bulb's neck.
            p.arc(cx, cy - s * 0.2, s * 0.55, 140, 400);
            p.lineTo(cx + s * 0.25, cy + s * 0.45);
            p.lineTo(cx - s * 0.25, cy + s * 0.45);
            p.closePath();
            p.fill(c.withAlpha(0.25));
            p.stroke(c, w);
            for (double dy : {0.62, 0.8}) {
                p.newPath();
                p.moveTo(cx - s * 0.22, cy + s * dy);
                p.lineTo(cx + s * 0.22, cy + s * dy);
                p.stroke(c, w);
            }
            p.newPath();
            p.moveTo(cx - s * 0.12, cy + s * 0.3);
            p.lineTo(cx - s * 0.12, cy - s * 0.1);
            p.lineTo(cx + s * 0.12, cy - s * 0.1);
            p.lineTo(cx + s * 0.12, cy + s * 0.3);
            p.stroke(c, w * 0.6);
            break;
        case Icon::Speaker:
        case Icon::SpeakerOff:
            p.newPath();
            p.moveTo(cx - s * 0.8, cy - s * 0.28);
            p.lineTo(cx - s * 0.45, cy - s * 0.28);
            p.lineTo(cx - s * 0.05, cy - s * 0.7);
            p.lineTo(cx - s * 0.05, cy + s * 0.7);
            p.lineTo(cx - s * 0.45, cy + s * 0.28);
            p.lineTo(cx - s * 0.8, cy + s * 0.28);
            p.closePath();
            p.fill(c);
            p.stroke(c, w * 0.6);
            if (which == Icon::Speaker) {
                for (double r : {0.35, 0.65}) {
                    p.newPath();
                    // The waves have radii of 0.5 s and 0.8 s and open to the right.
                    p.arc(cx + s * 0.05, cy, s * r + s * 0.15, -45, 45);
                    p.stroke(c, w);
                }
            } else {
                p.newPath();
                p.moveTo(cx + s * 0.25, cy - s * 0.32);
                p.lineTo(cx + s * 0.85, cy + s * 0.32);
                p.moveTo(cx + s * 0.85, cy - s * 0.32);
                p.lineTo(cx + s * 0.25, cy + s * 0.32);
                p.stroke(c, w * 1.1);
            }
            break;
        case Icon::Left:
        case Icon::Right: {
            // The sign mirrors every x offset, so one set of points serves both directions.
            const double d = which == Icon::Right ? 1 : -1;
            p.newPath();
            p.moveTo(cx - d * s * 0.3, cy - s * 0.7);
            p.lineTo(cx + d * s * 0.45, cy);
            p.lineTo(cx - d * s * 0.3, cy + s * 0.7);
            p.stroke(c, w * 1.5, LineCap::Round, LineJoin::Round);
            break;
        }
        case Icon::Next:
            p.newPath();
            p.moveTo(cx - s * 0.7, cy);
            p.lineTo(cx + s * 0.5, cy);
            p.stroke(c, w * 1.3);
            // The shaft ends at 0.5 s, inside the head, which spans about 0.23 s to 0.9 s before
            // its stroke, so no blunt end shows.
            arrowHead(p, cx + s * 0.45, cy, 0, s * 0.45, c);
            break;
        case Icon::Lock:
            p.newPath();
            p.arc(cx, cy - s * 0.2, s * 0.38, 180, 360);
            p.lineTo(cx + s * 0.38, cy + s * 0.05);
            p.moveTo(cx - s * 0.38, cy + s * 0.05);
            p.lineTo(cx - s * 0.38, cy - s * 0.2);
            // The shackle's legs run down to 0.05 s, past the body's top at -0.02 s. Drawing the
            // body afterwards covers their square ends.
            p.stroke(c, w * 1.1, LineCap::Butt);
            p.newPath();
            roundedRectPath(p, cx - s * 0.62, cy - s * 0.02, s * 1.24, s * 0.9, s * 0.14);
            p.fill(c);
            p.newPath();
            circlePath(p, cx, cy + s * 0.35, s * 0.12);
            p.moveTo(cx, cy + s * 0.35);
            p.lineTo(cx, cy + s * 0.62);
            p.stroke(kBlack.withAlpha(0.6), w * 0.7);
            break;
        case Icon::Cog:
            cogIcon(p, cx, cy, s * 0.9, c);
            break;
        case Icon::LetterT:
        case Icon::LetterF:
            p.fillText(which == Icon::LetterT ? "t" : "f", cx, cy, font(size * 1.05, true),
                       TextAlign::Centre, c);
            break;
        case Icon::Levels:
            for (int k = 0; k < 4; ++k) {
                // k % 2 picks the column and k < 2 the row. Cells start at -0.75 s and 0.06 s and
                // are 0.67 s wide, which leaves a gap of 0.14 s.
                const double x = cx + (k % 2 == 0 ? -1 : 0.08) * s * 0.75;
                const double y = cy + (k < 2 ? -1 : 0.08) * s * 0.75;
                p.newPath();
                roundedRectPath(p, x, y, s * 0.67, s * 0.67, s * 0.12);
                p.fill(c);
            }
            break;
    }
}

void pillButton(Painter& p, double w, double h, std::string_view text, bool quiet) {
    // The button is laid out around the origin, so the caller has to move the Painter to its
    // centre. The plate gives up 4 at the sides and top but 8 at the bottom, for the shadow: with
    // w = 200 and h = 72 it spans -96 to 96 and -32 to 28.
    const double x = -w / 2 + 4, y = -h / 2 + 4, bw = w - 8, bh = h - 12, r = bh / 2;
    softShadow(p, x + 2, y + 6, bw - 4, bh, r, 5, 0.35);
    if (quiet) {
        bevelPlate(p, x, y, bw, bh, r, kIron, kIronLight, kIronDark);
    } else {
        bevelPlate(p, x, y, bw, bh, r, kBrass, kBrassLight, kBrassDark);
    }
    if (text.empty()) return;
    // Type is at most 40 and otherwise 0.42 of the plate's height, then shrunk to stay off the
    // round ends. In the 200 by 72 case that is size 25.2 within a width of 156.
    const double size = fittedSize(p, text, std::min(40.0, bh * 0.42), bw - 2 * r * 0.6, true);
    label(p, text, 0, y + bh / 2, size, quiet ? kCream : kInk);
}

void card(Painter& p, double x, double y, double w, double h) {
    // The shadow is narrower than the card by 4 a side and sits 10 lower, so it shows mostly
    // below.
    softShadow(p, x + 4, y + 10, w - 8, h, 28, 14, 0.5);
    p.newPath();
    roundedRectPath(p, x, y, w, h, 28);
    p.fill(Paint::linear(0, y, 0, y + h, {{0, kPanel}, {1, kPanelShade}}));
    p.stroke(kPanelEdge, 5);
    p.newPath();
    roundedRectPath(p, x + 9, y + 9, w - 18, h - 18, 21);
    p.stroke(kPanelEdge.withAlpha(0.55), 1.5);
}

void title(Painter& p, std::string_view text, double y, double size, Color c) {
    // Leaves at least 60 free at either side of the stage.
    const double s = fittedSize(p, text, size, geometry::kStageWidth - 120, true);
    label(p, text, geometry::kStageWidth / 2, y, s, c);
}

}  // namespace gt::art
