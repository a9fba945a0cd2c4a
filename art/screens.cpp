// Screens, panels and their parts in the workshop's palette, the story's illustrated pages and
// the tutorial's pointing hand.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

#include "art/palette.h"
#include "art/pictures.h"
#include "art/shapes.h"
#include "content/layout/board_geometry.h"
#include "content/timeline.h"
#include "core/rules/heart_gates.h"

namespace gt::art::detail {

using namespace palette;
using geometry::kStageHeight;
using geometry::kStageWidth;

namespace {

double smoothStep(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// The number in a name like "level12_mc"; 0 when there is none.
int numberIn(std::string_view name) {
    const std::size_t at = name.find_first_of("0123456789");
    if (at == std::string_view::npos) return 0;
    int n = 0;
    std::from_chars(name.data() + at, name.data() + name.size(), n);
    return n;
}

// The hearts the whole game must have gathered before `level` opens: the need of the gate that
// stands before it, 0 for a level behind no gate.
int heartsToPass(int level) {
    const HeartGate* gate = gateAt(level - 1);
    return gate ? gate->need : 0;
}

std::string_view buttonLabel(const ClipView& c) {
    const std::string_view n = c.name;
    if (n == "continue_btn") return "Continue";
    if (n == "restartLevel_btn") return c.parent == "movesOut_mc" ? "Try again" : "Restart level";
    // Frame 2: while a board of the level editor's is tried, the way back leads to the editor.
    if (n == "levelSelect_btn") return c.frame == 2 ? "Back to the editor" : "Choose a level";
    if (n == "mainMenu_btn") return "Main menu";
    if (n == "menu_btn") return c.frame == 2 ? "Editor" : "Levels";
    if (n == "back_btn") return "Back";
    if (n == "resetGame_btn") return "Reset progress";
    if (n == "yes_btn") return "Yes";
    if (n == "no_btn") return "No";
    if (n == "retryConnection_btn") return "Try again";
    if (n == "getGame_btn") return "Get the game";
    if (n.starts_with("page")) {
        const int page = numberIn(n);
        return page % 2 == 1 ? "Next \u203A" : page == 6 ? "Done \u203A" : "Play \u203A";
    }
    return "";
}

// A cream card with an edge of brass, on which the screens set their buttons.
void card(Painter& p, double x, double y, double w, double h) {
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
    const double s = fittedSize(p, text, size, kStageWidth - 120, true);
    label(p, text, kStageWidth / 2, y, s, c);
}

void logo(Painter& p, double cy) {
    // Two gears in mesh over the name.
    const double gx = kStageWidth / 2 - 30, gy = cy - 175, k = 0.8;
    p.save();
    p.translate(gx, gy);
    p.scale(k, k);
    drawGearShadow(p, kBig);
    drawGear(p, kBrassFinish);
    drawGearLight(p, kBrassFinish);
    p.restore();
    // In mesh 30 degrees below the line between their centres, where 3A + B must come to
    // four times that angle (mod 45) for the teeth to interlock: the small one turns by 30.
    p.save();
    p.translate(gx + k * 120 * std::cos(std::numbers::pi / 6),
                gy + k * 120 * std::sin(std::numbers::pi / 6));
    p.scale(k, k);
    p.rotate(30);
    drawGearShadow(p, kSmall);
    drawGear(p, kBlueFinish);
    drawGearLight(p, kBlueFinish);
    p.restore();
    const double s = fittedSize(p, "Geartrain", 96, 560, true);
    p.strokeText("Geartrain", kStageWidth / 2, cy + 5, font(s, true), TextAlign::Centre,
                 kBlack.withAlpha(0.35), 14);
    p.strokeText("Geartrain", kStageWidth / 2, cy, font(s, true), TextAlign::Centre, kBrassDeep,
                 10);
    p.fillText("Geartrain", kStageWidth / 2, cy, font(s, true), TextAlign::Centre,
               Paint::linear(0, cy - s / 2, 0, cy + s / 2,
                             {{0, kBrassLight}, {0.55, kBrass}, {1, kBrassDark}}));
    label(p, "a clockwork puzzle", kStageWidth / 2, cy + 78, 30, kCream.withAlpha(0.85), false);
}

}  // namespace

void drawLabelButton(Painter& p, const ClipView& c) {
    p.save();
    p.translate(c.box.left + c.box.width / 2, c.box.top + c.box.height / 2);
    // Brass is the way on. The reset's Yes throws the progress away, so there the safe No is
    // the brass one and Yes is iron.
    const bool quiet = c.name == "yes_btn" || c.name == "back_btn" || c.name == "mainMenu_btn";
    pillButton(p, c.box.width, c.box.height, buttonLabel(c), quiet);
    p.restore();
}

void drawToggle(Painter& p, const ClipView& c) {
    // Frame 1 on, frame 2 off: the word and the knob's side tell it, not only the colour.
    const bool on = c.frame == 1;
    const double w = c.box.width, h = c.box.height;
    p.save();
    p.translate(c.box.left + w / 2, c.box.top + h / 2);
    pillButton(p, w, h, "", false);
    const std::string_view what = c.name == "music_mc" ? "Music" : "Sound";
    label(p, what, -w / 2 + 40, -4, 34, kInk, true, TextAlign::Left);
    const double sw = 104, sh = 50, sx = w / 2 - sw - 30, sy = -sh / 2 - 4;
    p.newPath();
    roundedRectPath(p, sx, sy, sw, sh, sh / 2);
    p.fill(on ? kGreenDark : kIronDark);
    p.stroke(kInk, 2);
    p.fillText(on ? "ON" : "OFF", on ? sx + 32 : sx + sw - 34, sy + sh / 2, font(18, true),
               TextAlign::Centre, kCream);
    const double kx = on ? sx + sw - sh / 2 : sx + sh / 2;
    p.newPath();
    circlePath(p, kx, sy + sh / 2, sh / 2 - 5);
    p.fill(Paint::linear(kx - 20, sy, kx + 20, sy + sh, {{0, kCream}, {1, kPanelShade}}));
    p.stroke(kInk, 1.5);
    p.restore();
}

void drawLevelButton(Painter& p, const ClipView& c) {
    // Frames: 1 locked, 2 open, 3 to 5 finished with one to three hearts.
    const double w = c.box.width - 10, x = -w / 2, y = -w / 2;
    softShadow(p, x + 3, y + 7, w - 6, w - 4, 24, 6, 0.45);
    const int level = numberIn(c.name);
    const std::string number = std::to_string(level);
    if (c.frame <= 1) {
        // Iron, its number stamped into it, so the player can tell where each level waits;
        // under it the lock, or on the first level past a heart gate the hearts it takes.
        bevelPlate(p, x, y, w, w, 24, kIron, kIronLight, kIronDark);
        const Font stamp = font(w * 0.32, true);
        p.fillText(number, 0, -w * 0.12 + 1.5, stamp, TextAlign::Centre, kIronLight.withAlpha(0.9));
        p.fillText(number, 0, -w * 0.12, stamp, TextAlign::Centre, kSlotDeep);
        if (const int need = heartsToPass(level)) {
            const std::string text = std::to_string(need);
            const double h = w * 0.19, size = w * 0.22, gap = 5;
            const double textWidth = p.textWidth(text, font(size, true));
            const double left = -(h * 1.25 + gap + textWidth) / 2;
            heart(p, left + h * 0.625, w * 0.26, h, true);
            label(p, text, left + h * 1.25 + gap, w * 0.26, size, kCream, true, TextAlign::Left);
        } else {
            icon(p, Icon::Lock, 0, w * 0.25, w * 0.22, kIronDark);
        }
        return;
    }
    bevelPlate(p, x, y, w, w, 24, kBrass, kBrassLight, kBrassDark);
    const bool done = c.frame >= 3;
    label(p, number, 0, done ? -w * 0.1 : 0, w * 0.36, kInk);
    if (!done) return;
    const int hearts = std::clamp(c.frame - 2, 1, 3);
    for (int k = 0; k < 3; ++k) heart(p, (k - 1) * w * 0.25, w * 0.27, w * 0.2, k < hearts);
}

void drawPageDots(Painter& p, const ClipView& c) {
    const int pages = std::max(1, c.frames);
    const double gap = std::min(38.0, c.box.width / pages);
    for (int k = 0; k < pages; ++k) {
        const double x = (k - (pages - 1) / 2.0) * gap;
        p.newPath();
        if (k + 1 == c.frame) {
            circlePath(p, x, 0, 10);
            p.fill(kBrassLight);
            p.stroke(kBrassDeep, 2);
        } else {
            circlePath(p, x, 0, 6);
            p.stroke(kCream.withAlpha(0.7), 2.5);
        }
    }
}

void drawHearts(Painter& p, const ClipView& c) {
    const int hearts = std::clamp(c.frame, 1, 3);
    const double h = c.box.height * 0.72, gap = c.box.width / 3.2;
    for (int k = 0; k < 3; ++k) heart(p, (k - 1) * gap, (k == 1 ? -8 : 6), h, k < hearts);
}

void drawBanner(Painter& p, const ClipView& c) {
    const double cx = c.box.left + c.box.width / 2, cy = c.box.top + c.box.height / 2;
    if (c.name == "min_mc") {
        // Frames 1 to 5: the heart gates after levels 10, 20, 30, 40 and 50.
        const int gate = std::clamp(c.frame, 1, 5);
        const std::string need = "Collect " + std::to_string(gate * 20) + " hearts";
        const std::string_view opens = "to open the next levels";
        icon(p, Icon::Lock, cx, cy - 62, 110, kIron);
        heart(p, cx, cy - 52, 40, true);
        label(p, need, cx, cy + 30, fittedSize(p, need, 40, c.box.width - 20, true), kInk);
        label(p, opens, cx, cy + 85, fittedSize(p, opens, 28, c.box.width - 20, false), kInkSoft,
              false);
        return;
    }
    const std::string_view text = c.frame == 2 ? "You finished the game!" : "Well done!";
    label(p, text, cx, cy, fittedSize(p, text, 54, c.box.width - 20, true), kBrassDark);
}

void drawScreen(Painter& p, const ClipView& c) {
    const double top = c.box.top;
    drawWall(p, top);
    vignette(p, top);
    const std::string_view n = c.name;
    if (n == "mainMenu_mc" || n == "splash_mc") {
        logo(p, top + 330);
        if (n == "splash_mc")
            label(p, "Loading the workshop...", kStageWidth / 2, top + 900, 30, kCream, false);
        return;
    }
    if (n == "go_mc") {
        title(p, "Choose a level", 28, 52, kCream);
        return;
    }
    if (n == "score_mc") {
        card(p, 40, 12, kStageWidth - 80, 944);
        title(p, "Level complete!", 62, 46, kBrassDark);
        return;
    }
    card(p, 60, 170, kStageWidth - 120, n == "options_mc" ? 700 : 660);
    title(p, n == "options_mc" ? "Options" : "Paused", 228, 46, kInk);
}

namespace {

// A light bulb for hints, lit or spent.
void hintBulb(Painter& p, double cx, double cy, bool lit) {
    p.newPath();
    circlePath(p, cx, cy, 52);
    p.fill(lit ? kGlow : mix(kPanelShade, kIron, 0.25));
    p.stroke(kPanelEdge, 3);
    icon(p, Icon::Hint, cx, cy, 72, lit ? kInk : kIronDark);
}

// Waves that no longer reach: the signal icon with a stroke through it.
void noSignal(Painter& p, double cx, double cy) {
    for (int k = 1; k <= 3; ++k) {
        p.newPath();
        p.arc(cx, cy + 30, 18.0 * k, 225, 315);
        p.stroke(kIron, 8, LineCap::Round);
    }
    p.newPath();
    circlePath(p, cx, cy + 30, 7);
    p.fill(kIron);
    p.newPath();
    p.moveTo(cx - 40, cy - 40);
    p.lineTo(cx + 40, cy + 36);
    p.stroke(kPanel, 14, LineCap::Round);
    p.stroke(kHeart, 7, LineCap::Round);
}

}  // namespace

void drawPanel(Painter& p, const ClipView& c) {
    const Rect& b = c.box;
    p.newPath();
    roundedRectPath(p, b.left, b.top, b.width, b.height, 0);
    p.fill(kScrim);
    const std::string_view n = c.name;
    const double x = b.left + 60, w = b.width - 120;
    if (n == "movesOut_mc") {
        card(p, x, 400, w, 420);
        title(p, "Out of moves", 470, 46, kInk);
        label(p, "The train is not finished yet.", b.left + b.width / 2, 560, 26, kInkSoft, false);
        label(p, "Start this level again?", b.left + b.width / 2, 605, 26, kInkSoft, false);
    } else if (n == "purchase_mc") {
        card(p, x, 280, w, 470);
        hintBulb(p, b.left + b.width / 2, 355, false);
        title(p, "No hints left", 438, 46, kInk);
        label(p, "Tap to close", b.left + b.width / 2, 660, 28, kInkSoft, false);
    } else if (n == "minHearts_mc") {
        card(p, x - 10, 270, w + 20, 580);
        title(p, "A heart gate", 320, 46, kInk);
    } else if (n == "sure_mc") {
        card(p, x, 440, w, 310);
        const double cx = b.left + b.width / 2;
        label(p, "Reset all progress?", cx, 500, 40, kInk);
        label(p, "Every level and heart will be lost.", cx, 555, 24, kInkSoft, false);
    } else if (n == "noInternetConnection_mc") {
        card(p, x, 370, w, 560);
        const double cx = b.left + b.width / 2;
        noSignal(p, cx, 455);
        title(p, "No connection", 535, 46, kInk);
        label(p, "Check the internet and try again.", cx, 600, 24, kInkSoft, false);
    }
}

void drawText(Painter& p, const ClipView& c) {
    const Rect& b = c.box;
    const double cx = b.left + b.width / 2, cy = b.top + b.height / 2;
    std::string text(c.text);
    Color colour = kInk;
    if (c.parent == "score_mc") {
        // A level from outside the 54 comes with its own name: "Daily 14 Mar".
        const bool number = !text.empty() && text.find_first_not_of("0123456789") == text.npos;
        if (c.name != "level_txt") {
            text = "Moves: " + text;
        } else if (number) {
            text = "Level " + text;
        }
    } else if (c.name == "hearts_txt") {
        // The heart and the number as one group, centred under the title whatever the total.
        const double h = b.height * 0.6, heartWidth = h / 0.8, gap = 10;
        const double size = fittedSize(p, text, h, b.width * 0.5, true);
        const double width = heartWidth + gap + p.textWidth(text, font(size, true));
        const double left = cx - width / 2;
        heart(p, left + heartWidth / 2, cy, h, true);
        label(p, text, left + heartWidth + gap, cy, size, kCream, true, TextAlign::Left);
        return;
    } else if (c.parent == "purchase_mc") {
        text = "Hints left: " + text;
    } else {
        colour = kCream;
    }
    const double size = fittedSize(p, text, b.height * 0.55, b.width - 8, true);
    label(p, text, cx, cy, size, colour);
}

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

}  // namespace

void drawTutorial(Painter& p, const ClipView& c, int level) {
    // A hand drags the move the level teaches, over and over, under one line of advice; it
    // draws only a light path and a small hand, so the pieces stay in view.
    struct Lesson {
        std::string_view text;
        int from, to;  // cells
    };
    const Lesson lesson = level == 2    ? Lesson{"Tiles can go to any empty cell", 9, 7}
                          : level == 18 ? Lesson{"The drive turns backwards now!", 8, 2}
                                        : Lesson{"Drag the big gear into the gap", 5, 2};
    const Point from{geometry::cellX(lesson.from), geometry::cellY(lesson.from)};
    const Point to{geometry::cellX(lesson.to), geometry::cellY(lesson.to)};
    // Between the plaques and the board, and clear of the character on the right.
    const double cx = 240, cy = 214;
    const double s = fittedSize(p, lesson.text, 28, 360, true);
    const double w = p.textWidth(lesson.text, font(s, true)) + 48;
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

// The dusk over the room behind the story's cards.
constexpr Color kStoryDusk = kBlack.withAlpha(0.35);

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

// --- the story ------------------------------------------------------------------------------
// Mira, apprentice to her grandfather the clockmaker, climbs into his great tower clock to
// start it again, slips, and hangs from its winding rope; each level's gear train winds her up.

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

namespace gt::art {

Color veilBeyond(const Layer& layer, const ClipView& clip) {
    return detail::veilOf(layer.picture, layer.variant, clip);
}

}  // namespace gt::art
