// The output machinery in the corner of the board, and the character it lifts: she rides a
// basket on a rope from a pulley above. A won level winds her up; a lost one drops her.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/art/palette.h"
#include "content/art/pictures.h"
#include "content/art/shapes.h"
#include "content/layout/board_geometry.h"

namespace gt::art::detail {

using namespace palette;

namespace {

constexpr double kRad = std::numbers::pi / 180;

// The character's frames: 1 rests; 2 to 200 the win winds her up; 201 to 303 the loss drops
// her, and at 303 she hits the ground. How far she is from her resting place, downward.
double dropAt(int frame) {
    if (frame >= 2 && frame <= 200) {
        const double t = std::clamp((frame - 2) / 120.0, 0.0, 1.0);
        return -70 * t * t * (3 - 2 * t);
    }
    if (frame >= 201) {
        const double t = std::clamp((frame - 201) / 102.0, 0.0, 1.0);
        return 120 * t * t;
    }
    return 0;
}

bool fallen(int frame) {
    return frame > 303;
}

// At rest she stands on the housing of the output machinery, below the rating gauge; the
// figure is drawn at 0.65 of its size around her waist, `kStand` below the clip's origin.
constexpr double kStand = 59, kFigure = 0.65;

void toFigure(Painter& p, int frame) {
    p.translate(0, kStand + dropAt(frame));
    p.scale(kFigure, kFigure);
}

}  // namespace

void drawOutputMachine(Painter& p) {
    const double h = geometry::kTile / 2 - 6;
    softShadow(p, -h + 3, -h + 6, 2 * h - 6, 2 * h - 4, 20, 7, 0.5);
    bevelPlate(p, -h, -h, 2 * h, 2 * h, 20, kIron, kIronLight, kIronDark);
    // The shaft from the output gear to the winch drum.
    const double gx = geometry::kOutputX - geometry::cellX(3);
    p.newPath();
    p.moveTo(gx, 0);
    p.lineTo(18, 0);
    p.stroke(kDarkIron, 16);
    p.stroke(Paint::linear(0, -8, 0, 8, {{0, kSteel}, {1, kSteelDark}}), 11);
    // The drum, wound with rope.
    const double dx = 22, dy = 0, r = 40;
    discShadow(p, dx + 3, dy + 5, r, 5, 0.5);
    p.newPath();
    roundedRectPath(p, dx - r, dy - r, 2 * r, 2 * r, 12);
    p.fill(Paint::linear(dx - r, 0, dx + r, 0,
                         {{0, kBrassDark}, {0.35, kBrassLight}, {0.7, kBrass}, {1, kBrassDeep}}));
    p.stroke(kBrassDeep, 2);
    for (int k = 0; k < 6; ++k) {
        const double y = dy - r + 12 + k * 11.2;
        p.newPath();
        p.moveTo(dx - r + 8, y);
        p.lineTo(dx + r - 8, y + 4);
        p.stroke(rgb(0x6B4A2A), 7);
        p.stroke(rgb(0xC7A06A), 4);
    }
    label(p, "OUT", dx, dy + r + 22, 18, kCream);
}

void drawRope(Painter& p, const ClipView& c) {
    // The rope runs from the pulley at the top of the clip down to the basket.
    const int f = c.frame >= 202 ? c.frame - 1 : c.frame;
    const double top = c.box.top + 10;
    const double bottom = fallen(f) ? top + 60 : kStand + 20 * kFigure + dropAt(f);
    p.newPath();
    p.moveTo(0, top);
    p.lineTo(0, bottom);
    p.stroke(rgb(0x5A3E22), 7, LineCap::Round);
    p.stroke(rgb(0xD8B47C), 4, LineCap::Round);
    // The twist of the strands moves as the rope runs.
    for (double y = top + std::fmod(f * 1.5, 9.0); y < bottom - 3; y += 9) {
        p.newPath();
        p.moveTo(-2, y);
        p.lineTo(2, y + 4);
        p.stroke(rgb(0x7A5530), 1.4, LineCap::Butt);
    }
    // The pulley.
    p.newPath();
    circlePath(p, 0, top, 13);
    p.fill(Paint::radial(-4, top - 4, 1, 0, top, 13, {{0, kSteel}, {1, kSteelDark}}));
    p.stroke(kDarkIron, 2);
    p.newPath();
    circlePath(p, 0, top, 4);
    p.fill(kDarkIron);
}

void drawCharacter(Painter& p, const ClipView& c) {
    if (fallen(c.frame)) return;
    p.save();
    toFigure(p, c.frame);
    // Arms up to the rope, a dress, and the basket she stands in.
    p.newPath();
    p.moveTo(-12, -6);
    p.lineTo(-3, 18);
    p.moveTo(12, -6);
    p.lineTo(3, 18);
    p.stroke(rgb(0xF2C9A0), 5);
    p.newPath();
    p.moveTo(-14, -10);
    p.lineTo(14, -10);
    p.lineTo(24, 40);
    p.lineTo(-24, 40);
    p.closePath();
    p.fill(Paint::linear(0, -10, 0, 40, {{0, kRed}, {1, kRedDark}}));
    p.stroke(kRedDark, 2);
    p.newPath();
    roundedRectPath(p, -34, 22, 68, 44, 8);
    p.fill(Paint::linear(0, 22, 0, 66, {{0, kWoodLight}, {1, kWoodDark}}));
    p.stroke(kFrameDark, 2);
    for (int k = -1; k <= 1; ++k) {
        p.newPath();
        p.moveTo(-34, 36 + k * 11 + 11);
        p.lineTo(34, 36 + k * 11 + 11);
        p.stroke(kFrameDark.withAlpha(0.5), 1.5);
    }
    // The basket's ropes meet at the hook on the rope's end.
    p.newPath();
    p.moveTo(-32, 24);
    p.lineTo(0, 20);
    p.lineTo(32, 24);
    p.stroke(rgb(0x7A5530), 2);
    // Hair behind the face, which is its own clip.
    p.newPath();
    circlePath(p, 0, -31, 21);
    p.fill(rgb(0x6B3A1E));
    p.restore();
}

void drawEmotion(Painter& p, const ClipView& c) {
    if (fallen(c.parentFrame)) return;
    p.save();
    // The face clip stands 30 above her origin; the face itself goes where the figure's head is.
    p.translate(0, 30);
    toFigure(p, c.parentFrame);
    p.translate(0, -31);
    p.newPath();
    circlePath(p, 0, 0, 16);
    p.fill(Paint::radial(-5, -5, 2, 0, 0, 16, {{0, rgb(0xFFE3C6)}, {1, rgb(0xF0B98E)}}));
    p.stroke(rgb(0x9A6440), 1.5);
    const bool joy = c.frame >= 372 || (c.parentFrame >= 2 && c.parentFrame <= 200);
    const bool fear = c.parentFrame >= 201;
    for (int s : {-1, 1}) {
        p.newPath();
        if (joy) {
            p.arc(s * 6, -1, 3.5, 200, 340);
            p.stroke(kInk, 2);
        } else {
            circlePath(p, s * 6, -2, fear ? 2.8 : 2.2);
            p.fill(kInk);
        }
    }
    p.newPath();
    if (fear) {
        circlePath(p, 0, 7, 4);
        p.fill(kInk);
    } else {
        p.arc(0, 3, joy ? 7 : 5, 20, 160);
        p.stroke(kInk, 2);
    }
    p.restore();
}

void drawBoom(Painter& p, const ClipView& c) {
    // A burst where she lands, while the fall plays; it rests on frame 1.
    if (c.frame < 2 || c.parentFrame < 300) return;
    const double t = std::clamp((c.frame - 2) / 30.0, 0.0, 1.0);
    const double r = 20 + 55 * t;
    p.save();
    p.translate(0, kStand + dropAt(303) + 40 * kFigure);
    p.setOpacity(1 - t * 0.8);
    p.newPath();
    for (int k = 0; k < 24; ++k) {
        const double a = k * 15 * kRad;
        const double rr = k % 2 == 0 ? r : r * 0.55;
        k == 0 ? p.moveTo(rr * std::cos(a), rr * std::sin(a))
               : p.lineTo(rr * std::cos(a), rr * std::sin(a));
    }
    p.closePath();
    p.fill(Paint::radial(0, 0, 0, 0, 0, r, {{0, kCream}, {0.5, kGlow}, {1, kCopper}}));
    p.stroke(kCopperDark, 2);
    label(p, "BOOM", 0, 0, 14 + 10 * t, kRedDark);
    p.restore();
}

}  // namespace gt::art::detail
