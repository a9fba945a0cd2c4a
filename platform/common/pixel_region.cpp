#include "platform/common/pixel_region.h"

#include <algorithm>
#include <cmath>

namespace gt {
namespace {

struct Span {
    int left, right;
    bool operator==(const Span&) const = default;
};

// The boxes that cover a band as it is swept down, added when the band reaches their top and
// gone once it passes their bottom.
class Sweep {
  public:
    explicit Sweep(const std::vector<PixelBox>& boxes) {
        for (const PixelBox& b : boxes) {
            if (!b.empty()) sorted_.push_back(b);
        }
        const auto above = [](const PixelBox& a, const PixelBox& b) { return a.y < b.y; };
        // Round areas come as bands already in order, the bands of several of them on rows
        // not far apart: counted into place by their tops.
        if (std::is_sorted(sorted_.begin(), sorted_.end(), above)) return;
        const auto [low, high] = std::minmax_element(sorted_.begin(), sorted_.end(), above);
        const std::size_t rows = static_cast<std::size_t>(high->y) - low->y + 1;
        if (rows > 4 * sorted_.size() + 4096) {
            std::sort(sorted_.begin(), sorted_.end(), above);
            return;
        }
        const int top = low->y;
        std::vector<std::size_t> starts(rows + 1, 0);
        for (const PixelBox& b : sorted_) ++starts[static_cast<std::size_t>(b.y - top) + 1];
        for (std::size_t r = 1; r <= rows; ++r) starts[r] += starts[r - 1];
        std::vector<PixelBox> counted(sorted_.size());
        for (const PixelBox& b : sorted_)
            counted[starts[static_cast<std::size_t>(b.y - top)]++] = b;
        sorted_ = std::move(counted);
    }
    const std::vector<PixelBox>& boxes() const { return sorted_; }
    // The spans of the band [top, bottom), which lies between two edges and below the last
    // band asked for: merged where they overlap or touch.
    const std::vector<Span>& spansOf(int top, int bottom) {
        std::erase_if(active_, [&](const PixelBox& b) { return b.bottom() <= top; });
        while (next_ < sorted_.size() && sorted_[next_].y <= top) {
            if (sorted_[next_].bottom() > top) active_.push_back(sorted_[next_]);
            ++next_;
        }
        spans_.clear();
        for (const PixelBox& b : active_) {
            if (b.y <= top && b.bottom() >= bottom) spans_.push_back({b.x, b.right()});
        }
        std::sort(spans_.begin(), spans_.end(),
                  [](const Span& a, const Span& b) { return a.left < b.left; });
        std::size_t n = 0;
        for (const Span& s : spans_) {
            if (n > 0 && s.left <= spans_[n - 1].right) {
                spans_[n - 1].right = std::max(spans_[n - 1].right, s.right);
            } else {
                spans_[n++] = s;
            }
        }
        spans_.resize(n);
        return spans_;
    }

