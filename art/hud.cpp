// The controls around the board: the level and moves plaques, the hint count, the rating gauge
// and the round brass buttons.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "art/gear_shape.h"
#include "art/palette.h"
#include "art/pictures.h"
#include "art/shapes.h"

namespace gt::art::detail {

using namespace palette;

namespace {

// Works inward from the clip's box: the plate sits 4 units inside it and the sunken panel 6
// further, so the panel is 20 narrower than the box. Text drawn on top has to stay within that.
// The panel is darker at its top edge, which makes it read as recessed.
void plaqueBase(Painter& p, const Rect& b) {
    const double x = b.left + 4, y = b.top + 4, w = b.width - 8, h = b.height - 8;
    softShadow(p, x + 2, y + 5, w - 4, h - 2, 14, 6, 0.45);
    bevelPlate(p, x, y, w, h, 14, kFrame, kFrameLight, kFrameDark);
    p.newPath();
    roundedRectPath(p, x + 6, y + 6, w - 12, h - 12, 9);
    p.fill(Paint::linear(0, y, 0, y + h, {{0, mix(kFrameDark, kBlack, 0.45)}, {1, kFrameDark}}));
    p.stroke(kBrassDark, 1.5);
}

}  // namespace

// Any clip not named "level_txt" gets the moves caption, so a third plaque would need its own case
// here.
void drawPlaque(Painter& p, const ClipView& c) {
    const Rect& b = c.box;
    plaqueBase(p, b);
    const std::string_view caption = c.name == "level_txt" ? "LEVEL" : "MOVES LEFT";
    const double cx = b.left + b.width / 2;
    // Capitals of 8 CSS pixels on a phone 390 wide; smaller is a squint at arm's length.
    const double capSize = fittedSize(p, caption, b.height * 0.22, b.width - 24, true);
    p.fillText(caption, cx, b.top + b.height * 0.3, font(capSize, true), TextAlign::Centre, kBrass);
    // A limit of 30 under the box's width leaves 5 units clear on each side of the panel; the
    // caption above has 2.
    const double size = fittedSize(p, c.text, b.height * 0.4, b.width - 30, true);
    label(p, c.text, cx, b.top + b.height * 0.64, size, kCream);
}

void drawBadge(Painter& p, const ClipView& c) {
    const Rect& b = c.box;
    const double cx = b.left + b.width / 2, cy = b.top + b.height / 2;
    // The shorter side sets the radius, so a box that isn't square still gets a true circle.
    const double r = std::min(b.width, b.height) / 2 - 2;
    discShadow(p, cx + 1, cy + 3, r, 3, 0.5);
    p.newPath();
    circlePath(p, cx, cy, r);
    p.fill(Paint::linear(cx - r, cy - r, cx + r, cy + r,
                         {{0, kRedLight}, {0.4, kRed}, {1, kRedDark}}));
    p.stroke(kCream, 2.5);
    const double size = fittedSize(p, c.text, r * 1.05, r * 1.6, true);
    label(p, c.text, cx, cy, size, kWhite);
}

void drawNotice(Painter& p, const ClipView& c) {
    const Rect& b = c.box;
    discShadow(p, b.left + b.width / 2, b.top + b.height / 2 + 4, b.height / 2, 4, 0.35);
    p.newPath();
    roundedRectPath(p, b.left, b.top, b.width, b.height, b.height / 2);
    p.fill(kInk.withAlpha(0.92));
    p.stroke(kBrass, 2.5);
    const double size = fittedSize(p, c.text, b.height * 0.34, b.width - 48, true);
    label(p, c.text, b.left + b.width / 2, b.top + b.height / 2, size, kCream);
}

// Hearts are 4 less the frame, held to 1..3: frame 2 gives two, and a frame past 3 still shows
// one. A clip without a parent is drawn as a plaque with hearts, one with a parent as the gauge.
void drawThermo(Painter& p, const ClipView& c) {
    // Frames 1, 2 and 3 stand for the three, two and one hearts the attempt is heading for.
    const int hearts = std::clamp(4 - c.frame, 1, 3);
    const Rect& b = c.box;
    const double cx = b.left + b.width / 2, cy = b.top + b.height / 2;
    if (c.parent.empty()) {
        plaqueBase(p, b);
        const double h = b.height * 0.42, gap = b.width * 0.27;
        for (int k = 0; k < 3; ++k) heart(p, cx + (k - 1) * gap, cy + 1, h, k < hearts);
        return;
    }
    // On the score screen: a gauge of three segments, filled to the rating.
    const double w = b.width - 16, h = b.height * 0.42, x = cx - w / 2, y = cy - h / 2;
    p.newPath();
    roundedRectPath(p, x, y, w, h, h / 2);
    p.fill(kInk.withAlpha(0.18));
    p.stroke(kInkSoft, 2);
    for (int k = 0; k < 3; ++k) {
        // Each segment is a third of the track less 4, set in by 2, which leaves gaps of 4. With w
        // = 160 the thirds are 50, so segments 46 wide start at x + 7, x + 57 and x + 107.
        const double sx = x + 5 + k * (w - 10) / 3, sw = (w - 10) / 3 - 4;
        p.newPath();
        roundedRectPath(p, sx + 2, y + 5, sw, h - 10, (h - 10) / 2);
        if (k < hearts) {
            p.fill(Paint::linear(0, y, 0, y + h, {{0, mix(kHeart, kWhite, 0.3)}, {1, kHeartDark}}));
        } else {
            p.stroke(kInkSoft.withAlpha(0.6), 1.5);
        }
    }
}

// Draws around the origin, so the painter must already be moved to the button's centre. For r = 54
// the rim is 50, the face 39 and the icon about 41.
void drawRoundButton(Painter& p, int which, double r) {
    discShadow(p, 2, 6, r - 4, 6, 0.5);
    brassDisc(p, 0, 0, r - 4);
    // A turned face inside the rim.
    const double face = (r - 4) * 0.78;
    p.newPath();
    circlePath(p, 0, 0, face);
    p.fill(Paint::radial(
        -face * 0.3, -face * 0.3, 2, 0, 0, face,
        {{0, mix(kBrassLight, kWhite, 0.2)}, {0.7, kBrass}, {1, mix(kBrass, kBrassDark, 0.5)}}));
    p.stroke(kBrassDark, 1.5);
    for (double k : {0.4, 0.7}) {
        p.newPath();
        circlePath(p, 0, 0, face * k);
        p.stroke(kBrassDark.withAlpha(0.18), 1);
    }
    // The pale copy goes down first, a little low and right, so that only its edge shows past the
    // ink icon and the sign looks engraved.
    icon(p, static_cast<Icon>(which), 1, 2, face * 1.05, kBrassLight.withAlpha(0.6));
    icon(p, static_cast<Icon>(which), 0, 0, face * 1.05, kInk);
}

void drawButtonRing(Painter& p, double r) {
    // A menu button turns while the menu is up: its rim is a gear.
    const int teeth = std::max(10, static_cast<int>(std::lround(r / 5)));
    // One tooth per 5 units of radius keeps the module under 10, so the tips, 0.93 of a module
    // above the pitch circle, stay inside r. For r = 60 that is 12 teeth, pitch 49 and tips at
    // about 56.6.
    const GearForm ring{teeth, r - 11, true};
    p.newPath();
    gearRimPath(p, ring);
    p.fill(Paint::radial(0, 0, ring.root() - 10, 0, 0, ring.tip(),
                         {{0, kBrass}, {0.5, kBrassLight}, {1, kBrassDark}}));
    p.stroke(kBrassDeep, 2);
    p.newPath();
    circlePath(p, 0, 0, ring.root() - 6);
    p.stroke(kBrassDeep.withAlpha(0.7), 2);
    for (int k = 0; k < 6; ++k) {
        const double a = k * 60 * std::numbers::pi / 180;
        p.newPath();
        circlePath(p, (ring.root() - 3) * std::cos(a) * 0.93,
                   (ring.root() - 3) * std::sin(a) * 0.93, 2.2);
        p.fill(kBrassDeep);
    }
}

// Kept apart from the toothed rim, since its shading and the icon's offset edge have a fixed
// direction that turning would carry round.
void drawButtonIcon(Painter& p, int which, double r) {
    const double face = (r - 8) * 0.72;
    p.newPath();
    circlePath(p, 0, 0, face + 4);
    p.fill(kBlack.withAlpha(0.3));
    p.newPath();
    circlePath(p, 0, 0, face);
    p.fill(Paint::linear(-face, -face, face, face,
                         {{0, mix(kBrassLight, kWhite, 0.25)}, {0.5, kBrass}, {1, kBrassDark}}));
    p.stroke(kBrassDeep, 2);
    icon(p, static_cast<Icon>(which), 1.5, 2.5, face * 1.1, kBrassLight.withAlpha(0.6));
    icon(p, static_cast<Icon>(which), 0, 0, face * 1.1, kInk);
}

}  // namespace gt::art::detail
