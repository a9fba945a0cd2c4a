// The output machinery in the corner of the board, and the heroine it lifts: she hangs from a
// rope that runs over a pulley above and down to the winch drum on the housing. A won level
// winds her up to the pulley; a lost one lets the rope slip until she lands on the housing.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "art/palette.h"
#include "art/pictures.h"
#include "art/shapes.h"
#include "content/layout/board_geometry.h"
#include "content/timeline.h"

namespace gt::art::detail {

using namespace palette;

namespace {

constexpr double kRad = std::numbers::pi / 180;

constexpr Color kSkin = rgb(0xF6CDA6);
constexpr Color kSkinShade = rgb(0xC98E66);
constexpr Color kHair = rgb(0x7A3F1E);
constexpr Color kHairDark = rgb(0x4A2410);
constexpr Color kRopeDark = rgb(0x5A3E22);
constexpr Color kRopeLight = rgb(0xD8B47C);
constexpr Color kRopeTwist = rgb(0x7A5530);

// How far the character is from her resting place, downward, along her timeline.
constexpr double kRise = 30, kFall = 58;
constexpr int kLanding = timeline::kCharacterLands;

bool winding(int frame) {
    return frame >= timeline::kCharacterWin && frame <= timeline::kCharacterWinLast;
}
bool falling(int frame) {
    return frame >= timeline::kCharacterLoss;
}

double dropAt(int frame) {
    if (winding(frame)) return -kRise * smoothStep((frame - timeline::kCharacterWin) / 110.0);
    if (falling(frame)) {
        // The rope gives twice in jerks, then runs free until she lands.
        if (frame < 260) {
            const double slip = frame < 225 ? 0 : frame < 245 ? 4 : 8;
            const double jolt = frame == 225 || frame == 245 ? 2 : 0;
            return slip + jolt;
        }
        const double t = std::clamp((frame - 260.0) / (kLanding - 260.0), 0.0, 1.0);
        return 8 + (kFall - 8) * t * t;
    }
    return 0;
}

// A little sway while she hangs: more while she is being wound or slips, none once landed.
double swayAt(int frame) {
    if (frame >= kLanding) return 0;
    const double amount = falling(frame) ? 5 : frame >= timeline::kCharacterWin ? 3 : 1.5;
    return amount * std::sin(frame * 0.11);
}

bool landed(int frame) {
    return frame >= kLanding;
}

// Her hands, where the rope ends, in the clip's coordinates at rest; the rope and the face
// are drawn from the same numbers.
constexpr double kHands = -64, kHead = -27, kHeadR = 19, kFeet = 65;
// She is drawn a little larger than her figure's numbers, to read on a phone.
constexpr double kFigure = 1.2;

void limb(Painter& p, double x0, double y0, double x1, double y1, Color c, double w) {
    p.newPath();
    p.moveTo(x0, y0);
    p.lineTo(x1, y1);
    p.stroke(mix(c, kBlack, 0.35), w + 2.5);
    p.stroke(c, w);
}

void twistedRope(Painter& p, double x0, double y0, double x1, double y1, double phase) {
    p.newPath();
    p.moveTo(x0, y0);
    p.lineTo(x1, y1);
    p.stroke(kRopeDark, 6.5, LineCap::Round);
    p.stroke(kRopeLight, 3.8, LineCap::Round);
    const double len = std::hypot(x1 - x0, y1 - y0);
    if (len < 1) return;
    const double ux = (x1 - x0) / len, uy = (y1 - y0) / len;
    for (double d = std::fmod(phase, 8.0) + (phase < 0 ? 8 : 0); d < len - 2; d += 8) {
        const double x = x0 + ux * d, y = y0 + uy * d;
        p.newPath();
        p.moveTo(x - 2, y - 1.5);
        p.lineTo(x + 2, y + 2);
        p.stroke(kRopeTwist, 1.3, LineCap::Butt);
    }
}

// The heroine at her origin, upright, hands raised to the rope at (0, kHands): an apprentice
// clockmaker in a red dress, an apron with a spanner in its pocket, goggles pushed up.
// Standing free (`cheer`), she throws both arms up and out instead.
void heroineFigure(Painter& p, double kick, bool cheer) {
    // Legs and boots, behind the dress; `kick` swings them.
    for (int s : {-1, 1}) {
        const double fx = s * 8 + kick * s * 0.5 + kick, fy = 60 - std::abs(kick) * 0.3;
        limb(p, s * 7, 34, fx, fy, kSkin, 6);
        p.newPath();
        roundedRectPath(p, fx - 6 + s * 1.5, fy - 3, 12, 8, 3.5);
        p.fill(kHairDark);
    }
    // Arms up to the rope, both hands on it.
    const Point hands[2] = {cheer ? Point{-30, -46} : Point{-2, kHands + 4},
                            cheer ? Point{30, -46} : Point{2, kHands - 3}};
    for (int k = 0; k < 2; ++k) {
        limb(p, k == 0 ? -13 : 13, -6, hands[k].x, hands[k].y, kSkin, 6);
    }
    for (const Point& h : hands) {
        p.newPath();
        circlePath(p, h.x, h.y, 4.5);
        p.fill(kSkin);
        p.stroke(kSkinShade, 1.2);
    }
    // The dress.
    p.newPath();
    p.moveTo(-12, -10);
    p.curveTo(-5, -13, 5, -13, 12, -10);
    p.lineTo(23, 36);
    p.curveTo(8, 41, -8, 41, -23, 36);
    p.closePath();
    p.fill(Paint::linear(-20, 0, 20, 30, {{0, kRedLight}, {0.35, kRed}, {1, kRedDark}}));
    p.stroke(kRedDark, 1.8);
    // The apron and its pocket.
    p.newPath();
    p.moveTo(-8, 2);
    p.lineTo(8, 2);
    p.lineTo(12, 33);
    p.curveTo(4, 36, -4, 36, -12, 33);
    p.closePath();
    p.fill(kCream);
    p.stroke(kPanelEdge, 1.2);
    p.newPath();
    roundedRectPath(p, -5, 16, 10, 8, 2);
    p.stroke(kPanelEdge, 1.2);
    limb(p, 2, 18, 5, 10, kSteel, 2);
    // Hair behind the head: a ponytail that swings with her.
    p.newPath();
    p.moveTo(10, kHead - 10);
    p.curveTo(30 + kick, kHead - 4, 26 + kick, kHead + 18, 18 + kick * 1.5, kHead + 26);
    p.curveTo(20, kHead + 10, 14, kHead + 2, 6, kHead);
    p.closePath();
    p.fill(kHair);
    p.stroke(kHairDark, 1.2);
    // The head; the face is its own clip.
    p.newPath();
    circlePath(p, 0, kHead, kHeadR);
    p.fill(Paint::radial(-6, kHead - 6, 2, 0, kHead, kHeadR, {{0, rgb(0xFFE6CC)}, {1, kSkin}}));
    p.stroke(kSkinShade, 1.5);
    // Fringe over the brow, and brass goggles pushed up on it.
    p.newPath();
    p.arc(0, kHead, kHeadR + 1, 180, 360);
    p.curveTo(14, kHead - 8, 4, kHead - 12, -2, kHead - 9);
    p.curveTo(-8, kHead - 12, -14, kHead - 8, -kHeadR - 1, kHead);
    p.closePath();
    p.fill(kHair);
    p.stroke(kHairDark, 1.2);
    p.newPath();
    p.moveTo(-kHeadR, kHead - 10);
    p.lineTo(kHeadR, kHead - 10);
    p.stroke(kDarkIron, 3);
    for (int s : {-1, 1}) {
        p.newPath();
        circlePath(p, s * 7, kHead - 12, 5.5);
        p.fill(Paint::radial(s * 7 - 2, kHead - 14, 1, s * 7, kHead - 12, 5.5,
                             {{0, kBlueLight}, {1, kBlueDark}}));
        p.stroke(kBrassDark, 2.2);
    }
}

// Her face at the head's centre: happy, worried, or alarmed while the rope gives.
void heroineFace(Painter& p, bool happy, bool alarmed) {
    // Cheeks.
    for (int s : {-1, 1}) {
        p.newPath();
        circlePath(p, s * 11, 5, 3.5);
        p.fill(kHeart.withAlpha(alarmed ? 0.15 : 0.35));
    }
    if (alarmed) {
        // Eyes wide open, brows flown up, the mouth a round O: no trace of a smile.
        for (int s : {-1, 1}) {
            p.newPath();
            circlePath(p, s * 7, 0, 4.2);
            p.fill(kWhite);
            p.stroke(kInk, 1.3);
            p.newPath();
            circlePath(p, s * 7, 0.6, 1.9);
            p.fill(kInk);
            p.newPath();
            p.moveTo(s * 12, -7.5);
            p.curveTo(s * 10, -11.5, s * 5, -12, s * 3, -9.5);
            p.stroke(kHairDark, 2);
        }
        p.newPath();
        roundedRectPath(p, -3.6, 6.5, 7.2, 8.5, 3.6);
        p.fill(kRedDark);
        p.stroke(kInk, 1.6);
        return;
    }
    for (int s : {-1, 1}) {
        p.newPath();
        if (happy) {
            p.arc(s * 7, 0, 3.5, 200, 340);
            p.stroke(kInk, 2.2);
        } else {
            circlePath(p, s * 7, 0, 2.4);
            p.fill(kInk);
            // Brows raised toward the middle: worry.
            p.newPath();
            p.moveTo(s * 11, -5);
            p.lineTo(s * 3.5, -7.5);
            p.stroke(kHairDark, 1.8);
        }
    }
    p.newPath();
    if (happy) {
        p.moveTo(-7, 6);
        p.curveTo(-4, 13, 4, 13, 7, 6);
        p.closePath();
        p.fill(kRedDark);
        p.stroke(kInk, 1.5);
    } else {
        p.moveTo(-5, 10);
        p.curveTo(-2, 7, 2, 7, 5, 10);
        p.stroke(kInk, 2);
    }
}

// Strokes of fright that spring from both sides of her head, clear of her arms, while she
// falls; `t` from 0 to 1 and round again.
void frightLines(Painter& p, double t) {
    const double reach = 4 * std::sin(t * 2 * std::numbers::pi);
    for (double deg : {-160.0, -135.0, -45.0, -20.0}) {
        const double a = deg * kRad;
        const double r0 = kHeadR + 7 + reach * 0.5, r1 = kHeadR + 15 + reach;
        p.newPath();
        p.moveTo(r0 * std::cos(a), r0 * std::sin(a));
        p.lineTo(r1 * std::cos(a), r1 * std::sin(a));
        p.stroke(kInk, 4.2, LineCap::Round);
        p.stroke(kCream, 2.2, LineCap::Round);
    }
}

}  // namespace

void drawOutputMachine(Painter& p, double wordSize) {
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
        p.stroke(kRopeDark, 7);
        p.stroke(rgb(0xC7A06A), 4);
    }
    label(p, "OUT", dx, dy + r + 4 + wordSize, wordSize, kCream);
}

