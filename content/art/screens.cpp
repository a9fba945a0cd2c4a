// Screens, panels and their parts. These are clean first versions in the workshop's palette:
// each says what it is for and shows its buttons, and the finished art replaces them later.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

#include "content/art/palette.h"
#include "content/art/pictures.h"
#include "content/art/shapes.h"
#include "content/layout/board_geometry.h"

namespace gt::art::detail {

using namespace palette;
using geometry::kStageHeight;
using geometry::kStageWidth;

namespace {

// The number in a name like "level12_mc"; 0 when there is none.
int numberIn(std::string_view name) {
    // Only the first run of digits counts, for from_chars stops at the first other character:
    // "level12_mc" gives 12.
    const std::size_t at = name.find_first_of("0123456789");
    if (at == std::string_view::npos) return 0;
    // from_chars leaves its target alone when the number does not fit an int, so this 0 is also
    // the answer on overflow.
    int n = 0;
    std::from_chars(name.data() + at, name.data() + name.size(), n);
    return n;
}

// The views returned point at string literals and stay valid. A button that is not listed gets an
// empty label.
std::string_view buttonLabel(const ClipView& c) {
    const std::string_view n = c.name;
    if (n == "continue_btn") return "Continue";
    if (n == "restartLevel_btn") return c.parent == "movesOut_mc" ? "Try again" : "Restart level";
    if (n == "levelSelect_btn") return "Choose a level";
    if (n == "mainMenu_btn") return "Main menu";
    if (n == "menu_btn") return "Levels";
    if (n == "back_btn") return "Back";
    if (n == "resetGame_btn") return "Reset progress";
    if (n == "yes_btn") return "Yes";
    if (n == "no_btn") return "No";
    if (n == "retryConnection_btn") return "Try again";
    if (n == "getGame_btn") return "Get the game";
    // Odd pages lead on and even ones start play: page1 gives "Next", page2 "Play". A name without
    // a number counts as 0, so "Play".
    if (n.starts_with("page")) return numberIn(n) % 2 == 1 ? "Next" : "Play";
    return "";
}

// A cream card with an edge of brass, on which the screens set their buttons.
void card(Painter& p, double x, double y, double w, double h) {
    // The shadow goes first so the card covers all but its edges; it is set in by 4 on each side
    // and moved down by 10.
    softShadow(p, x + 4, y + 10, w - 8, h, 28, 14, 0.5);
    p.newPath();
    roundedRectPath(p, x, y, w, h, 28);
    p.fill(Paint::linear(0, y, 0, y + h, {{0, kPanel}, {1, kPanelShade}}));
    p.stroke(kPanelEdge, 5);
    // Starts a fresh path, or the thin inner line would be stroked along the outer edge too.
    p.newPath();
    roundedRectPath(p, x + 9, y + 9, w - 18, h - 18, 21);
    p.stroke(kPanelEdge.withAlpha(0.55), 1.5);
}

// Centred on the stage, not on the clip's box, and fitted to the stage less 60 on each side.
void title(Painter& p, std::string_view text, double y, double size, Color c) {
    const double s = fittedSize(p, text, size, kStageWidth - 120, true);
    label(p, text, kStageWidth / 2, y, s, c);
}

// Everything is placed from cy, the middle of the name: the big gear 175 above it, the tagline 78
// below.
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
    // The move comes before the scale, so the distance between centres has to carry k itself: 0.8
    // * 120 = 96, which is about 83 right and 48 down at 30 degrees.
    p.translate(gx + k * 120 * std::cos(std::numbers::pi / 6),
                gy + k * 120 * std::sin(std::numbers::pi / 6));
    p.scale(k, k);
    // With the big gear at A = 0, 3A + B is 30, and four times 30 is 120, which is also 30 mod 45.
    // Moving the small gear round the big one needs a new turn here.
    p.rotate(30);
    drawGearShadow(p, kSmall);
    drawGear(p, kBlueFinish);
    drawGearLight(p, kBlueFinish);
    p.restore();
    const double s = fittedSize(p, "Geartrain", 96, 560, true);
    // Three passes from the widest to the narrowest: a dark outline 5 lower as shadow, a brass
    // outline, then the fill. In another order the broad strokes would bury the letters.
    p.strokeText("Geartrain", kStageWidth / 2, cy + 5, font(s, true), TextAlign::Centre,
                 kBlack.withAlpha(0.35), 14);
    p.strokeText("Geartrain", kStageWidth / 2, cy, font(s, true), TextAlign::Centre, kBrassDeep,
                 10);
    // The gradient runs half the fitted size above and below cy, so its bands stay on the letters
    // when the size changes.
    p.fillText("Geartrain", kStageWidth / 2, cy, font(s, true), TextAlign::Centre,
               Paint::linear(0, cy - s / 2, 0, cy + s / 2,
                             {{0, kBrassLight}, {0.55, kBrass}, {1, kBrassDark}}));
    label(p, "a clockwork puzzle", kStageWidth / 2, cy + 78, 30, kCream.withAlpha(0.85), false);
}

}  // namespace

