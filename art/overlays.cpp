// What lies over the whole stage: the tutorial's hand over the board, the fades between screens,
// and the veil a panel, a fade or the story lays on the room beyond the stage's edges.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "art/palette.h"
#include "art/pictures.h"
#include "art/shapes.h"
#include "content/layout/board_geometry.h"

namespace gt::art::detail {

using namespace palette;
using geometry::kStageHeight;
using geometry::kStageWidth;

namespace {

// A gloved hand pointing up, its fingertip at the origin; `press` curls it a little.
void pointingHand(Painter& p, double press) {
    p.save();
    p.scale(1 - 0.06 * press, 1 - 0.06 * press);
    const Color glove = kWhite, edge = kInk;
    auto blob = [&](double x, double y, double w, double h, double r) {
        p.newPath();
        roundedRectPath(p, x, y, w, h, r);
        p.fill(glove);
        p.stroke(edge, 3);
    };
    // Shadow first, offset down and right, so the hand floats over the board.
    p.save();
    p.translate(6, 8);
    p.newPath();
    roundedRectPath(p, -10, 0, 20, 56, 10);
    roundedRectPath(p, -16, 36, 52, 52, 16);
    p.fill(kBlack.withAlpha(0.3));
    p.restore();
    blob(-16, 36, 52, 52, 16);                                            // the palm
    for (int k = 0; k < 3; ++k) blob(6 + k * 10, 30 + k * 4, 14, 24, 7);  // folded fingers
    p.newPath();                                                          // the thumb
    p.moveTo(-8, 66);
    p.lineTo(-26, 46);
    p.stroke(edge, 17);
    p.stroke(glove, 11);
    blob(-10, 0, 20, 56, 10);  // the pointing finger
    p.newPath();
    roundedRectPath(p, -14, 84, 48, 14, 4);
    p.fill(kBrass);
    p.stroke(edge, 3);
    p.restore();
}

struct Lesson {
    std::string_view text;
    int from, to;  // cells
};

Lesson lessonOf(int level) {
    return level == 2    ? Lesson{"Tiles can go to any empty cell", 9, 7}
           : level == 18 ? Lesson{"The drive turns backwards now!", 8, 2}
                         : Lesson{"Drag the big gear into the gap", 5, 2};
}

// The line of advice lies between the plaques and the board, clear of the character on the
// right; it is fitted to at most this wide, and its plaque is this much wider.
constexpr double kAdviceX = 240, kAdviceY = 214, kAdviceWidth = 360, kAdviceRim = 48;

Rect spanning(const Rect& a, const Rect& b) {
    const double l = std::min(a.left, b.left), t = std::min(a.top, b.top);
    return {l, t, std::max(a.right(), b.right()) - l, std::max(a.bottom(), b.bottom()) - t};
}

}  // namespace

Rect tutorialExtent(int level) {
    // Only the plaque, the path, the hand (up to 60 units left and right of the fingertip and
    // 135 below it, its ring included) and the drive's rings paint: the stage around them, the
    // pieces, stays as it is and need not be drawn again each frame.
    const Lesson lesson = lessonOf(level);
    const double half = (kAdviceWidth + kAdviceRim) / 2 + 12;
    Rect out{kAdviceX - half, kAdviceY - 35, 2 * half, 70};
    const double x0 = std::min(geometry::cellX(lesson.from), geometry::cellX(lesson.to));
    const double x1 = std::max(geometry::cellX(lesson.from), geometry::cellX(lesson.to));
    const double y0 = std::min(geometry::cellY(lesson.from), geometry::cellY(lesson.to));
    const double y1 = std::max(geometry::cellY(lesson.from), geometry::cellY(lesson.to));
    out = spanning(out, {x0 - 70, y0 - 70, x1 - x0 + 140, y1 - y0 + 215});
    if (level == 18) {
        constexpr double r = 160;
        out = spanning(out, {geometry::kDriveX - r, geometry::kDriveY - r, 2 * r, 2 * r});
    }
    return out;
}

void drawTutorial(Painter& p, const ClipView& c, int level) {
    // A hand drags the move the level teaches, over and over, under one line of advice; it
    // draws only a light path and a small hand, so the pieces stay in view.
    const Lesson lesson = lessonOf(level);
    const Point from{geometry::cellX(lesson.from), geometry::cellY(lesson.from)};
    const Point to{geometry::cellX(lesson.to), geometry::cellY(lesson.to)};
    const double cx = kAdviceX, cy = kAdviceY;
    const double s = fittedSize(p, lesson.text, 28, kAdviceWidth, true);
    const double w = p.textWidth(lesson.text, font(s, true)) + kAdviceRim;
    p.newPath();
    roundedRectPath(p, cx - w / 2, cy - 23, w, 46, 23);
    p.fill(kBlack.withAlpha(0.65));
    p.stroke(kGlow.withAlpha(0.9), 2);
    p.fillText(lesson.text, cx, cy, font(s, true), TextAlign::Centre, kGlowEdge);

    if (level == 18) {
        // Rings pulse out from the drive gear: look here, it turns the other way.
        for (int k = 0; k < 2; ++k) {
            const double t = std::fmod((c.frame + k * 30) / 60.0, 1.0);
            p.newPath();
            circlePath(p, geometry::kDriveX, geometry::kDriveY, 104 + 40 * t);
            p.stroke(kGlowEdge.withAlpha(0.9 * (1 - t)), 7 * (1 - t) + 2);
        }
    }
    // One drag a loop: the hand comes in and presses, carries the tile along the path, lets
    // go with a ring at the cell, and fades before the next.
    const int f = std::max(0, c.frame - 2);
    const double appear = std::clamp(f / 15.0, 0.0, 1.0);
    const double moveT = smoothStep((f - 30) / 80.0);
    const double released = std::clamp((f - 115) / 20.0, 0.0, 1.0);
    const double gone = std::clamp((f - 150) / 25.0, 0.0, 1.0);
    const double alpha = appear * (1 - gone);
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double len = std::max(1.0, std::hypot(dx, dy));
    const double ux = dx / len, uy = dy / len;
    // The path, a dotted line with a head at the cell.
    p.save();
    p.setOpacity(0.85 * std::max(alpha, 0.35));
    for (double d = 40; d < len - 40; d += 24) {
        p.newPath();
        circlePath(p, from.x + ux * d, from.y + uy * d, 5);
        p.fill(kGlowEdge);
        p.stroke(kBlack.withAlpha(0.45), 1.5);
    }
    const double ax = to.x - ux * 30, ay = to.y - uy * 30;
    p.newPath();
    p.moveTo(to.x - ux * 8, to.y - uy * 8);
    p.lineTo(ax - uy * 18 - ux * 14, ay + ux * 18 - uy * 14);
    p.lineTo(ax + uy * 18 - ux * 14, ay - ux * 18 - uy * 14);
    p.closePath();
    p.fill(kGlowEdge);
    p.stroke(kBlack.withAlpha(0.45), 2);
    p.restore();
    if (alpha <= 0) return;
    const double hx = from.x + dx * moveT, hy = from.y + dy * moveT;
    p.save();
    p.setOpacity(alpha);
    const bool pressed = f >= 22 && released < 1;
    if (pressed || released > 0) {
        // The touch: a ring under the fingertip, widening as it lets go.
        const double r = 24 + 30 * released;
        p.newPath();
        circlePath(p, hx, hy, r);
        p.stroke(kGlowEdge.withAlpha(0.9 * (1 - released)), 5);
    }
    p.translate(hx, hy);
    p.scale(1.3, 1.3);
    pointingHand(p, pressed ? 1 : 0);
    p.restore();
}

namespace {

Color fadeColour(const ClipView& c, bool white) {
    // Frames 2 to 6 lift the curtain off the new screen.
    const double alpha = smoothStep((7.0 - c.frame) / 5.0);
    return (white ? kWhite : kBlack).withAlpha(alpha);
}

}  // namespace

void drawFade(Painter& p, const ClipView& c, bool white) {
    p.newPath();
    roundedRectPath(p, 0, 0, kStageWidth, kStageHeight, 0);
    p.fill(fadeColour(c, white));
}

Color veilOf(Picture picture, int variant, const ClipView& c) {
    switch (picture) {
        case Picture::Panel:
            return kScrim;
        case Picture::Fade:
            return fadeColour(c, variant == 1);
        case Picture::Story:
            return kStoryDusk;
        default:
            return kBlack.withAlpha(0);
    }
}

}  // namespace gt::art::detail

namespace gt::art {

Color veilBeyond(const Layer& layer, const ClipView& clip) {
    return detail::veilOf(layer.picture, layer.variant, clip);
}

}  // namespace gt::art