void drawRope(Painter& p, const ClipView& c) {
    // The rope's frames run one behind the character's on a loss.
    const int f = c.frame >= timeline::kRopeLoss ? c.frame - 1 : c.frame;
    const double top = c.box.top + 10;
    const double hang = dropAt(f);
    const double hands = (kHands - 3) * kFigure + hang;
    // Her side: from the pulley's left down to her hands, swaying with her.
    const double sway = swayAt(f);
    twistedRope(p, -3, top, sway * 0.9, hands, -hang);
    // The drum's side: down the pulley's right to the top of the drum, running the other way.
    const double drumTop = geometry::kTile - 40 - 4;
    twistedRope(p, 12, top, 22, drumTop + 8, hang);
    // The pulley and its bracket.
    p.newPath();
    p.moveTo(-20, top - 14);
    p.lineTo(20, top - 14);
    p.stroke(kDarkIron, 6);
    limb(p, 0, top - 14, 0, top, kSteelDark, 4);
    p.newPath();
    circlePath(p, 4, top, 13);
    p.fill(Paint::radial(0, top - 4, 1, 4, top, 13, {{0, kSteel}, {1, kSteelDark}}));
    p.stroke(kDarkIron, 2);
    // Spokes that turn as the rope runs, so the winding shows.
    for (int k = 0; k < 3; ++k) {
        const double a = (k * 120 + hang * 9) * kRad;
        p.newPath();
        p.moveTo(4, top);
        p.lineTo(4 + 9 * std::cos(a), top + 9 * std::sin(a));
        p.stroke(kDarkIron, 2);
    }
    p.newPath();
    circlePath(p, 4, top, 3.5);
    p.fill(kBrass);
}