void drawLabelButton(Painter& p, const ClipView& c) {
    p.save();
    // The pill is given a size but no position, so the origin is moved to the middle of the box
    // first: {100, 200, 240, 80} puts it at (220, 240).
    p.translate(c.box.left + c.box.width / 2, c.box.top + c.box.height / 2);
    const bool quiet = c.name == "no_btn" || c.name == "back_btn" || c.name == "mainMenu_btn";
    pillButton(p, c.box.width, c.box.height, buttonLabel(c), quiet);
    p.restore();
}

void drawToggle(Painter& p, const ClipView& c) {
    // Frame 1 on, frame 2 off: the word and the knob's side tell it, not only the colour.
    const bool on = c.frame == 1;
    const double w = c.box.width, h = c.box.height;
    p.save();
    p.translate(c.box.left + w / 2, c.box.top + h / 2);
    // The pill's own label is left empty because the word goes at the left, leaving the right end
    // to the switch.
    pillButton(p, w, h, "", false);
    const std::string_view what = c.name == "music_mc" ? "Music" : "Sound";
    label(p, what, -w / 2 + 40, -4, 34, kInk, true, TextAlign::Left);
    // The switch ends 30 short of the pill's right edge: with w = 400 it runs from 66 to 170. Its
    // middle is at -4, level with the word.
    const double sw = 104, sh = 50, sx = w / 2 - sw - 30, sy = -sh / 2 - 4;
    p.newPath();
    roundedRectPath(p, sx, sy, sw, sh, sh / 2);
    p.fill(on ? kGreenDark : kIronDark);
    p.stroke(kInk, 2);
    // The word takes the side the knob leaves free: on puts it at sx + 32 with the knob at sx +
    // 79, off at sx + 70 with the knob at sx + 25.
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
    const std::string number = std::to_string(numberIn(c.name));
    // A locked level returns here, so its plate shows the lock and no number.
    if (c.frame <= 1) {
        bevelPlate(p, x, y, w, w, 24, kIron, kIronLight, kIronDark);
        icon(p, Icon::Lock, 0, 0, w * 0.42, kIronDark);
        return;
    }
    bevelPlate(p, x, y, w, w, 24, kBrass, kBrassLight, kBrassDark);
    const bool done = c.frame >= 3;
    // The number moves up by a tenth of the plate when hearts have to fit below it.
    label(p, number, 0, done ? -w * 0.1 : 0, w * 0.36, kInk);
    if (!done) return;
    const int hearts = std::clamp(c.frame - 2, 1, 3);
    // Three hearts are always drawn and the last argument tells the earned ones: frame 4 gives 2,
    // so k = 0 and 1 are earned. On a plate of 100 they sit at -25, 0 and 25.
    for (int k = 0; k < 3; ++k) heart(p, (k - 1) * w * 0.25, w * 0.27, w * 0.2, k < hearts);
}

