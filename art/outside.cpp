// The pictures of the ways to levels beyond the 54: the daily puzzle's button and the level
// editor.
#include <algorithm>
#include <string>
#include <vector>

#include "art/gear_shape.h"
#include "art/palette.h"
#include "art/pictures.h"
#include "art/shapes.h"
#include "content/layout/board_geometry.h"
#include "content/layout/editor_layout.h"
#include "core/levels/shared_level.h"

namespace gt::art::detail {

using namespace palette;

using gt::PieceLook;

namespace {

std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (true) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) return lines;
        text.remove_prefix(end + 1);
    }
}

std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    while (!line.empty()) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        line.remove_prefix(start);
        const std::size_t end = std::min(line.find(' '), line.size());
        words.push_back(line.substr(0, end));
        line.remove_prefix(end);
    }
    return words;
}

int numberOf(std::string_view s) {
    int n = 0;
    for (char ch : s) {
        if (ch < '0' || ch > '9') return 0;
        n = n * 10 + (ch - '0');
    }
    return n;
}

// A leaf of a wall calendar: its month on a red band, the day large below, two rings on top.
void calendarLeaf(Painter& p, double cx, double cy, double w, std::string_view day,
                  std::string_view month) {
    // The band is deep enough for the month's capitals to read on a phone.
    const double h = w * 1.05, x = cx - w / 2, y = cy - h / 2, band = h * 0.4;
    softShadow(p, x + 2, y + 4, w - 2, h, 8, 4, 0.35);
    p.newPath();
    roundedRectPath(p, x, y, w, h, 8);
    p.fill(Paint::linear(0, y, 0, y + h, {{0, kCream}, {1, kPanelShade}}));
    p.stroke(kInk, 2);
    p.save();
    p.newPath();
    roundedRectPath(p, x, y, w, h, 8);
    p.clip();
    p.newPath();
    roundedRectPath(p, x - 2, y - 2, w + 4, band + 2, 0);
    p.fill(Paint::linear(0, y, 0, y + band, {{0, kRedLight}, {0.35, kRed}, {1, kRedDark}}));
    p.restore();
    for (double rx : {x + w * 0.28, x + w * 0.72}) {
        p.newPath();
        p.moveTo(rx, y - 6);
        p.lineTo(rx, y + 8);
        p.stroke(kSteelDark, 5);
        p.stroke(kSteel, 2.5);
    }
    std::string upper(month);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char ch) {
        return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 32) : ch;
    });
    p.fillText(upper, cx, y + band * 0.55,
               font(fittedSize(p, upper, band * 0.7, w - 8, true), true), TextAlign::Centre,
               kCream);
    const double size = fittedSize(p, day, (h - band) * 0.62, w - 10, true);
    p.fillText(day, cx, y + band + (h - band) * 0.5, font(size, true), TextAlign::Centre, kInk);
}

}  // namespace

void drawDailyButton(Painter& p, const ClipView& c) {
    const std::vector<std::string_view> lines = linesOf(c.text);
    const std::vector<std::string_view> date = wordsOf(lines[0]);  // "Fri 14 Mar"
    const int streak = lines.size() > 1 ? numberOf(lines[1]) : 0;
    const int hearts = std::clamp(lines.size() > 2 ? numberOf(lines[2]) : 0, 0, 3);
    const double w = c.box.width, h = c.box.height;
    p.save();
    p.translate(c.box.left + w / 2, c.box.top + h / 2);
    pillButton(p, w, h, "", false);
    const double midY = -4;  // the pill's face sits a little above its box's middle
    const double leaf = h * 0.56, leafX = -w / 2 + 30 + leaf / 2;
    calendarLeaf(p, leafX, midY, leaf, date.size() > 1 ? date[1] : "",
                 date.size() > 2 ? date[2] : "");

    const double left = leafX + leaf / 2 + 16, room = w / 2 - 26 - left;
    const std::string title = "Daily puzzle";
    label(p, title, left, midY - h * 0.14, fittedSize(p, title, h * 0.3, room, true), kInk, true,
          TextAlign::Left);
    // Today's hearts, then the streak: what the player comes back for.
    const double heartH = h * 0.15, rowY = midY + h * 0.2;
    for (int k = 0; k < 3; ++k)
        heart(p, left + heartH * 0.65 + k * heartH * 1.45, rowY, heartH, k < hearts);
    // Without a date ("-") the second line says why, in place of a streak.
    const bool dated = date.size() == 3;
    const std::string run = !dated       ? std::string(lines.size() > 1 ? lines[1] : "")
                            : streak > 0 ? std::to_string(streak) + "-day streak"
                                         : "no streak yet";
    const double runX = left + heartH * 4.6;
    label(p, run, runX, rowY, fittedSize(p, run, h * 0.2, w / 2 - 26 - runX, false), kInkSoft,
          false, TextAlign::Left);
    p.restore();
}