// From the clip's origin to the figure's, at frame `f`: the drop, the sway and a small tilt
// with it, pivoting at the hands (none once she stands), and her size.
void toFigure(Painter& p, int f) {
    const double sway = swayAt(f);
    p.translate(sway, dropAt(f));
    if (!landed(f)) {
        p.translate(0, kHands * kFigure);
        p.rotate(-sway * 1.2);
        p.translate(0, -kHands * kFigure);
    }
    p.scale(kFigure, kFigure);
}

void drawCharacter(Painter& p, const ClipView& c, bool onGround) {
    const int f = c.frame;
    p.save();
    toFigure(p, f);
    const double kick = winding(f)                 ? 4 * std::sin(f * 0.3)
                        : falling(f) && !landed(f) ? 3 * std::sin(f * 0.5)
                                                   : 0;
    if (landed(f) && f < kLanding + 8) {
        // The landing squashes her a little.
        const double squash = 1 - 0.08 * (1 - (f - kLanding) / 8.0);
        p.translate(0, kFeet);
        p.scale(1 / squash, squash);
        p.translate(0, -kFeet);
    }
    // The story draws her on solid ground too, where she cheers.
    heroineFigure(p, kick, onGround);
    p.restore();
}

void drawEmotion(Painter& p, const ClipView& c, bool onStage) {
    const int f = c.parentFrame;
    p.save();
    // The face clip stands 30 above her origin; the face goes where the figure's head is.
    p.translate(0, 30);
    toFigure(p, f);
    p.translate(0, kHead + 3);
    // On the stage her face follows her own run: happy while she is wound up, alarmed while the
    // rope gives, worried otherwise. The face's clip, set off by a win, runs on by itself long
    // after it, so its frames would make her smile at the next loss. Drawn elsewhere (the
    // story's pages), the face's frame tells.
    const bool losing = onStage && falling(f);
    const bool happy = onStage ? winding(f) : c.frame >= timeline::kEmotionHappy;
    const bool alarmed = losing && !landed(f);
    heroineFace(p, happy, alarmed);
    if (alarmed) frightLines(p, std::fmod(f / 24.0, 1.0));
    p.restore();
}