void drawPageDots(Painter& p, const ClipView& c) {
    // At least one page, so the division for the gap below never meets zero.
    const int pages = std::max(1, c.frames);
    // Dots stand 38 apart until the box is too narrow: five pages in a width of 160 close up to
    // 32.
    const double gap = std::min(38.0, c.box.width / pages);
    for (int k = 0; k < pages; ++k) {
        // Centres the row on the origin: four pages 38 apart fall at -57, -19, 19 and 57. Dividing
        // by 2.0 keeps the half step that integer division would lose.
        const double x = (k - (pages - 1) / 2.0) * gap;
        p.newPath();
        // Frames count from 1 and k from 0, hence the added one.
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
    // The clamp shows at least one heart as earned, even on a frame below 1.
    const int hearts = std::clamp(c.frame, 1, 3);
    const double h = c.box.height * 0.72, gap = c.box.width / 3.2;
    // The middle heart stands 14 higher than its neighbours, which makes a shallow arch.
    for (int k = 0; k < 3; ++k) heart(p, (k - 1) * gap, (k == 1 ? -8 : 6), h, k < hearts);
}

void drawBanner(Painter& p, const ClipView& c) {
    const double cx = c.box.left + c.box.width / 2, cy = c.box.top + c.box.height / 2;
    if (c.name == "min_mc") {
        // Frames 1 to 5: the heart gates after levels 10, 20, 30, 40 and 50.
        const int gate = std::clamp(c.frame, 1, 5);
        const std::string need = "Collect " + std::to_string(gate * 20) + " hearts";
        // Gate 1 asks for 20 hearts and opens levels 11 to 20. Gate 5 asks for 100 and opens 51 to
        // 54, where the minimum stops the range at the last level instead of 60.
        const std::string opens = "to open levels " + std::to_string(gate * 10 + 1) + " to " +
                                  std::to_string(std::min(54, gate * 10 + 10));
        heart(p, cx, cy - 70, 80, true);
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
    // The wall and the vignette go first because all else on the screen is painted over them. The
    // logo and the loading line are placed from the box's top, the cards and titles at fixed
    // heights.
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
    // What is left of isScreen's names comes here: options_mc, and subMenu_mc as the "Paused"
    // card.
    card(p, 60, 170, kStageWidth - 120, n == "options_mc" ? 700 : 660);
    title(p, n == "options_mc" ? "Options" : "Paused", 228, 46, kInk);
}

void drawPanel(Painter& p, const ClipView& c) {
    const Rect& b = c.box;
    p.newPath();
    roundedRectPath(p, b.left, b.top, b.width, b.height, 0);
    // The scrim fills the whole box before any card, so it dims what was drawn earlier but not the
    // card.
    p.fill(kScrim);
    const std::string_view n = c.name;
    // Cards keep 60 clear of the box on each side. Titles centre on the stage and the other lines
    // on the box, so they line up as long as the box is centred on the stage.
    const double x = b.left + 60, w = b.width - 120;
    if (n == "movesOut_mc") {
        card(p, x, 400, w, 420);
        title(p, "Out of moves", 470, 46, kInk);
        label(p, "The train is not finished yet.", b.left + b.width / 2, 560, 26, kInkSoft, false);
        label(p, "Start this level again?", b.left + b.width / 2, 605, 26, kInkSoft, false);
    } else if (n == "purchase_mc") {
        // The space between the title and the last line is for the "Hints left" count, which
        // drawText writes for a text inside purchase_mc.
        card(p, x, 340, w, 370);
        title(p, "No hints left", 410, 46, kInk);
        label(p, "Tap anywhere to go on", b.left + b.width / 2, 640, 26, kInkSoft, false);
    } else if (n == "minHearts_mc") {
        // Wider and taller than the other cards. Only the title is written here; the hearts needed
        // and the levels they open are drawBanner's, for min_mc.
        card(p, x - 10, 270, w + 20, 580);
        title(p, "A heart gate", 320, 46, kInk);
    } else if (n == "sure_mc") {
        card(p, x, 440, w, 310);
        const double cx = b.left + b.width / 2;
        label(p, "Reset all progress?", cx, 500, 40, kInk);
        label(p, "Every level and heart will be lost.", cx, 555, 24, kInkSoft, false);
    } else if (n == "noInternetConnection_mc") {
        card(p, x, 480, w, 440);
        title(p, "No connection", 550, 46, kInk);
        label(p, "The game needs the internet here.", b.left + b.width / 2, 615, 24, kInkSoft,
              false);
    }
}

void drawText(Painter& p, const ClipView& c) {
    const Rect& b = c.box;
    const double cx = b.left + b.width / 2, cy = b.top + b.height / 2;
    // A copy, because some branches put words in front of the clip's text.
    std::string text(c.text);
    Color colour = kInk;
    if (c.parent == "score_mc") {
        // Every text of the score screen other than level_txt counts as moves: "12" becomes "Level
        // 12" or "Moves: 12".
        text = (c.name == "level_txt" ? "Level " : "Moves: ") + text;
    } else if (c.name == "hearts_txt") {
        heart(p, cx - 70, cy, b.height * 0.6, true);
        // The number gets half the box's width, as the heart stands to its left, and starts 30
        // left of the middle.
        const double size = fittedSize(p, text, b.height * 0.6, b.width * 0.5, true);
        label(p, text, cx - 30, cy, size, kCream, true, TextAlign::Left);
        return;
    } else if (c.parent == "purchase_mc") {
        text = "Hints left: " + text;
    } else {
        // Texts outside the score and purchase cards are cream; those on the cards keep the ink
        // colour.
        colour = kCream;
    }
    // Measured after the words were added, so the longer line is the one that has to fit.
    const double size = fittedSize(p, text, b.height * 0.55, b.width - 8, true);
    label(p, text, cx, cy, size, colour);
}

void drawStory(Painter& p, const ClipView& c, int page) {
    const Rect& b = c.box;
    p.newPath();
    roundedRectPath(p, b.left, b.top, b.width, b.height, 0);
    p.fill(mix(kRoomBottom, kBlack, 0.35));
    card(p, 50, 120, kStageWidth - 100, 840);
    // Pages come in pairs: the opening, the finale's start and the ending.
    static constexpr std::string_view kChapters[] = {"The workshop", "The last machine", "The end"};
    const int chapter = std::clamp((page - 1) / 2, 0, 2);
    title(p, kChapters[chapter], 210, 50, kInk);
    const std::string pageLine = "Page " + std::to_string((page - 1) % 2 + 1) + " of 2";
    label(p, pageLine, kStageWidth / 2, 270, 26, kInkSoft, false);
    // The lines of the page stand in until the story's own pictures and text arrive.
    for (int k = 0; k < 7; ++k) {
        const double y = 360 + k * 62;
        // Uneven lengths, like a paragraph: 440, 410, 380, the same again, and a short last line
        // of 260. All start at the same left edge.
        const double w = (k == 6 ? 260 : 440) - (k % 3) * 30;
        p.newPath();
        roundedRectPath(p, kStageWidth / 2 - 220, y, w, 16, 8);
        p.fill(kPanelEdge.withAlpha(0.45));
    }
}

void drawTutorial(Painter& p, const ClipView& c) {
    // A hand shows a drag, over and over, with a line of advice; presses pass through it.
    struct Lesson {
        std::string_view text;
        // Both points are in stage coordinates, matching the full-stage extent lookOf gives this
        // picture.
        Point from, to;
    };
    const Lesson lesson = c.name == "hint02_mc"
                              ? Lesson{"A tile can go into any empty cell", {500, 700}, {140, 700}}
                          : c.name == "hint18_mc"
                              ? Lesson{"The drive turns the other way now", {140, 700}, {140, 860}}
                              : Lesson{"Drag a tile into the empty cell", {320, 520}, {320, 340}};
    // Between the plaques and the board, and clear of the character on the right.
    const double cx = 252, cy = 214;
    const double s = fittedSize(p, lesson.text, 26, 380, true);
    // Measured with the same font it is drawn in, plus 24 of padding at each end, so the strip
    // follows the length of the advice.
    const double w = p.textWidth(lesson.text, font(s, true)) + 48;
    p.newPath();
    roundedRectPath(p, cx - w / 2, cy - 22, w, 44, 22);
    p.fill(kBlack.withAlpha(0.6));
    p.stroke(kGlow.withAlpha(0.8), 2);
    p.fillText(lesson.text, cx, cy, font(s, true), TextAlign::Centre, kGlowEdge);

    if (c.name == "hint18_mc") {
        // Rings pulse out from the drive gear: look here, it turns the other way.
        for (int k = 0; k < 2; ++k) {
            // Each ring takes 60 frames and the second runs 30 behind or ahead, so one is always
            // under way: at frame 15 they are at 0.25 and 0.75, with radii 114 and 134.
            const double t = std::fmod((c.frame + k * 30) / 60.0, 1.0);
            p.newPath();
            circlePath(p, geometry::kDriveX, geometry::kDriveY, 104 + 40 * t);
            // As a ring grows it fades to nothing and thins from 9 to 2, so its jump back to the
            // start is not seen at its outer edge.
            p.stroke(kGlowEdge.withAlpha(0.9 * (1 - t)), 7 * (1 - t) + 2);
        }
        return;
    }
    // A touch travels from the tile to its cell along a dotted path, then lets go and fades.
    const double t = std::clamp((c.frame - 2) / std::max(1.0, c.frames * 0.6), 0.0, 1.0);
    // Eases both ends: a quarter of the time covers only about 0.16 of the way, and half the time
    // exactly half.
    const double e = t * t * (3 - 2 * t);
    const double hx = lesson.from.x + (lesson.to.x - lesson.from.x) * e;
    const double hy = lesson.from.y + (lesson.to.y - lesson.from.y) * e;
    const double dx = lesson.to.x - lesson.from.x, dy = lesson.to.y - lesson.from.y;
    // At least 1, so two equal points would give a zero direction rather than a division by zero.
    const double len = std::max(1.0, std::hypot(dx, dy));
    const double ux = dx / len, uy = dy / len;
    // The dots stop 30 short of the target, where the arrowhead's base lies: a drag of 180 gets
    // seven, the last at 132.
    for (double d = 0; d < len - 30; d += 22) {
        p.newPath();
        circlePath(p, lesson.from.x + ux * d, lesson.from.y + uy * d, 4.5);
        p.fill(kGlowEdge.withAlpha(0.85));
        p.stroke(kBlack.withAlpha(0.4), 1.5);
    }
    const double ax = lesson.to.x - ux * 18, ay = lesson.to.y - uy * 18;
    p.newPath();
    p.moveTo(lesson.to.x, lesson.to.y);
    // (-uy, ux) is the direction turned by a right angle. Each base corner lies 18 + 12 = 30
    // behind the tip and 16 to one side: for the upward drag to (320, 340) they are (336, 370) and
    // (304, 370).
    p.lineTo(ax - uy * 16 - ux * 12, ay + ux * 16 - uy * 12);
    p.lineTo(ax + uy * 16 - ux * 12, ay - ux * 16 - uy * 12);
    p.closePath();
    p.fill(kGlowEdge.withAlpha(0.9));
    p.stroke(kBlack.withAlpha(0.4), 2);
    // Once the touch has arrived it fades over the next 30% of the clip, but not below 0.2: of 100
    // frames, frame 77 gives 0.5 and from 86 on it stays at 0.2.
    const double fade =
        t >= 1 ? std::clamp(1 - (c.frame - 2 - c.frames * 0.6) / (c.frames * 0.3), 0.2, 1.0) : 1.0;
    p.save();
    // Set inside the save, after the path is drawn, so only the touch fades and the dots and arrow
    // stay.
    p.setOpacity(fade);
    p.newPath();
    circlePath(p, hx, hy, 30);
    p.fill(kWhite.withAlpha(0.25));
    p.stroke(kWhite.withAlpha(0.95), 5);
    p.newPath();
    circlePath(p, hx, hy, 11);
    p.fill(kWhite.withAlpha(0.9));
    p.restore();
}

void drawFade(Painter& p, const ClipView& c) {
    // Frames 2 to 6 lift the curtain off the new screen.
    const double alpha = std::clamp((7.0 - c.frame) / 5.0, 0.0, 1.0);
    p.newPath();
    roundedRectPath(p, 0, 0, kStageWidth, kStageHeight, 0);
    p.fill((c.name == "white_mc" ? kWhite : kBlack).withAlpha(alpha));
}

}  // namespace gt::art::detail