namespace {

// A gear as it stands on a tile: its shadow, itself, and the light or lock over it.
void gearAt(Painter& p, double x, double y, int size, int finish) {
    p.save();
    p.translate(x, y);
    drawGearShadow(p, size);
    drawGear(p, finish);
    if (finish == kRedFinish) {
        drawFixedLock(p);
    } else {
        drawGearLight(p, finish);
    }
    p.restore();
}

// A tile of the look with its gears at rest, as the board shows it, `scale` of its size there.
void lookTile(Painter& p, PieceLook look, double scale) {
    if (look == PieceLook::Empty) return;
    p.save();
    p.scale(scale, scale);
    if (look == PieceLook::Yellow || look == PieceLook::Red) {
        drawTile(p, look == PieceLook::Red ? kFixedTile : BIG);
        gearAt(p, 0, 0, kBig, look == PieceLook::Red ? kRedFinish : kBrassFinish);
    } else {
        const int kind = static_cast<int>(look);  // DL..RL share their numbers with the kinds
        drawTile(p, kind);
        for (Edge e : {Edge::Up, Edge::Down, Edge::Left, Edge::Right}) {
            if (gearOn(kind, e) == Gear::None) continue;
            const Point at = geometry::smallGearSpot(e);
            gearAt(p, at.x, at.y, kSmall, kBlueFinish);
        }
    }
    p.restore();
}

PieceLook lookOfFrame(int frame) {
    return frame >= 2 && frame <= kLooks ? static_cast<PieceLook>(frame - 1) : PieceLook::Empty;
}

std::string_view trayLabel(PieceLook look) {
    switch (look) {
        case PieceLook::Yellow:
            return "BIG";
        case PieceLook::Red:
            return "FIXED";
        default:
            break;
    }
    static constexpr std::string_view kLabels[] = {"", "DL", "DR", "UL", "UR", "UD", "RL"};
    return kLabels[static_cast<int>(look)];
}

}  // namespace

void drawEditorScreen(Painter& p, const ClipView& c) {
    using geometry::kStageWidth;
    const double top = c.box.top;
    drawWall(p, top);
    // The game's board, made smaller to leave room for the tray: its cells fall on the slots.
    p.save();
    const double k = editor::kSlotScale;
    p.translate(editor::slotX(1) - k * geometry::cellX(1),
                editor::slotY(1) - k * geometry::cellY(1));
    p.scale(k, k);
    drawBoardFrame(p);
    p.restore();
    // The tray: a shelf of walnut under every piece the game has.
    const double tx = 40, ty = 700, tw = kStageWidth - 80, th = 262;
    softShadow(p, tx + 4, ty + 8, tw - 8, th, 22, 12, 0.45);
    bevelPlate(p, tx, ty, tw, th, 22, kFrame, kFrameLight, kFrameDark);
    p.newPath();
    roundedRectPath(p, tx + 8, ty + 8, tw - 16, th - 16, 16);
    p.fill(Paint::linear(0, ty, 0, ty + th, {{0, mix(kFrameDark, kBlack, 0.35)}, {1, kFrameDark}}));
    p.stroke(kBrassDark, 2);
    vignette(p, top);
    const std::string_view title = "Level editor";
    label(p, title, kStageWidth / 2, 28, fittedSize(p, title, 48, kStageWidth - 120, true), kCream);
}

