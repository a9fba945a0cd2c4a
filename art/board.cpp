// The room, the board's slots and the tiles that carry the gears.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "art/gear_shape.h"
#include "art/palette.h"
#include "art/pictures.h"
#include "art/shapes.h"
#include "content/layout/board_geometry.h"
#include "core/board/pieces.h"

namespace gt::art::detail {

using namespace palette;
using namespace geometry;

namespace {

constexpr double kRad = std::numbers::pi / 180;

// A faint drawing of a gear on the wall: the workshop's plans pinned up behind the board.
void wallGear(Painter& p, double cx, double cy, double scale, double turn, double alpha) {
    p.save();
    p.translate(cx, cy);
    p.rotate(turn);
    p.scale(scale, scale);
    p.newPath();
    gearRimPath(p, kBigGear);
    circlePath(p, 0, 0, 68);
    circlePath(p, 0, 0, 30);
    p.stroke(kRoomLine.withAlpha(alpha), 2.2 / scale);
    for (int k = 0; k < 6; ++k) {
        const double a = k * 60 * kRad;
        p.newPath();
        p.moveTo(30 * std::cos(a), 30 * std::sin(a));
        p.lineTo(68 * std::cos(a), 68 * std::sin(a));
        p.stroke(kRoomLine.withAlpha(alpha), 2.2 / scale);
    }
    p.restore();
}

void screwHead(Painter& p, double x, double y, double r, double slot) {
    p.newPath();
    circlePath(p, x + 0.8, y + 1.2, r);
    p.fill(kBlack.withAlpha(0.35));
    p.newPath();
    circlePath(p, x, y, r);
    p.fill(Paint::linear(x - r, y - r, x + r, y + r,
                         {{0, kBrassLight}, {0.5, kBrass}, {1, kBrassDark}}));
    p.stroke(kBrassDeep, 1);
    const double a = slot * kRad;
    p.newPath();
    p.moveTo(x - r * 0.7 * std::cos(a), y - r * 0.7 * std::sin(a));
    p.lineTo(x + r * 0.7 * std::cos(a), y + r * 0.7 * std::sin(a));
    p.stroke(kBrassDeep, std::max(1.0, r * 0.3), LineCap::Butt);
}

void boltHead(Painter& p, double x, double y, double r) {
    p.newPath();
    circlePath(p, x + 1, y + 1.5, r + 1);
    p.fill(kBlack.withAlpha(0.4));
    p.newPath();
    for (int k = 0; k < 6; ++k) {
        const double a = (30 + k * 60) * kRad;
        const double px = x + r * std::cos(a), py = y + r * std::sin(a);
        k == 0 ? p.moveTo(px, py) : p.lineTo(px, py);
    }
    p.closePath();
    p.fill(Paint::linear(x - r, y - r, x + r, y + r,
                         {{0, kSteel}, {0.5, kIronLight}, {1, kIronDark}}));
    p.stroke(kDarkIron, 1.2);
    p.newPath();
    circlePath(p, x, y, r * 0.42);
    p.stroke(kIronDark.withAlpha(0.8), 1);
}

void woodGrain(Painter& p, double x, double y, double w, double h, int seed) {
    p.save();
    p.newPath();
    roundedRectPath(p, x, y, w, h, 14);
    p.clip();
    for (int k = 0; k < 9; ++k) {
        const double yy = y + h * (k + 0.5) / 9;
        const double wobble = 3 + (k * 7 + seed * 3) % 5;
        p.newPath();
        p.moveTo(x - 4, yy);
        p.curveTo(x + w * 0.3, yy - wobble, x + w * 0.6, yy + wobble, x + w + 4, yy - wobble * 0.4);
        p.stroke(kWoodGrain.withAlpha(0.35), 1.3);
    }
    p.restore();
}

// Where a gear turns on a tile: the steel post it sits on.
void axlePost(Painter& p, double x, double y, double r) {
    p.newPath();
    circlePath(p, x, y, r);
    p.fill(Paint::radial(x - r * 0.3, y - r * 0.3, 1, x, y, r, {{0, kSteel}, {1, kSteelDark}}));
    p.stroke(kDarkIron, 1.2);
}

// A steel bridge from each of a tile's two gears to a boss in the middle: the two turn
// together, which the player should see at a glance.
void bridge(Painter& p, int kind) {
    Point spots[2];
    int n = 0;
    for (Edge e : {Edge::Up, Edge::Down, Edge::Left, Edge::Right}) {
        if (gearOn(kind, e) != Gear::None && n < 2) spots[n++] = smallGearSpot(e);
    }
    if (n != 2) return;
    auto bar = [&](double dx, double dy) {
        p.newPath();
        p.moveTo(spots[0].x + dx, spots[0].y + dy);
        p.lineTo(dx, dy);
        p.lineTo(spots[1].x + dx, spots[1].y + dy);
    };
    bar(2.5, 4);
    p.stroke(kBlack.withAlpha(0.35), 30, LineCap::Round, LineJoin::Round);
    bar(0, 0);
    p.stroke(kDarkIron, 27, LineCap::Round, LineJoin::Round);
    bar(0, 0);
    p.stroke(Paint::linear(-40, -40, 40, 40, {{0, kSteel}, {1, kSteelDark}}), 23, LineCap::Round,
             LineJoin::Round);
    bar(-1.5, -1.5);
    p.stroke(kWhite.withAlpha(0.3), 5, LineCap::Round, LineJoin::Round);
    // The boss where the two arms meet, and a rivet on each arm.
    p.newPath();
    circlePath(p, 0, 0, 17);
    p.fill(Paint::linear(-17, -17, 17, 17, {{0, kSteel}, {0.5, kIronLight}, {1, kSteelDark}}));
    p.stroke(kDarkIron, 1.6);
    screwHead(p, 0, 0, 7, 45);
    for (const Point& s : spots) {
        axlePost(p, s.x, s.y, 9);
        screwHead(p, s.x * 0.42, s.y * 0.42, 3.6, 0);
    }
}

}  // namespace

namespace {

// The wall's paint over `area`, as the stage's frame of it lies: its colour from top to bottom
// and the lamplight falling on the bench around the board.
void wallLight(Painter& p, const Rect& area) {
    const double H = kStageHeight;
    p.newPath();
    roundedRectPath(p, area.left, area.top, area.width, area.height, 0);
    p.fill(Paint::linear(0, 0, 0, H, {{0, kRoomTop}, {0.45, kRoomMiddle}, {1, kRoomBottom}}));
    p.fill(Paint::radial(
        320, 520, 0, 320, 520, 560,
        {{0, rgb(0xFFE7B0, 0.13)}, {0.6, rgb(0xFFE7B0, 0.04)}, {1, rgb(0xFFE7B0, 0)}}));
}

// One board of the wall's panelling, at its left edge.
void panelLine(Painter& p, double x, double top, double bottom) {
    p.newPath();
    p.moveTo(x, top);
    p.lineTo(x, bottom);
    p.stroke(kBlack.withAlpha(0.06), 2);
    p.newPath();
    p.moveTo(x + 2, top);
    p.lineTo(x + 2, bottom);
    p.stroke(kRoomLine.withAlpha(0.06), 1);
}

// The gears pinned on the stage's part of the wall; some run over its edges.
void stageWallGears(Painter& p) {
    wallGear(p, 40, 1040, 1.7, 5, 0.4);
    wallGear(p, 610, 60, 1.25, 12, 0.35);
    wallGear(p, 600, 930, 0.8, 3, 0.3);
    wallGear(p, 20, 130, 0.55, 9, 0.3);
}

// How far the wall is painted past the stage's edges: a renderer that puts its picture on whole
// pixels may move it by up to half of one, and the stage's edge pixels must stay covered.
constexpr double kBleed = 4;

Rect bled(double top) {
    return {-kBleed, top - kBleed, kStageWidth + 2 * kBleed, kStageHeight + 2 * kBleed};
}

}  // namespace

void drawWall(Painter& p, double top) {
    p.save();
    p.translate(0, top);
    wallLight(p, bled(0));
    for (int k = 1; k < 8; ++k) panelLine(p, k * 80, 0, kStageHeight);
    stageWallGears(p);
    p.restore();
}

namespace {

// Where gears are pinned on the wall beyond the stage: a tile of the wall as large as the stage,
// repeated outward, every other one with the second set, mirrored on the left, so that both
// sides of a wide window match.
struct WallSpot {
    double x, y, scale, turn, alpha;
};
constexpr WallSpot kSpotsA[] = {{210, 330, 1.45, 7, 0.3},
                                {500, 790, 0.95, 20, 0.27},
                                {150, 1010, 0.65, 3, 0.25},
                                {470, 70, 0.55, 15, 0.25}};
constexpr WallSpot kSpotsB[] = {
    {380, 200, 0.9, 11, 0.27}, {170, 640, 1.25, 2, 0.3}, {520, 1060, 1.05, 18, 0.27}};

template <std::size_t N>
void wallSpots(Painter& p, const WallSpot (&spots)[N], double left, double top, bool mirrored) {
    for (const WallSpot& s : spots) {
        const double x = mirrored ? left + kStageWidth - s.x : left + s.x;
        wallGear(p, x, top + s.y, s.scale, mirrored ? -s.turn : s.turn, s.alpha);
    }
}

}  // namespace

void drawSurround(Painter& p, const Rect& area) {
    const double W = kStageWidth, H = kStageHeight;
    p.save();
    p.newPath();
    roundedRectPath(p, area.left, area.top, area.width, area.height, 0);
    p.clip();
    // The wall's light and the lamp's run on past the stage's edges as they are on it.
    wallLight(p, area);
    // So does the panelling, with a wider board at each edge of the stage, so that no line runs
    // along the seam.
    const int first = static_cast<int>(std::floor(area.left / 80)) - 1;
    const int last = static_cast<int>(std::ceil(area.right() / 80)) + 1;
    for (int k = first; k <= last; ++k) {
        if (k < 0 || k > 8) panelLine(p, k * 80, area.top, area.bottom());
    }
    // The stage's own gears where they run over its edges, then more of them outward.
    stageWallGears(p);
    const int i0 = static_cast<int>(std::floor(area.left / W)) - 1;
    const int i1 = static_cast<int>(std::ceil(area.right() / W));
    const int j0 = static_cast<int>(std::floor(area.top / H)) - 1;
    const int j1 = static_cast<int>(std::ceil(area.bottom() / H));
    for (int i = i0; i <= i1; ++i) {
        for (int j = j0; j <= j1; ++j) {
            if (i == 0 && j == 0) continue;
            const bool second = (std::abs(i) + std::abs(j)) % 2 == 0;
            const double left = i * W, top = j * H;
            if (second) {
                wallSpots(p, kSpotsB, left, top, i < 0);
            } else {
                wallSpots(p, kSpotsA, left, top, i < 0);
            }
        }
    }
    // The stage's darkening toward its edges goes on outward, so the eye stays on the stage.
    vignette(p, 0, area);
    p.restore();
}

void vignette(Painter& p, double top) {
    vignette(p, top, bled(top));
}

void vignette(Painter& p, double top, const Rect& area) {
    const double W = kStageWidth, H = kStageHeight;
    p.newPath();
    roundedRectPath(p, area.left, area.top, area.width, area.height, 0);
    p.fill(Paint::radial(W / 2, top + H * 0.46, H * 0.35, W / 2, top + H * 0.46, H * 0.72,
                         {{0, kBlack.withAlpha(0)}, {1, kBlack.withAlpha(0.4)}}));
}

void drawBackdrop(Painter& p) {
    drawWall(p, 0);
    drawBoardFrame(p);
    // The edges of the room darken, so the eye rests on the board.
    vignette(p, 0);
}

void drawBoardFrame(Painter& p) {
    // The board: a walnut frame with a brass trim, and a socket below it for the drive gear.
    const double bx = 34, by = 234, bw = 572, bh = 572;
    softShadow(p, bx + 4, by + 10, bw - 8, bh, 30, 18, 0.5);
    discShadow(p, kDriveX + 4, kDriveY + 10, 110, 16, 0.5);
    p.newPath();
    circlePath(p, kDriveX, kDriveY, 110);
    p.fill(Paint::linear(kDriveX - 110, kDriveY - 110, kDriveX + 110, kDriveY + 110,
                         {{0, kFrameLight}, {0.5, kFrame}, {1, kFrameDark}}));
    p.stroke(kFrameDark, 2);
    bevelPlate(p, bx, by, bw, bh, 30, kFrame, kFrameLight, kFrameDark);
    woodGrain(p, bx + 6, by + 6, bw - 12, bh - 12, 3);
    // The bed the slots are cut into.
    p.newPath();
    roundedRectPath(p, bx + 10, by + 10, bw - 20, bh - 20, 22);
    p.fill(Paint::linear(0, by, 0, by + bh, {{0, mix(kFrameDark, kBlack, 0.35)}, {1, kFrameDark}}));
    p.stroke(Paint::linear(bx, by, bx + bw, by + bh,
                           {{0, kBrassDark}, {0.5, kBrassLight}, {1, kBrassDark}}),
             3);
    // The socket of the drive gear.
    p.newPath();
    circlePath(p, kDriveX, kDriveY, 101);
    p.fill(Paint::radial(kDriveX, kDriveY, 40, kDriveX, kDriveY, 101,
                         {{0, mix(kFrameDark, kBlack, 0.5)}, {1, mix(kFrameDark, kBlack, 0.2)}}));
    p.stroke(Paint::linear(kDriveX - 100, kDriveY - 100, kDriveX + 100, kDriveY + 100,
                           {{0, kBrassDark}, {0.5, kBrassLight}, {1, kBrassDark}}),
             3);
    axlePost(p, kDriveX, kDriveY, 12);
    for (double sx : {bx + 16, bx + bw - 16}) {
        for (double sy : {by + 16, by + bh - 16}) screwHead(p, sx, sy, 6, 35);
    }
}

void drawCell(Painter& p, int frame) {
    const double h = kTile / 2;
    const double x = -h + 6, y = -h + 6, w = kTile - 12, r = 16;
    // A slot cut into the board: dark, with its shadowed upper edge and a lit lower lip.
    p.newPath();
    roundedRectPath(p, x, y, w, w, r);
    p.fill(Paint::linear(0, y, 0, y + w,
                         {{0, kSlotDeep}, {0.35, kSlot}, {1, mix(kSlot, kSlotLip, 0.3)}}));
    p.newPath();
    roundedRectPath(p, x + 1.5, y + 1.5, w - 3, w - 3, r - 1.5);
    p.stroke(
        Paint::linear(x, y, x + w, y + w,
                      {{0, kBlack.withAlpha(0.7)}, {0.5, kBlack.withAlpha(0.15)}, {1, kSlotLip}}),
        3);
    // The socket a tile's post drops into.
    p.newPath();
    circlePath(p, 0, 0, 9);
    p.fill(kSlotDeep);
    p.stroke(kSlotLip.withAlpha(0.7), 1.5);
    if (frame != 2) return;

    // Lit: the slot glows and gets a thick bright edge with corner marks, so it reads by
    // brightness and shape as well as colour.
    p.newPath();
    roundedRectPath(p, x, y, w, w, r);
    p.fill(
        Paint::radial(0, 0, 10, 0, 0, h, {{0, kGlow.withAlpha(0.55)}, {1, kGlow.withAlpha(0.25)}}));
    for (int k = 3; k >= 1; --k) {
        p.newPath();
        roundedRectPath(p, -h - 2, -h - 2, kTile + 4, kTile + 4, r + 4);
        p.stroke(kGlow.withAlpha(0.14), 6.0 * k);
    }
    p.newPath();
    roundedRectPath(p, -h + 1, -h + 1, kTile - 2, kTile - 2, r + 2);
    p.stroke(kGlowEdge, 7);
    constexpr double arm = 34;
    for (int sx : {-1, 1}) {
        for (int sy : {-1, 1}) {
            p.newPath();
            p.moveTo(sx * (h - 14), sy * (h - 14 - arm));
            p.lineTo(sx * (h - 14), sy * (h - 14));
            p.lineTo(sx * (h - 14 - arm), sy * (h - 14));
            p.stroke(kWhite, 6, LineCap::Round, LineJoin::Round);
        }
    }
}

void drawTile(Painter& p, int variant) {
    const bool lifted = variant >= kTileLift && variant < kTileGlow;
    const bool glowing = variant >= kTileGlow;
    const int style = variant % kTileLift;
    // Inset so that a neighbour's teeth, which reach 7 past the tile's edge, stay clear of it.
    const double h = kTile / 2 - 6, w = 2 * h, r = 18;
    if (lifted) {
        // Held up off the board: the shadow falls further below and spreads.
        softShadow(p, -h + 6, -h + 16, w - 4, w - 2, r, 14, 0.55);
    } else {
        softShadow(p, -h + 3, -h + 6, w - 6, w - 4, r, 7, 0.5);
    }
    if (glowing) {
        // Moved by the hint: a warm light around the plate.
        for (int k = 3; k >= 1; --k) {
            p.newPath();
            roundedRectPath(p, -h - 3 * k, -h - 3 * k, w + 6 * k, w + 6 * k, r + 3 * k);
            p.stroke(kGlow.withAlpha(0.28 + 0.18 * (3 - k)), 6);
        }
    }
    if (style == kFixedTile) {
        // Iron, bolted down at the corners: this tile does not move.
        bevelPlate(p, -h, -h, w, w, r, kIron, kIronLight, kIronDark);
        p.save();
        p.newPath();
        roundedRectPath(p, -h + 6, -h + 6, w - 12, w - 12, r - 4);
        p.clip();
        for (int k = -6; k <= 6; ++k) {
            p.newPath();
            p.moveTo(k * 30 - 100, -100);
            p.lineTo(k * 30 + 100, 100);
            p.stroke(kIronDark.withAlpha(0.22), 6);
        }
        p.restore();
        for (int sx : {-1, 1}) {
            for (int sy : {-1, 1}) boltHead(p, sx * (h - 17), sy * (h - 17), 9);
        }
        axlePost(p, 0, 0, 12);
        return;
    }
    bevelPlate(p, -h, -h, w, w, r, kWood, kWoodLight, kWoodDark);
    woodGrain(p, -h + 4, -h + 4, w - 8, w - 8, style);
    const double slots[4] = {20, 65, 110, 155};
    int k = 0;
    for (int sx : {-1, 1}) {
        for (int sy : {-1, 1}) screwHead(p, sx * (h - 14), sy * (h - 14), 5.5, slots[k++]);
    }
    if (style == BIG) {
        axlePost(p, 0, 0, 12);
    } else if (style >= DL && style <= RL) {
        bridge(p, style);
    }
}

}  // namespace gt::art::detail

namespace gt::art {

void drawSurround(Painter& p, const Rect& area) {
    detail::drawSurround(p, area);
}

}  // namespace gt::art
