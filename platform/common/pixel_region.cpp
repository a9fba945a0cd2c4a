/*
 * Sweeps down the boxes band by band: the sorted tops and bottoms cut the plane into bands, each
 * band's covering boxes become merged spans, and a band with the same spans as the one just above
 * extends its rectangles instead of adding new ones.
 */
#include "platform/common/pixel_region.h"

#include <algorithm>

namespace gt {

std::vector<PixelBox> unionOf(const std::vector<PixelBox>& boxes) {
    std::vector<int> edges;
    for (const PixelBox& b : boxes) {
        if (b.empty()) continue;
        edges.push_back(b.y);
        edges.push_back(b.bottom());
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    struct Span {
        int left, right;
        bool operator==(const Span&) const = default;
    };
    std::vector<PixelBox> out;
    std::vector<Span> last;  // the spans of the band that ends at lastBottom
    int lastBottom = 0;
    std::size_t lastFirst = 0;  // where that band's rectangles start in `out`
    std::vector<Span> spans;
    for (std::size_t k = 0; k + 1 < edges.size(); ++k) {
        const int top = edges[k], bottom = edges[k + 1];
        spans.clear();
        for (const PixelBox& b : boxes) {
            // Every top and bottom is an edge, so a box covers this band whole or not at all.
            if (!b.empty() && b.y <= top && b.bottom() >= bottom) spans.push_back({b.x, b.right()});
        }
        if (spans.empty()) continue;
        std::sort(spans.begin(), spans.end(),
                  [](const Span& a, const Span& b) { return a.left < b.left; });
        // Spans that overlap or touch are one.
        std::size_t n = 0;
        // Merges in place: n counts the spans kept and never passes the one being read. Sorted by
        // left, [0,5) [5,8) [9,12) become [0,8) [9,12).
        for (const Span& s : spans) {
            if (n > 0 && s.left <= spans[n - 1].right) {
                spans[n - 1].right = std::max(spans[n - 1].right, s.right);
            } else {
                spans[n++] = s;
            }
        }
        spans.resize(n);
        // Needs lastBottom, as a gap between bands with equal spans must stay a gap.
        if (!out.empty() && lastBottom == top && spans == last) {
            // The band goes on: its rectangles grow down.
            for (std::size_t r = lastFirst; r < out.size(); ++r) out[r].height = bottom - out[r].y;
        } else {
            lastFirst = out.size();
            for (const Span& s : spans)
                out.push_back({s.left, top, s.right - s.left, bottom - top});
            last = spans;
        }
        lastBottom = bottom;
    }
    return out;
}

}  // namespace gt
