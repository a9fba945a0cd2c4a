// The story's illustrated pages. Mira, apprentice to her grandfather the clockmaker, climbs into
// his great tower clock to start it again, slips, and hangs from its winding rope; each level's
// gear train winds her up.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "art/palette.h"
#include "art/pictures.h"
#include "art/shapes.h"
#include "content/layout/board_geometry.h"
#include "content/timeline.h"

namespace gt::art::detail {

using namespace palette;
using geometry::kStageHeight;
using geometry::kStageWidth;

namespace {

constexpr Color kNight = rgb(0x0B2A3A);
constexpr Color kDusk = rgb(0x1E5560);
constexpr Color kStone = rgb(0x8C7B68);
constexpr Color kStoneDark = rgb(0x5A4B3C);

// Where the pictures of a page stand: a window in the upper part of the card.
constexpr double kPicX = 74, kPicY = 118, kPicW = kStageWidth - 148, kPicH = 470;

void starrySky(Painter& p, double glow) {
    p.newPath();
    roundedRectPath(p, 0, 0, kPicW, kPicH, 0);
    p.fill(Paint::linear(0, 0, 0, kPicH,
                         {{0, kNight}, {0.7, mix(kDusk, kCopper, glow * 0.6)}, {1, kDusk}}));
    constexpr double kStars[][2] = {{40, 40},   {120, 90}, {200, 30},  {300, 70}, {420, 40},
                                    {460, 120}, {70, 160}, {380, 150}, {250, 120}};
    for (const auto& s : kStars) {
        p.newPath();
        circlePath(p, s[0], s[1], 2.2);
        p.fill(kCream.withAlpha(0.8));
    }
}

void clockFace(Painter& p, double cx, double cy, double r, double minute) {
    p.newPath();
    circlePath(p, cx, cy, r + 6);
    p.fill(Paint::linear(cx - r, cy - r, cx + r, cy + r, {{0, kBrassLight}, {1, kBrassDark}}));
    p.stroke(kBrassDeep, 2);
    p.newPath();
    circlePath(p, cx, cy, r);
    p.fill(Paint::radial(cx - r * 0.3, cy - r * 0.3, 1, cx, cy, r, {{0, kCream}, {1, kPanel}}));
    for (int k = 0; k < 12; ++k) {
        const double a = k * 30 * std::numbers::pi / 180;
        p.newPath();
        p.moveTo(cx + r * 0.78 * std::cos(a), cy + r * 0.78 * std::sin(a));
        p.lineTo(cx + r * 0.92 * std::cos(a), cy + r * 0.92 * std::sin(a));
        p.stroke(kInk, k % 3 == 0 ? 4 : 2);
    }
    auto hand = [&](double deg, double len, double w) {
        const double a = (deg - 90) * std::numbers::pi / 180;
        p.newPath();
        p.moveTo(cx, cy);
        p.lineTo(cx + len * std::cos(a), cy + len * std::sin(a));
        p.stroke(kInk, w);
    };
    hand(minute / 12, r * 0.5, 5);
    hand(minute, r * 0.75, 3);
    p.newPath();
    circlePath(p, cx, cy, 4);
    p.fill(kBrassDeep);
}

// The clock tower from outside, its base at `baseY`.
void tower(Painter& p, double cx, double baseY, double minute, bool lit) {
    const double w = 170, top = baseY - 340;
    p.newPath();
    p.moveTo(cx - w / 2 - 14, top + 4);
    p.lineTo(cx, top - 110);
    p.lineTo(cx + w / 2 + 14, top + 4);
    p.closePath();
    p.fill(
        Paint::linear(cx - w, 0, cx + w, 0, {{0, kCopperLight}, {0.5, kCopper}, {1, kCopperDark}}));
    p.stroke(kCopperDark, 2);
    p.newPath();
    roundedRectPath(p, cx - w / 2, top, w, baseY - top, 6);
    p.fill(Paint::linear(cx - w / 2, 0, cx + w / 2, 0, {{0, kStone}, {1, kStoneDark}}));
    p.stroke(kFrameDark, 2);
    for (double y = top + 40; y < baseY; y += 34) {
        p.newPath();
        p.moveTo(cx - w / 2, y);
        p.lineTo(cx + w / 2, y);
        p.stroke(kStoneDark.withAlpha(0.6), 1.5);
    }
    clockFace(p, cx, top + 80, 58, minute);
    // The door and a window, lit when the clock runs.
    p.newPath();
    roundedRectPath(p, cx - 26, baseY - 80, 52, 80, 24);
    p.fill(kFrame);
    p.stroke(kFrameDark, 2);
    p.newPath();
    roundedRectPath(p, cx - 18, top + 170, 36, 50, 16);
    p.fill(lit ? kGlow : kSlot);
    p.stroke(kFrameDark, 2);
}

void ground(Painter& p) {
    p.newPath();
    p.moveTo(0, kPicH - 50);
    p.curveTo(kPicW * 0.3, kPicH - 70, kPicW * 0.7, kPicH - 40, kPicW, kPicH - 60);
    p.lineTo(kPicW, kPicH);
    p.lineTo(0, kPicH);
    p.closePath();
    p.fill(Paint::linear(0, kPicH - 70, 0, kPicH,
                         {{0, kGreenDark}, {1, mix(kGreenDark, kBlack, 0.5)}}));
}

void gearAt(Painter& p, double x, double y, double k, double turn, int finish) {
    p.save();
    p.translate(x, y);
    p.scale(k, k);
    p.save();
    p.rotate(turn);
    drawGear(p, finish);
    p.restore();
    drawGearLight(p, finish);
    p.restore();
}

// The clock's works from inside: gears on a dark wall, turning by `turn` degrees.
void works(Painter& p, double turn) {
    p.newPath();
    roundedRectPath(p, 0, 0, kPicW, kPicH, 0);
    p.fill(Paint::linear(0, 0, 0, kPicH, {{0, kRoomTop}, {1, kRoomBottom}}));
    gearAt(p, 110, 150, 1.0, turn, kBrassFinish);
    gearAt(p, 110 + 120 * std::cos(std::numbers::pi / 6),
           150 + 120 * std::sin(std::numbers::pi / 6), 1.0, 30 - 3 * turn, kBlueFinish);
    gearAt(p, 420, 360, 0.9, -turn * 0.8, kCopperFinish);
    gearAt(p, 420, 90, 0.55, turn * 1.3, kRedFinish);
}

// Mira on her rope: hands at (x, y), swinging by `swing` degrees, happy or worried.
// With the rope's top at `y` or lower she stands free and cheers.
void mira(Painter& p, double x, double y, double k, double swing, bool happy, double ropeTop) {
    const bool free = ropeTop >= y;
    if (!free) {
        p.newPath();
        p.moveTo(x, ropeTop);
        p.lineTo(x, y);
        p.stroke(rgb(0x5A3E22), 6 * k);
        p.stroke(rgb(0xD8B47C), 3.5 * k);
    }
    p.save();
    p.translate(x, y);
    p.rotate(swing);
    p.scale(k / 1.2, k / 1.2);  // the character is drawn at 1.2 of her figure
    p.translate(0, 64 * 1.2);   // with her hands 64 of it above her origin
    ClipView v;
    v.name = "female_mc";
    v.parent = free ? "story_mc" : "end_mc";
    v.frame = 1;
    drawCharacter(p, v, free);
    p.translate(0, -30);
    v.name = "femaleEmotion_mc";
    v.frame = happy ? timeline::kEmotionHappy : 1;
    v.parentFrame = 1;
    drawEmotion(p, v, false);
    p.restore();
}

// Grandpa the clockmaker, standing with his feet at (x, y), arms open.
void grandpa(Painter& p, double x, double y) {
    p.save();
    p.translate(x, y);
    auto limb = [&](double x0, double y0, double x1, double y1, Color c, double w) {
        p.newPath();
        p.moveTo(x0, y0);
        p.lineTo(x1, y1);
        p.stroke(mix(c, kBlack, 0.4), w + 2.5);
        p.stroke(c, w);
    };
    for (int s : {-1, 1}) limb(s * 9, -60, s * 11, -4, kIronDark, 10);  // legs
    for (int s : {-1, 1}) {
        p.newPath();
        roundedRectPath(p, s * 11 - 9 + s * 3, -8, 18, 9, 4);
        p.fill(kFrameDark);
    }
    // Arms open toward her, then the shirt and the waistcoat over them.
    limb(-18, -112, -40, -84, kCream, 8);
    limb(18, -112, 44, -126, kCream, 8);
    for (const Point& h : {Point{-40, -84}, Point{44, -126}}) {
        p.newPath();
        circlePath(p, h.x, h.y, 5.5);
        p.fill(rgb(0xF0C29E));
        p.stroke(rgb(0xB07A55), 1.2);
    }
    p.newPath();
    roundedRectPath(p, -22, -122, 44, 66, 12);
    p.fill(kCream);
    p.stroke(kPanelEdge, 1.5);
    p.newPath();
    p.moveTo(-22, -112);
    p.lineTo(-6, -112);
    p.lineTo(0, -80);
    p.lineTo(6, -112);
    p.lineTo(22, -112);
    p.lineTo(22, -58);
    p.lineTo(-22, -58);
    p.closePath();
    p.fill(Paint::linear(-22, 0, 22, 0, {{0, kWoodLight}, {1, kWoodDark}}));
    p.stroke(kFrameDark, 1.5);
    // A watch chain across the waistcoat.
    p.newPath();
    p.moveTo(-14, -88);
    p.curveTo(-8, -80, 4, -80, 12, -88);
    p.stroke(kBrass, 2);
    // The head: bald on top, white hair at the sides, a round beard and spectacles.
    const double hy = -142;
    p.newPath();
    circlePath(p, 0, hy, 20);
    p.fill(Paint::radial(-6, hy - 6, 2, 0, hy, 20, {{0, rgb(0xFCE0C6)}, {1, rgb(0xF0C29E)}}));
    p.stroke(rgb(0xB07A55), 1.5);
    for (int s : {-1, 1}) {
        p.newPath();
        circlePath(p, s * 18, hy - 2, 8);
        p.fill(kWhite);
    }
    p.newPath();
    p.moveTo(-17, hy + 2);
    p.curveTo(-16, hy + 30, 16, hy + 30, 17, hy + 2);
    p.curveTo(8, hy + 12, -8, hy + 12, -17, hy + 2);
    p.closePath();
    p.fill(kWhite);
    p.stroke(kPanelShade, 1.2);
    p.newPath();
    p.moveTo(-5, hy + 9);
    p.curveTo(-2, hy + 13, 2, hy + 13, 5, hy + 9);
    p.stroke(kInk, 2);
    for (int s : {-1, 1}) {
        p.newPath();
        circlePath(p, s * 7, hy - 3, 5);
        p.stroke(kBrassDark, 2);
        p.newPath();
        p.arc(s * 7, hy - 2, 2.5, 200, 340);
        p.stroke(kInk, 1.8);
    }
    p.restore();
}

struct StoryPage {
    std::string_view chapter;
    std::string_view lines[4];
};

// The six pages in the order their buttons are numbered: 1 and 2 before the last level, 3 and
// 4 before the first, 5 and 6 after the last.
constexpr StoryPage kPages[] = {
    {"The last machine",
     {"One mechanism is left:", "the great mainspring.", "It is the hardest of all."}},
    {"The last machine",
     {"Mira is nearly at the top.", "Build true, turn by turn,", "and bring her home!"}},
    {"The clock that stopped",
     {"Grandpa's great tower clock", "has stopped. His apprentice,",
      "Mira, climbs in to mend it."}},
    {"The clock that stopped",
     {"A gear slips, and so does she!", "Now she hangs from the rope.", "Only a working gear train",
      "can wind her up."}},
    {"Tick, tock!", {"The last gear bites,", "and the great clock", "runs again."}},
    {"Safe at last",
     {"Mira climbs down, safe.", "Grandpa opens his arms wide.", "Thank you, clockmaker!"}},
};

void pagePicture(Painter& p, int page, int frame) {
    const double turn = frame * 1.5;
    switch (page) {
        case 3:
            starrySky(p, 0);
            ground(p);
            tower(p, kPicW / 2, kPicH - 48, 40, false);
            // Far enough in that his open hand stays inside the frame when the chapter's title
            // card shows this picture larger.
            grandpa(p, 100, 416);
            // Up a ladder to the little window.
            p.newPath();
            p.moveTo(kPicW / 2 + 150, kPicH - 50);
            p.lineTo(kPicW / 2 + 60, 170);
            p.moveTo(kPicW / 2 + 180, kPicH - 55);
            p.lineTo(kPicW / 2 + 90, 165);
            for (int k = 1; k < 9; ++k) {
                const double t = k / 9.0;
                p.moveTo(kPicW / 2 + 150 - 90 * t, kPicH - 50 - (kPicH - 220) * t);
                p.lineTo(kPicW / 2 + 180 - 90 * t, kPicH - 55 - (kPicH - 220) * t);
            }
            p.stroke(kWoodDark, 5);
            mira(p, kPicW / 2 + 104, 250, 0.75, -16, false, 249);
            break;
        case 4:
            works(p, 0);
            mira(p, 300, 180, 1.2, 8, false, 0);
            break;
        case 1:
            works(p, turn);
            mira(p, 300, 300, 1.0, 4, false, 0);
            break;
        case 2:
            works(p, turn);
            mira(p, 300, 110, 1.0, -3, true, 0);
            break;
        case 5:
            starrySky(p, 0.5);
            ground(p);
            tower(p, kPicW / 2, kPicH - 48, frame * 6.0, true);
            // The face rings out: short strokes of light around it.
            for (int k = 0; k < 12; ++k) {
                const double a = (k * 30 + 15) * std::numbers::pi / 180;
                const double cx = kPicW / 2, cy = kPicH - 48 - 340 + 80;
                p.newPath();
                p.moveTo(cx + 74 * std::cos(a), cy + 74 * std::sin(a));
                p.lineTo(cx + 92 * std::cos(a), cy + 92 * std::sin(a));
                p.stroke(kGlow, 4);
            }
            label(p, "tick", kPicW / 2 - 150, 120, 30, kGlowEdge, false);
            label(p, "tock!", kPicW / 2 + 150, 170, 30, kGlowEdge, false);
            break;
        default:
            starrySky(p, 0.8);
            ground(p);
            tower(p, kPicW / 2 - 70, kPicH - 48, 300, true);
            for (int k = 0; k < 3; ++k) heart(p, 330 + k * 40, 110 - (k % 2) * 24, 34, true);
            grandpa(p, 320, 414);
            mira(p, 410, 286, 1.0, 0, true, 286);
            break;
    }
}

void storyBackground(Painter& p) {
    drawWall(p, 0);
    vignette(p, 0);
    p.newPath();
    roundedRectPath(p, 0, 0, kStageWidth, kStageHeight, 0);
    p.fill(kStoryDusk);
}

// A card with a picture and a few lines under it.
void storyCard(Painter& p, int page, int frame) {
    card(p, 44, 84, kStageWidth - 88, 870);
    p.save();
    p.translate(kPicX, kPicY);
    p.newPath();
    roundedRectPath(p, 0, 0, kPicW, kPicH, 18);
    p.clip();
    pagePicture(p, page, frame);
    p.restore();
    p.newPath();
    roundedRectPath(p, kPicX, kPicY, kPicW, kPicH, 18);
    p.stroke(kPanelEdge, 4);
    const StoryPage& s = kPages[page - 1];
    title(p, s.chapter, 640, 34, kBrassDark);
    int count = 0;
    for (std::string_view line : s.lines) count += !line.empty();
    const double y0 = 720 + (4 - count) * 26;
    for (int k = 0; k < count; ++k) {
        const std::string_view line = s.lines[k];
        label(p, line, kStageWidth / 2, y0 + k * 56, fittedSize(p, line, 34, kPicW, false), kInk,
              false);
    }
}

// A title card for a chapter's start: the picture fills the card, the name over it.
void chapterCard(Painter& p, std::string_view kicker, std::string_view name, int picture,
                 int frame) {
    card(p, 44, 84, kStageWidth - 88, 870);
    p.save();
    p.translate(kPicX, kPicY);
    p.newPath();
    roundedRectPath(p, 0, 0, kPicW, 800, 18);
    p.clip();
    // The page's picture a little larger, at the top; the ground or the room's floor below it.
    constexpr double k = 1.2;
    const bool outdoors = picture == 3 || picture >= 5;
    p.newPath();
    roundedRectPath(p, 0, 0, kPicW, 800, 0);
    p.fill(outdoors ? mix(kGreenDark, kBlack, 0.5) : kRoomBottom);
    p.translate(kPicW * (1 - k) / 2, 0);
    p.scale(k, k);
    pagePicture(p, picture, frame);
    p.restore();
    p.newPath();
    roundedRectPath(p, kPicX, kPicY, kPicW, 800, 18);
    p.stroke(kPanelEdge, 4);
    p.newPath();
    roundedRectPath(p, kPicX + 30, 700, kPicW - 60, 170, 20);
    p.fill(kBlack.withAlpha(0.55));
    label(p, kicker, kStageWidth / 2, 745, 28, kGlow, false);
    label(p, name, kStageWidth / 2, 815, fittedSize(p, name, 50, kPicW - 100, true), kCream);
}

}  // namespace

void drawStory(Painter& p, const ClipView& c) {
    const int f = c.frame;
    storyBackground(p);
    // Runs slide their card up into place and fade it in; closings lift it away.
    auto arrive = [&](int first, int last, auto&& draw) {
        const double t = std::clamp((f - first) / static_cast<double>(last - first), 0.0, 1.0);
        const double in = smoothStep(std::min(1.0, t * 3));
        p.save();
        p.translate(0, 160 * (1 - in));
        p.setOpacity(in);
        draw();
        p.restore();
    };
    auto leave = [&](int first, int last, auto&& draw) {
        const double t = std::clamp((f - first) / static_cast<double>(last - first), 0.0, 1.0);
        const double out = smoothStep(t);
        p.save();
        p.translate(0, -120 * out);
        p.setOpacity(1 - out);
        draw();
        p.restore();
    };
    if (f >= 2 && f <= 72) {
        arrive(2, 72, [&] { chapterCard(p, "Chapter one", "The clock that stopped", 3, f); });
    } else if (f == 73 || f == 74) {
        storyCard(p, f - 70, f);
    } else if (f >= 75 && f <= 103) {
        leave(75, 103, [&] { chapterCard(p, "Wind her up!", "Level 1", 4, f); });
    } else if (f >= 105 && f <= 177) {
        arrive(105, 177, [&] { chapterCard(p, "Chapter two", "The last machine", 1, f); });
    } else if (f == 178 || f == 179) {
        storyCard(p, f - 177, f);
    } else if (f >= 180 && f <= 208) {
        leave(180, 208, [&] { chapterCard(p, "One last climb!", "Level 54", 2, f); });
    } else if (f == 210 || f == 211) {
        storyCard(p, f - 205, f);
    } else if (f >= 212 && f <= 241) {
        arrive(212, 241, [&] { chapterCard(p, "Geartrain", "The end", 6, f); });
    }
}

}  // namespace gt::art::detail
