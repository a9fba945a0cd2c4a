// The pictures of the ways to levels beyond the 54: the daily puzzle's button.
#include <algorithm>
#include <string>
#include <vector>

#include "art/palette.h"
#include "art/pictures.h"
#include "art/shapes.h"

namespace gt::art::detail {

using namespace palette;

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
    const double h = w * 1.05, x = cx - w / 2, y = cy - h / 2, band = h * 0.3;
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
    p.fillText(upper, cx, y + band * 0.58, font(band * 0.55, true), TextAlign::Centre, kCream);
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
    const std::string run = streak > 0 ? std::to_string(streak) + "-day streak" : "no streak yet";
    const double runX = left + heartH * 4.6;
    label(p, run, runX, rowY, fittedSize(p, run, h * 0.2, w / 2 - 26 - runX, false), kInkSoft,
          false, TextAlign::Left);
    p.restore();
}

}  // namespace gt::art::detail