void drawEditorSlot(Painter& p, int frame) {
    const double k = editor::kSlotScale;
    p.save();
    p.scale(k, k);
    drawCell(p, frame == editor::kSlotLit ? 2 : 1);
    p.restore();
    lookTile(p, lookOfFrame(frame), k);
}

void drawEditorOutput(Painter& p) {
    const double k = editor::kSlotScale;
    p.save();
    p.scale(k, k);
    // Its word as large on the stage as the board's own, though the slot is drawn smaller.
    drawOutputMachine(p, kOutWordSize / k);
    p.translate(geometry::kOutputX - geometry::cellX(3), geometry::kOutputY - geometry::cellY(3));
    drawGearShadow(p, kSmall);
    drawGear(p, kGreenFinish);
    drawOutputBadge(p, false);
    p.restore();
}

void drawEditorDrive(Painter& p, int frame) {
    const double k = editor::kSlotScale;
    p.save();
    p.scale(k, k);
    drawGearShadow(p, kBig);
    drawGear(p, kCopperFinish);
    drawGearLight(p, kCopperFinish);
    drawArrows(p, frame);
    p.restore();
    // It is the switch: it says what a tap on it does.
    label(p, "tap to reverse", 0, editor::kSlot / 2 + 15, 20, kCream.withAlpha(0.85), false);
}

void drawEditorTray(Painter& p, const ClipView& c) {
    const PieceLook look = static_cast<PieceLook>(std::clamp(numberOf(c.name.substr(4, 1)), 1, 8));
    const bool spent = c.frame == 2;
    const double w = c.box.width;
    p.save();
    if (spent) p.setOpacity(0.35);
    lookTile(p, look, editor::kTrayScale);
    p.restore();
    const std::string_view name = trayLabel(look);
    label(p, name, 0, w / 2 + 3, 18, kBrassLight, true);
    // How many more the game has: a badge on the corner, as the hints have.
    const double r = 17, bx = w / 2 - 8, by = -w / 2 + 8;
    discShadow(p, bx + 1, by + 3, r, 3, 0.5);
    p.newPath();
    circlePath(p, bx, by, r);
    p.fill(spent ? Paint(kIron)
                 : Paint::linear(bx - r, by - r, bx + r, by + r,
                                 {{0, kRedLight}, {0.4, kRed}, {1, kRedDark}}));
    p.stroke(kCream, 2);
    label(p, c.text, bx, by, 20, kWhite);
}

void drawEditorHeld(Painter& p, int frame) {
    // Lifted: a deeper shadow under it than a tile lying on the board has.
    p.save();
    p.translate(4, 10);
    p.setOpacity(0.5);
    softShadow(p, -editor::kSlot / 2 + 6, -editor::kSlot / 2 + 6, editor::kSlot - 12,
               editor::kSlot - 12, 14, 10, 0.6);
    p.restore();
    lookTile(p, lookOfFrame(frame), editor::kSlotScale * 1.06);
}

