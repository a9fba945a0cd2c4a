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

// Round over the control and straight down past its name, so that the line crosses neither.
void badgeRing(Painter& p, double w, double h) {
    const double r = w / 2 + 6, top = -h / 2, bottom = h / 2 + 6, corner = 18;
    const double cy = top + w / 2;
    p.newPath();
    p.moveTo(-r, cy);
    p.arc(0, cy, r, 180, 360);
    p.arc(r - corner, bottom - corner, corner, 0, 90);
    p.arc(-r + corner, bottom - corner, corner, 90, 180);
    p.closePath();
    ringLine(p, 5);
}

// A tray tile's count sits on its corner, its name below it, and the count of the tile below
// reaches up to its other corner: a whole ring would run through all three. The line frames the
// tile around its open side and stops, glow and all, short of each.
void tileRing(Painter& p, double w) {
    const double tile = w * 100 / 116;  // the look is drawn a little inside its box
    const double half = tile / 2 + 7, r = 14;
    const double badge = 22;  // from the middle of a side to where a count begins, less the glow
    const double name = 36;   // from the middle to where the longest name ends, and the glow
    p.newPath();
    p.moveTo(badge, -half);
    p.arc(-half + r, -half + r, r, 270, 180);
    p.arc(-half + r, half - r, r, 180, 90);
    p.lineTo(-name, half);
    ringLine(p, 5);
    p.newPath();
    p.moveTo(half, -badge);
    p.lineTo(half, badge);
    ringLine(p, 5);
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
            // The editor's slots are the board's cells made smaller: so is the cursor, its line
            // as bold.
            const double k = w / geometry::kTile;
            const double side = w - 4;
            roundedRing(p, 0, 0, side, side, 20 * k);
            brackets(p, side / 2 + 6, 30 * k, 5);
            return;
        }
        case focus::Outline::Carrying:
            brackets(p, w / 2 + 6, 44 * w / geometry::kTile, 6);
            return;
        case focus::Outline::Badge:
            badgeRing(p, w, h);
            return;
        case focus::Outline::Tile:
            tileRing(p, w);
            return;
    }
}

}  // namespace gt::art::detail