void drawBoom(Painter& p, const ClipView& c) {
    // A puff of dust and a few sparks where her boots hit the housing; it rests on frame 1.
    if (c.frame < 2) return;
    const double t = std::clamp((c.frame - 2) / 38.0, 0.0, 1.0);
    const double e = 1 - (1 - t) * (1 - t);
    p.save();
    p.translate(0, dropAt(kLanding) + kFeet * kFigure - 2);
    p.setOpacity(1 - t * t);
    // Dust to both sides.
    for (int k = 0; k < 7; ++k) {
        const double side = k - 3;
        const double x = side * (8 + 14 * e), y = -std::abs(side) * 2 - 6 * e;
        const double r = (9 - std::abs(side)) * (0.7 + 0.6 * e);
        p.newPath();
        circlePath(p, x, y, r);
        p.fill(mix(kCream, kPanelShade, 0.4).withAlpha(0.9));
        p.stroke(kInkSoft.withAlpha(0.5), 1.2);
    }
    // Sparks flying up and out.
    for (int k = 0; k < 6; ++k) {
        const double a = (-160 + k * 28) * kRad;
        const double r0 = 12 + 26 * e, r1 = r0 + 10 * (1 - t) + 3;
        p.newPath();
        p.moveTo(r0 * std::cos(a), r0 * std::sin(a) - 4);
        p.lineTo(r1 * std::cos(a), r1 * std::sin(a) - 4);
        p.stroke(kGlow, 3);
    }
    if (t < 0.75) {
        const double s = 15 + 6 * e;
        p.strokeText("boom!", 30, -34 - 12 * e, font(s, true), TextAlign::Centre, kInk, 4);
        p.fillText("boom!", 30, -34 - 12 * e, font(s, true), TextAlign::Centre, kGlow);
    }
    p.restore();
}

}  // namespace gt::art::detail