void drawEditorVerdict(Painter& p, const ClipView& c) {
    const Rect& b = c.box;
    softShadow(p, b.left + 4, b.top + 8, b.width - 8, b.height, 20, 10, 0.45);
    p.newPath();
    roundedRectPath(p, b.left, b.top, b.width, b.height, 20);
    p.fill(Paint::linear(0, b.top, 0, b.bottom(), {{0, kPanel}, {1, kPanelShade}}));
    p.stroke(kPanelEdge, 4);
    const std::vector<std::string_view> given = linesOf(c.text);
    const double x = b.left + 22, room = b.width - 44;
    // A line too long for the box at a size a phone can read goes on in a second row.
    constexpr double kLeast = 20;
    std::vector<std::string_view> lines;
    for (std::size_t i = 0; i < given.size(); ++i) {
        std::string_view line = given[i];
        const bool code = line.starts_with("Code ");
        while (i > 0 && p.textWidth(line, font(kLeast, code)) > room) {
            // At the last space that fits, or better at the last clause's end that does.
            std::size_t cut = std::string_view::npos, clause = std::string_view::npos;
            for (std::size_t at = line.find(' '); at != std::string_view::npos;
                 at = line.find(' ', at + 1)) {
                if (p.textWidth(line.substr(0, at), font(kLeast, code)) > room) break;
                cut = at;
                if (at > 0 && (line[at - 1] == ';' || line[at - 1] == ',')) clause = at;
            }
            if (clause != std::string_view::npos) cut = clause;
            if (cut == std::string_view::npos || cut == 0) break;
            lines.push_back(line.substr(0, cut));
            line.remove_prefix(cut + 1);
        }
        lines.push_back(line);
    }
    // Four rows below the first fit the box only a little closer together.
    const double rowStep = lines.size() > 4 ? 27 : 32;
    // What the solver says stands out: green for a level, the heart's red for anything else.
    const bool level = c.frame == 2;
    double y = b.top + 36;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (i == 0) {
            p.newPath();
            circlePath(p, x + 11, y, 11);
            p.fill(level ? kGreenDark : kHeartDark);
            label(p, line, x + 32, y, fittedSize(p, line, 30, room - 32, true),
                  level ? kGreenDark : kHeartDark, true, TextAlign::Left);
            y += rowStep + 8;
        } else {
            const bool code = line.starts_with("Code ");
            label(p, line, x, y, fittedSize(p, line, code ? 24 : 21, room, code),
                  code ? kInk : kInkSoft, code, TextAlign::Left);
            y += rowStep;
        }
    }
}

void drawEditorButton(Painter& p, const ClipView& c) {
    p.save();
    p.translate(c.box.left + c.box.width / 2, c.box.top + c.box.height / 2);
    // Frame 2: the board is no level yet, and the button waits for one.
    if (c.frame == 2) p.setOpacity(0.4);
    pillButton(p, c.box.width, c.box.height, c.name == "try_btn" ? "Try it" : "Share", false);
    p.restore();
}

void drawEditorEntry(Painter& p, const ClipView& c) {
    const double r = std::min(c.box.width, c.box.height) / 2 - 3;
    discShadow(p, 2, 5, r, 5, 0.5);
    brassDisc(p, 0, 0, r);
    // A pencil over a gear: making levels.
    p.save();
    p.scale(r / 90, r / 90);
    p.setOpacity(0.8);
    drawGear(p, kBrassFinish);
    p.restore();
    p.save();
    p.rotate(-45);
    const double L = r * 1.25, w = r * 0.34;
    p.newPath();
    roundedRectPath(p, -L / 2, -w / 2, L * 0.78, w, 3);
    p.fill(Paint::linear(0, -w / 2, 0, w / 2, {{0, kRedLight}, {0.5, kRed}, {1, kRedDark}}));
    p.stroke(kInk, 2);
    p.newPath();
    p.moveTo(L * 0.28, -w / 2);
    p.lineTo(L / 2 + 4, 0);
    p.lineTo(L * 0.28, w / 2);
    p.closePath();
    p.fill(kPanel);
    p.stroke(kInk, 2);
    p.newPath();
    circlePath(p, L / 2 + 1, 0, 2.5);
    p.fill(kInk);
    p.restore();
    label(p, "Editor", 0, r + 16, 20, kInkSoft, true);
}

}  // namespace gt::art::detail
