// The keyboard's focus ring and board cursor: a lamp-lit brass line around the control, dark
// at its edges so that it reads on the cream panels as well as on the wall, and open in the
// middle so that it never covers what it marks.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "art/palette.h"
#include "art/pictures.h"
#include "content/layout/board_geometry.h"
#include "content/layout/focus_rings.h"

namespace gt::art::detail {

using namespace palette;

namespace {

constexpr double kGap = 9;  // between the control's edge and the ring's line

// Strokes the current path as the ring's line: a lamp's glow around it for the dark wall, an
// ink edge for the cream panels and the brass, and a bright core.
void ringLine(Painter& p, double width) {
    p.stroke(kGlow.withAlpha(0.3), width + 14);
    p.stroke(kInk.withAlpha(0.9), width + 5);
    p.stroke(kGlow, width);
    p.stroke(kGlowEdge, width * 0.45);
}

// Four small studs on the ring where a watch has its quarter marks, pointing at the control.
void quarterMarks(Painter& p, double r) {
    for (int k = 0; k < 4; ++k) {
        const double a = (45 + 90 * k) * std::numbers::pi / 180;
        const double c = std::cos(a), s = std::sin(a);
        p.newPath();
        p.moveTo((r + 9) * c - 6 * s, (r + 9) * s + 6 * c);
        p.lineTo((r - 2) * c, (r - 2) * s);
        p.lineTo((r + 9) * c + 6 * s, (r + 9) * s - 6 * c);
        p.closePath();
        p.fill(kGlow);
        p.stroke(kBrassDeep, 1.5);
    }
}

void roundedRing(Painter& p, double cx, double cy, double w, double h, double r) {
    p.newPath();
    roundedRectPath(p, cx - w / 2, cy - h / 2, w, h, r);
    ringLine(p, 5);
}

// Corner brackets around a cell: the carried piece and the lit slot under it stay in view.
void brackets(Painter& p, double half, double arm, double width) {
    for (int sx : {-1, 1}) {
        for (int sy : {-1, 1}) {
            p.newPath();
            p.moveTo(sx * half, sy * (half - arm));
            p.lineTo(sx * half, sy * half);
            p.lineTo(sx * (half - arm), sy * half);
            ringLine(p, width);
        }
    }
}

}  // namespace

void drawFocusRing(Painter& p, int frame) {
    const focus::Ring* ring = focus::ringOn(frame);
    if (!ring) return;
    const double w = ring->width, h = ring->height;
    switch (ring->outline) {
        case focus::Outline::Disc:
        case focus::Outline::Cog: {
            const double r = std::min(w, h) / 2 + kGap - 3;
            p.newPath();
            circlePath(p, 0, 0, r);
            ringLine(p, 5);
            quarterMarks(p, r);
            return;
        }
        case focus::Outline::Pill: {
            // The pill of a label button stands a little above its box's centre.
            const double bw = w - 8 + 2 * kGap, bh = h - 12 + 2 * kGap;
            roundedRing(p, 0, -2, bw, bh, bh / 2);
            return;
        }
        case focus::Outline::Plate: {
            const double side = w - 10 + 2 * kGap;
            roundedRing(p, 0, 0, side, side, 24 + kGap);
            return;
        }
        case focus::Outline::Slot: {
            const double side = geometry::kTile - 4;
            roundedRing(p, 0, 0, side, side, 20);
            brackets(p, side / 2 + 6, 30, 5);
            return;
        }
        case focus::Outline::Carrying:
            brackets(p, geometry::kTile / 2 + 6, 44, 6);
            return;
    }
}

}  // namespace gt::art::detail
