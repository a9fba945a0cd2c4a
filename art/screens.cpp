// Screens, panels and their parts in the workshop's palette: the cards, their buttons and
// toggles, the level select's buttons and dots, the score screen's hearts and banners, texts.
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
using geometry::kStageWidth;

namespace {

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
    if (n == "share_btn") return c.frame == 2 ? "Copied" : "Share";
    if (n == "resetGame_btn") return "Reset progress";
    if (n == "yes_btn") return "Yes";
    if (n == "no_btn") return "No";
    if (n == "retryConnection_btn") {
        return c.parentFrame == timeline::kOverlayChecking ? "Checking\u2026" : "Try again";
    }
    if (n == "getGame_btn") return "Get the game";
    if (n.starts_with("page")) {
        const int page = numberIn(n);
        return page % 2 == 1 ? "Next \u203A" : page == 6 ? "Done \u203A" : "Play \u203A";
    }
    return "";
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
// Struck through while offline; while a check runs, the waves alone, waiting for an answer.
void noSignal(Painter& p, double cx, double cy, bool struck) {
    for (int k = 1; k <= 3; ++k) {
        p.newPath();
        p.arc(cx, cy + 30, 18.0 * k, 225, 315);
        p.stroke(kIron, 8, LineCap::Round);
    }
    p.newPath();
    circlePath(p, cx, cy + 30, 7);
    p.fill(kIron);
    if (!struck) return;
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
        const bool checking = c.frame == timeline::kOverlayChecking;
        noSignal(p, cx, 455, !checking);
        title(p, "No connection", 535, 46, kInk);
        label(p, checking ? "Looking for the internet\u2026" : "Check the internet and try again.",
              cx, 600, 24, kInkSoft, false);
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

}  // namespace gt::art::detail
