// Lines that explain: why the first loss was lost or the first jam stopped the train, over the
// board; and on the score screen, the par and what three hearts take.
#include <algorithm>
#include <string_view>

#include "art/palette.h"
#include "art/pictures.h"
#include "art/shapes.h"

namespace gt::art::detail {

using namespace palette;

// A dark brass-edged plate like the save notice's: the text's first line is what happened,
// bold, the rest why, in running text. At a phone's width a stage unit is about 0.6 CSS px,
// so the why keeps a size of at least 20 units.
void drawLesson(Painter& p, const ClipView& c) {
    const Rect& b = c.box;
    const std::string_view text = c.text;
    const std::size_t cut = text.find('\n');
    const std::string_view head = text.substr(0, cut);
    const std::string_view why = cut == std::string_view::npos ? "" : text.substr(cut + 1);
    softShadow(p, b.left + 4, b.top + 8, b.width - 8, b.height - 4, 22, 8, 0.45);
    p.newPath();
    roundedRectPath(p, b.left, b.top, b.width, b.height, 22);
    p.fill(kInk.withAlpha(0.94));
    p.stroke(kBrass, 3);
    const double cx = b.left + b.width / 2, inner = b.width - 36;
    label(p, head, cx, b.top + 40, fittedSize(p, head, 36, inner, true), kGlow);
    // The why on up to two lines, broken at the space nearest its middle.
    std::string_view one = why, two;
    if (fittedSize(p, why, 26, inner, false) < 26) {
        const std::size_t mid = why.size() / 2;
        std::size_t at = why.rfind(' ', mid);
        const std::size_t after = why.find(' ', mid);
        if (at == std::string_view::npos ||
            (after != std::string_view::npos && after - mid < mid - at))
            at = after;
        if (at != std::string_view::npos) {
            one = why.substr(0, at);
            two = why.substr(at + 1);
        }
    }
    const double size =
        std::min(fittedSize(p, one, 26, inner, false), fittedSize(p, two, 26, inner, false));
    const double y = two.empty() ? b.top + 98 : b.top + 84;
    label(p, one, cx, y, size, kCream, false);
    if (!two.empty()) label(p, two, cx, y + 34, size, kCream, false);
}

void drawScoreNote(Painter& p, const ClipView& c) {
    const Rect& b = c.box;
    const double size = fittedSize(p, c.text, 28, b.width - 8, false);
    label(p, c.text, b.left + b.width / 2, b.top + b.height / 2, size, kInkSoft, false);
}

}  // namespace gt::art::detail