  private:
    std::vector<PixelBox> sorted_;
    std::vector<PixelBox> active_;
    std::size_t next_ = 0;
    std::vector<Span> spans_;
};

std::vector<PixelBox> banded(const std::vector<PixelBox>& boxes,
                             const std::vector<PixelBox>& holes) {
    Sweep in(boxes), out(holes);
    std::vector<int> edges;
    for (const Sweep* s : {&in, &out}) {
        for (const PixelBox& b : s->boxes()) {
            edges.push_back(b.y);
            edges.push_back(b.bottom());
        }
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    std::vector<PixelBox> region;
    std::vector<Span> last;  // the spans of the band that ends at lastBottom
    int lastBottom = 0;
    std::size_t lastFirst = 0;  // where that band's rectangles start in `region`
    std::vector<Span> spans;
    for (std::size_t k = 0; k + 1 < edges.size(); ++k) {
        const int top = edges[k], bottom = edges[k + 1];
        const std::vector<Span>& kept = in.spansOf(top, bottom);
        const std::vector<Span>& cut = out.spansOf(top, bottom);
        spans.clear();
        std::size_t c = 0;
        for (Span s : kept) {
            while (c < cut.size() && cut[c].right <= s.left) ++c;
            for (std::size_t j = c; j < cut.size() && cut[j].left < s.right; ++j) {
                if (cut[j].left > s.left) spans.push_back({s.left, cut[j].left});
                s.left = std::max(s.left, cut[j].right);
            }
            if (s.left < s.right) spans.push_back(s);
        }
        if (spans.empty()) continue;
        if (!region.empty() && lastBottom == top && spans == last) {
            // The band goes on: its rectangles grow down.
            for (std::size_t r = lastFirst; r < region.size(); ++r) {
                region[r].height = bottom - region[r].y;
            }
        } else {
            lastFirst = region.size();
            for (const Span& s : spans) {
                region.push_back({s.left, top, s.right - s.left, bottom - top});
            }
            last = spans;
        }
        lastBottom = bottom;
    }
    return region;
}

int whole(double v) {
    return static_cast<int>(std::clamp(v, -1e6, 1e6));
}

// The first row of the band a row is in.
int bandOf(int row) {
    return row >= 0 ? row / kRoundBand * kRoundBand
                    : -((-row + kRoundBand - 1) / kRoundBand) * kRoundBand;
}

// The pixels of the band [top, bottom) whose centres lie closer than `radius` to (x, y) in every
// one of its rows: [left, right), or false for none.
bool withinAll(int top, int bottom, double x, double y, double radius, int& left, int& right) {
    if (!(radius > 0)) return false;
    // Every row's centre strictly within: |row + 0.5 - y| < radius.
    if (top < whole(std::floor(y - radius - 0.5)) + 1 ||
        bottom - 1 > whole(std::ceil(y + radius - 0.5)) - 1) {
        return false;
    }
    // The band's narrowest row is the one farthest from the centre; it fits inside the others.
    const double dy = std::max(std::abs(top + 0.5 - y), std::abs(bottom - 0.5 - y));
    const double reach2 = radius * radius - dy * dy;
    if (reach2 <= 0) return false;
    // A hair less, so that a centre on the circle itself never counts as within.
    const double reach = std::sqrt(reach2) * (1 - 1e-12) - 1e-9;
    left = whole(std::floor(x - reach - 0.5)) + 1;
    right = whole(std::ceil(x + reach - 0.5));
    return right > left;
}

}  // namespace

std::vector<PixelBox> unionOf(const std::vector<PixelBox>& boxes) {
    return banded(boxes, {});
}

std::vector<PixelBox> without(const std::vector<PixelBox>& boxes,
                              const std::vector<PixelBox>& holes) {
    return banded(boxes, holes);
}

void addDiscOver(std::vector<PixelBox>& out, double x, double y, double radius,
                 const PixelBox& clip, double holeX, double holeY, double holeRadius) {
    if (!(radius >= 0) || clip.empty()) return;
    // The rows whose centres lie within the radius: |row + 0.5 - y| <= radius.
    const int first = std::max(clip.y, whole(std::ceil(y - radius - 0.5)));
    const int last = std::min(clip.bottom() - 1, whole(std::floor(y + radius - 0.5)));
    for (int top = first; top <= last;) {
        const int bottom = std::min(last + 1, bandOf(top) + kRoundBand);
        // The band's widest row is the one nearest the centre; the others fit inside it.
        const int nearest = std::clamp(whole(std::round(y - 0.5)), top, bottom - 1);
        const double dy = nearest + 0.5 - y;
        const double reach = std::sqrt(std::max(0.0, radius * radius - dy * dy));
        const int left = std::max(clip.x, whole(std::ceil(x - reach - 0.5)));
        const int right = std::min(clip.right(), whole(std::floor(x + reach - 0.5)) + 1);
        int holeLeft = 0, holeRight = 0;
        if (!withinAll(top, bottom, holeX, holeY, holeRadius, holeLeft, holeRight)) {
            holeLeft = holeRight = right;
        }
        holeLeft = std::clamp(holeLeft, left, right);
        holeRight = std::clamp(holeRight, holeLeft, right);
        if (holeLeft > left) out.push_back({left, top, holeLeft - left, bottom - top});
        if (right > holeRight) out.push_back({holeRight, top, right - holeRight, bottom - top});
        top = bottom;
    }
}

void addDiscWithin(std::vector<PixelBox>& out, double x, double y, double radius) {
    if (!(radius > 0)) return;
    // The rows whose centres lie strictly within: |row + 0.5 - y| < radius.
    const int first = whole(std::floor(y - radius - 0.5)) + 1;
    const int last = whole(std::ceil(y + radius - 0.5)) - 1;
    for (int top = first; top <= last;) {
        const int bottom = std::min(last + 1, bandOf(top) + kRoundBand);
        int left = 0, right = 0;
        if (withinAll(top, bottom, x, y, radius, left, right)) {
            out.push_back({left, top, right - left, bottom - top});
        }
        top = bottom;
    }
}

}  // namespace gt
