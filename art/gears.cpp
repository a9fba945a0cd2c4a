// Gears: brass, enamelled and copper, with teeth that interlock at the board's spacing.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "art/gear_shape.h"
#include "art/palette.h"
#include "art/pictures.h"
#include "art/shapes.h"
#include "content/timeline.h"

namespace gt::art {

using namespace palette;

namespace {

constexpr double kRad = std::numbers::pi / 180;

Point polar(double r, double deg) {
    return {r * std::cos(deg * kRad), r * std::sin(deg * kRad)};
}

}  // namespace

void gearRimPath(Painter& p, const GearForm& g) {
    const double m = g.module(), rp = g.pitch, ra = g.tip(), rf = g.root();
    // Half the tooth's width, in length, at five heights from root to tip: half the circular
    // pitch less some backlash at the pitch circle, a land at the tip, and nearly straight below
    // the pitch circle, so that a neighbour's tip always finds room in the gap.
    const double pitchW = (std::numbers::pi * m / 2 - 0.06 * m) / 2;
    const double tipW = 0.42 * m;
    const double radii[5] = {rf, (rf + rp) / 2, rp, (rp + ra) / 2, ra};
    const double widths[5] = {0.95 * pitchW, 0.97 * pitchW, pitchW,
                              (pitchW + tipW) / 2 + 0.1 * (pitchW - tipW), tipW};
    double half[5];
    for (int i = 0; i < 5; ++i) half[i] = widths[i] / radii[i] / kRad;

    const Point start = polar(rf, g.toothCentre(0) - half[0]);
    p.moveTo(start.x, start.y);
    for (int k = 0; k < g.teeth; ++k) {
        const double c = g.toothCentre(k);
        for (int i = 1; i < 5; ++i) {
            const Point q = polar(radii[i], c - half[i]);
            p.lineTo(q.x, q.y);
        }
        p.arc(0, 0, ra, c - half[4], c + half[4]);
        for (int i = 3; i >= 0; --i) {
            const Point q = polar(radii[i], c + half[i]);
            p.lineTo(q.x, q.y);
        }
        p.arc(0, 0, rf, c + half[0], g.toothCentre(k + 1) - half[0]);
    }
    p.closePath();
}

namespace detail {
namespace {

struct Finish {
    Color light, base, dark, deep;
};

Finish finishOf(int finish) {
    switch (finish) {
        case kBlueFinish:
            return {kBlueLight, kBlue, kBlueDark, mix(kBlueDark, kBlack, 0.45)};
        case kCopperFinish:
            return {kCopperLight, kCopper, kCopperDark, mix(kCopperDark, kBlack, 0.4)};
        case kRedFinish:
            return {kRedLight, kRed, kRedDark, mix(kRedDark, kBlack, 0.45)};
        case kGreenFinish:
            return {kGreenLight, kGreen, kGreenDark, mix(kGreenDark, kBlack, 0.45)};
        default:
            return {kBrassLight, kBrass, kBrassDark, kBrassDeep};
    }
}

bool isSmall(int finish) {
    return finish == kBlueFinish || finish == kGreenFinish;
}

// Shading by radius alone, from the hub out to the tips, so that turning never moves the light.
Paint bodyShade(const GearForm& g, const Finish& f) {
    const double inner = g.root() - (g.tip() - g.root());
    return Paint::radial(0, 0, inner, 0, 0, g.tip(),
                         {{0, f.base},
                          {0.45, mix(f.base, f.light, 0.55)},
                          {0.62, f.base},
                          {1, mix(f.base, f.dark, 0.7)}});
}

// The toothed body, shaded by radius alone so that turning it never moves the light.
void toothedBody(Painter& p, const GearForm& g, const Finish& f, double bore) {
    p.newPath();
    gearRimPath(p, g);
    if (bore > 0) circlePath(p, 0, 0, bore);
    p.fill(bodyShade(g, f), FillRule::EvenOdd);
    p.stroke(f.deep, g.teeth > 8 ? 1.8 : 1.4, LineCap::Round, LineJoin::Round);
}

// A turned step: a dark groove and a bright lip just outside it.
void lathe(Painter& p, double r, const Finish& f, double width = 1.5) {
    p.newPath();
    circlePath(p, 0, 0, r);
    p.stroke(f.deep.withAlpha(0.85), width);
    p.newPath();
    circlePath(p, 0, 0, r + width);
    p.stroke(f.light.withAlpha(0.55), width * 0.8);
}

// Five windows between spokes, in the web of a big gear.
void windowsPath(Painter& p, double inner, double outer, double spoke) {
    for (int k = 0; k < 5; ++k) {
        const double c = 36 + k * 72;
        const double ho = 36 - std::asin(spoke / 2 / outer) / kRad;
        const double hi = 36 - std::asin(spoke / 2 / inner) / kRad;
        const Point a = polar(outer, c - ho);
        p.moveTo(a.x, a.y);
        p.arc(0, 0, outer, c - ho, c + ho);
        const Point b = polar(inner, c + hi);
        p.lineTo(b.x, b.y);
        p.arc(0, 0, inner, c + hi, c - hi);
        p.closePath();
    }
}

void screwDimples(Painter& p, int count, double r, double size, double phase, const Finish& f) {
    for (int k = 0; k < count; ++k) {
        const Point c = polar(r, phase + k * 360.0 / count);
        p.newPath();
        circlePath(p, c.x, c.y, size);
        p.fill(f.deep.withAlpha(0.9));
        p.newPath();
        circlePath(p, c.x + size * 0.2, c.y + size * 0.25, size * 0.55);
        p.fill(f.light.withAlpha(0.45));
    }
}

void hexPath(Painter& p, double r, double phase) {
    for (int k = 0; k < 6; ++k) {
        const Point c = polar(r, phase + k * 60);
        k == 0 ? p.moveTo(c.x, c.y) : p.lineTo(c.x, c.y);
    }
    p.closePath();
}

void brassBig(Painter& p) {
    const Finish f = finishOf(kBrassFinish);
    const GearForm& g = kBigGear;
    // The web between hub and rim is cut through, so the plate shows between the spokes.
    p.newPath();
    gearRimPath(p, g);
    windowsPath(p, 34, 63, 17);
    circlePath(p, 0, 0, 9);
    p.fill(bodyShade(g, f), FillRule::EvenOdd);
    p.stroke(f.deep, 1.8);
    // The recessed web and its spokes.
    p.newPath();
    circlePath(p, 0, 0, 68);
    windowsPath(p, 34, 63, 17);
    circlePath(p, 0, 0, 30);
    p.fill(Paint::radial(0, 0, 30, 0, 0, 68,
                         {{0, mix(f.base, f.dark, 0.25)}, {1, mix(f.base, f.dark, 0.5)}}),
           FillRule::EvenOdd);
    p.newPath();
    windowsPath(p, 34, 63, 17);
    p.stroke(f.deep, 2.2);
    lathe(p, 68, f);
    // The hub, raised, with its screws and the bore for the axle.
    p.newPath();
    circlePath(p, 0, 0, 30);
    circlePath(p, 0, 0, 9);
    p.fill(Paint::radial(0, 0, 9, 0, 0, 30,
                         {{0, f.light}, {0.6, f.base}, {1, mix(f.base, f.dark, 0.3)}}),
           FillRule::EvenOdd);
    p.newPath();
    circlePath(p, 0, 0, 30);
    p.stroke(f.deep, 1.8);
    lathe(p, 14, f, 1.2);
    screwDimples(p, 5, 21, 2.8, 0, f);
    p.newPath();
    circlePath(p, 0, 0, 9);
    p.stroke(f.deep, 2);
    // A key in the bore: one more thing that shows the turning.
    p.newPath();
    roundedRectPath(p, 6, -2.5, 5, 5, 1);
    p.fill(f.deep);
}

void copperBig(Painter& p) {
    const Finish f = finishOf(kCopperFinish);
    const GearForm& g = kBigGear;
    toothedBody(p, g, f, 0);
    // A solid web of dark iron; the drive gear is the engine's own and heavier than the rest.
    p.newPath();
    circlePath(p, 0, 0, 68);
    p.fill(
        Paint::radial(0, 0, 20, 0, 0, 68, {{0, mix(kDarkIron, kSteelDark, 0.4)}, {1, kDarkIron}}));
    lathe(p, 68, f);
    const Finish iron{kSteelDark, kDarkIron, kBlack, kBlack};
    screwDimples(p, 8, 62, 2.6, 22.5, iron);
    p.newPath();
    circlePath(p, 0, 0, 28);
    p.fill(Paint::radial(0, 0, 4, 0, 0, 28, {{0, f.light}, {0.7, f.base}, {1, f.dark}}));
    p.stroke(f.deep, 1.8);
    // A hex nut on the axle.
    p.newPath();
    hexPath(p, 15, 0);
    p.fill(Paint::radial(0, 0, 2, 0, 0, 15, {{0, kSteel}, {1, kSteelDark}}));
    p.stroke(kDarkIron, 1.6);
    p.newPath();
    circlePath(p, 0, 0, 6);
    p.fill(kDarkIron);
}

void redBig(Painter& p) {
    const Finish f = finishOf(kRedFinish);
    const GearForm& g = kBigGear;
    toothedBody(p, g, f, 0);
    // Solid and bolted: a fixed gear has no windows.
    p.newPath();
    circlePath(p, 0, 0, 68);
    p.fill(Paint::radial(0, 0, 30, 0, 0, 68,
                         {{0, mix(f.base, f.dark, 0.35)}, {1, mix(f.base, f.dark, 0.6)}}));
    lathe(p, 68, f);
    for (int k = 0; k < 6; ++k) {
        const Point c = polar(50, k * 60.0);
        p.save();
        p.translate(c.x, c.y);
        p.newPath();
        hexPath(p, 7.5, k * 60.0 + 30);
        p.fill(Paint::radial(-2, -2, 1, 0, 0, 8, {{0, kSteel}, {1, kSteelDark}}));
        p.stroke(kDarkIron, 1.4);
        p.restore();
    }
    p.newPath();
    circlePath(p, 0, 0, 32);
    p.fill(Paint::radial(0, 0, 4, 0, 0, 32, {{0, mix(kIron, kIronLight, 0.3)}, {1, kIronDark}}));
    p.stroke(kDarkIron, 2);
}

void smallGear(Painter& p, int finish) {
    const Finish f = finishOf(finish);
    const GearForm& g = kSmallGear;
    toothedBody(p, g, f, 4);
    lathe(p, 16.5, f, 1.3);
    p.newPath();
    circlePath(p, 0, 0, 10);
    circlePath(p, 0, 0, 4);
    p.fill(Paint::radial(0, 0, 4, 0, 0, 10, {{0, kSteel}, {1, kSteelDark}}), FillRule::EvenOdd);
    p.newPath();
    circlePath(p, 0, 0, 10);
    p.stroke(f.deep, 1.3);
    if (finish == kBlueFinish) screwDimples(p, 4, 13.5, 1.7, 45, f);
    p.newPath();
    circlePath(p, 0, 0, 4);
    p.stroke(kDarkIron, 1.2);
}

}  // namespace

void drawGearShadow(Painter& p, int size) {
    const GearForm& g = size == kSmall ? kSmallGear : kBigGear;
    discShadow(p, 3, 5, g.tip() - 2, size == kSmall ? 4 : 6, 0.45);
}

void drawGear(Painter& p, int finish) {
    switch (finish) {
        case kCopperFinish:
            return copperBig(p);
        case kRedFinish:
            return redBig(p);
        case kBlueFinish:
        case kGreenFinish:
            return smallGear(p, finish);
        default:
            return brassBig(p);
    }
}

namespace {

// The room's light, from the upper left, on the round parts only: the rim band and the hub.
void roundLight(Painter& p, double rimInner, double rimOuter, double hubOuter, double hubInner,
                double strength) {
    p.save();
    p.newPath();
    circlePath(p, 0, 0, rimOuter);
    circlePath(p, 0, 0, rimInner);
    circlePath(p, 0, 0, hubOuter);
    if (hubInner > 0) circlePath(p, 0, 0, hubInner);
    p.clip(FillRule::EvenOdd);
    p.newPath();
    circlePath(p, 0, 0, rimOuter);
    p.fill(Paint::linear(-rimOuter, -rimOuter, rimOuter, rimOuter,
                         {{0, kWhite.withAlpha(0.5 * strength)},
                          {0.42, kWhite.withAlpha(0.05 * strength)},
                          {0.58, kBlack.withAlpha(0.05 * strength)},
                          {1, kBlack.withAlpha(0.4 * strength)}}));
    p.restore();
    // A glint on the rim.
    p.newPath();
    p.arc(0, 0, (rimInner + rimOuter) / 2, 200, 245);
    p.stroke(kWhite.withAlpha(0.45 * strength), std::max(1.2, (rimOuter - rimInner) * 0.22));
}

}  // namespace

void drawGearLight(Painter& p, int finish) {
    if (isSmall(finish)) {
        roundLight(p, 17.8, kSmallGear.root(), 10, 4, 1);
    } else if (finish == kCopperFinish) {
        roundLight(p, 69.5, kBigGear.root(), 28, 15, 1);
    } else {
        roundLight(p, 69.5, kBigGear.root(), 30, 9, 1);
    }
}

void drawFixedLock(Painter& p) {
    roundLight(p, 69.5, kBigGear.root(), 32, 0, 0.9);
    // A padlock on the hub says "fixed" without relying on the red.
    p.newPath();
    circlePath(p, 0, 0, 24);
    p.fill(kBlack.withAlpha(0.25));
    icon(p, Icon::Lock, 0, 1, 34, kCream);
}

void drawJamMark(Painter& p, int frame) {
    // It pops up with a little overshoot, then stays: a red burst with a bolt across it, the
    // sign of teeth that lock, which reads by its shape as well as its colour.
    const double t = std::clamp((frame - timeline::kJamAppears) / 8.0, 0.0, 1.0);
    const double grow = t < 1 ? 1.25 * std::sin(t * std::numbers::pi * 0.62) : 1.0;
    p.save();
    p.scale(grow, grow);
    p.newPath();
    constexpr int kSpikes = 10;
    for (int k = 0; k < 2 * kSpikes; ++k) {
        const double a = k * std::numbers::pi / kSpikes - std::numbers::pi / 2;
        const double r = k % 2 == 0 ? 30 : 21;
        if (k == 0) {
            p.moveTo(r * std::cos(a), r * std::sin(a));
        } else {
            p.lineTo(r * std::cos(a), r * std::sin(a));
        }
    }
    p.closePath();
    p.fill(kRed);
    p.stroke(kRedDark, 3);
    p.newPath();
    p.moveTo(4, -17);
    p.lineTo(-7, 2);
    p.lineTo(2, 2);
    p.lineTo(-4, 17);
    p.lineTo(8, -3);
    p.lineTo(-1, -3);
    p.closePath();
    p.fill(kCream);
    p.restore();
}

namespace {

// Two arrows on a circle of radius `r`, half a turn apart, so they look the same at every angle
// a gear turns them to.
void arcArrows(Painter& p, double r, bool clockwise, Color colour) {
    constexpr double span = 105;
    for (int k = 0; k < 2; ++k) {
        const double from = k * 180.0 + 20;
        const double to = from + span;
        const double head = clockwise ? to : from;
        const double dir = clockwise ? 1 : -1;
        const double a0 = clockwise ? from : from + 12;
        const double a1 = clockwise ? to - 12 : to;
        for (int pass = 0; pass < 2; ++pass) {
            const Color c = pass == 0 ? kBlack.withAlpha(0.55) : colour;
            const double w = pass == 0 ? 11 : 7;
            p.newPath();
            p.arc(0, 0, r, a0, a1);
            p.stroke(c, w, LineCap::Butt);
            // The head: a triangle along the tangent at the leading end.
            const Point base = polar(r, head - dir * 12);
            const Point point = polar(r, head + dir * 4);
            const Point out = polar(r + (pass == 0 ? 13 : 10.5), head - dir * 13);
            const Point in = polar(r - (pass == 0 ? 13 : 10.5), head - dir * 13);
            p.newPath();
            p.moveTo(point.x, point.y);
            p.lineTo(out.x, out.y);
            p.lineTo(base.x, base.y);
            p.lineTo(in.x, in.y);
            p.closePath();
            p.fill(c);
        }
    }
}

}  // namespace

void drawOutputBadge(Painter& p, bool wrongWay) {
    roundLight(p, 17.8, kSmallGear.root(), 10, 4, 1);
    // A clockwise arrow round the hub: the way this gear has to turn.
    p.newPath();
    p.arc(0, 0, 14, -150, 120);
    p.stroke(kBlack.withAlpha(0.45), 4.6);
    p.stroke(kCream, 2.6);
    const Point tip = polar(14, 120);
    const double a = (120 + 90) * kRad;
    const double ux = std::cos(a), uy = std::sin(a);
    p.newPath();
    p.moveTo(tip.x + ux * 6, tip.y + uy * 6);
    p.lineTo(tip.x - uy * 5, tip.y + ux * 5);
    p.lineTo(tip.x + uy * 5, tip.y - ux * 5);
    p.closePath();
    p.stroke(kBlack.withAlpha(0.45), 2);
    p.fill(kCream);
    if (!wrongWay) return;

    // Lost: red arrows round the rim the way it turns instead, against the arrow on its hub,
    // and a cross, so it reads by shape as well as by colour.
    arcArrows(p, 48, false, kHeart);
    const Point mark = polar(54, -135);
    p.newPath();
    circlePath(p, mark.x, mark.y, 13);
    p.fill(kHeart);
    p.stroke(kHeartDark, 2.5);
    for (int s : {-1, 1}) {
        p.newPath();
        p.moveTo(mark.x - 5.5, mark.y - 5.5 * s);
        p.lineTo(mark.x + 5.5, mark.y + 5.5 * s);
        p.stroke(kWhite, 3.5, LineCap::Round);
    }
}

void drawArrows(Painter& p, int frame) {
    // Frame 2 shows the drive turning clockwise, frame 1 counter-clockwise.
    arcArrows(p, 48, frame == 2, kGlow);
}

}  // namespace detail
}  // namespace gt::art
