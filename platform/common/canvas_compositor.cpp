/*
 * Splits each frame's paints between a still canvas and one laid over it, and on each clears and
 * redraws only the boxes that changed. A frame is first sorted by matching paint signatures with
 * the last frame's; from that sorting follow the still canvas's changes and the place of the
 * canvas over, and one routine then draws both. The lists kept in the members are what the next
 * frame is compared with, so sorting has to come first and handing the lists on last.
 */
#include "platform/common/canvas_compositor.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "platform/common/pixel_region.h"

namespace gt {
namespace {

bool meets(const PixelBox& box, const std::vector<PixelBox>& boxes) {
    return std::any_of(boxes.begin(), boxes.end(),
                       [&](const PixelBox& b) { return !b.intersection(box).empty(); });
}

PixelBox boundsOf(const std::vector<PixelBox>& boxes) {
    PixelBox out;
    for (const PixelBox& b : boxes) {
        if (b.empty()) continue;
        // The first box that isn't empty starts the bounds; joining it with the empty default
        // would stretch them to the origin.
        if (out.empty()) {
            out = b;
            continue;
        }
        const int l = std::min(out.x, b.x), t = std::min(out.y, b.y);
        const int r = std::max(out.right(), b.right()), bt = std::max(out.bottom(), b.bottom());
        out = {l, t, r - l, bt - t};
    }
    return out;
}

long long areaOf(const PixelBox& b) {
    // Widened before multiplying: callers scale areas by up to 5, and 30000 x 20000 x 5 is already
    // beyond a 32-bit int.
    return b.empty() ? 0 : static_cast<long long>(b.width) * b.height;
}

std::vector<PixelBox> within(const std::vector<PixelBox>& boxes, const PixelBox& area) {
    std::vector<PixelBox> out;
    for (const PixelBox& b : boxes) {
        const PixelBox in = b.intersection(area);
        if (!in.empty()) out.push_back(in);
    }
    return unionOf(out);
}

}  // namespace

std::vector<bool> CanvasCompositor::sortPaints(const FrameList& frame) {
    // Each paint is the one of the last frame with its signature, if there was one: unchanged.
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> before;
    // Indices go in from last to first, so back() is the lowest one not yet taken: paints sharing
    // a signature are matched in stacking order, each at most once.
    for (std::size_t k = last_.size(); k-- > 0;) before[last_[k].signature].push_back(k);
    const bool anew = invalid_ || frame.whole;
    std::vector<bool> over(frame.paints.size(), false);
    std::vector<PixelBox> overBoxes;
    now_.clear();
    stillNow_.clear();
    for (std::size_t i = 0; i < frame.paints.size(); ++i) {
        const FramePaint& p = frame.paints[i];
        Held h{p.signature, p.box, 0, -1};
        if (const auto it = before.find(p.signature); it != before.end() && !it->second.empty()) {
            const Held& was = last_[it->second.back()];
            it->second.pop_back();
            h.age = was.age + 1;
            h.overFor = was.overFor;
        }
        bool still = true;
        if (flat_) {
            still = true;
        } else if (meets(p.box, overBoxes)) {
            still = false;  // it lies over something that changes: the canvas over keeps the order
        } else if (anew) {
            still = true;  // everything is drawn again anyway; what moves leaves next frame
        } else if (h.age == 0) {
            still = false;
        } else if (h.overFor >= 0) {
            // Both counts must be reached, since a paint lifted only for lying over something may
            // already have a high age. One that appears at frame 0 has age 15 at frame 15 but
            // carries an overFor of 14, so it goes down at frame 16.
            still = h.age >= kSettleFrames && h.overFor >= kSettleFrames;
        }
        h.overFor = still ? -1 : h.overFor + 1;
        over[i] = !still;
        if (still) {
            stillNow_.push_back(h);
        } else {
            // Tested only against the paints that follow, which lie above; those below may stay on
            // the still canvas.
            overBoxes.push_back(p.box);
        }
        now_.push_back(h);
    }
    return over;
}

std::vector<PixelBox> CanvasCompositor::stillChanges(const PixelBox& stage) const {
    if (invalid_) return {stage};
    // As the lister finds what changed: paints of equal signature are matched, and what is left
    // over on either side came or went.
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> shown;
    for (std::size_t k = stillShown_.size(); k-- > 0;) {
        shown[stillShown_[k].signature].push_back(k);
    }
    std::vector<bool> matched(stillShown_.size(), false);
    std::vector<PixelBox> changed;
    std::size_t lastMatch = 0;
    for (const Held& h : stillNow_) {
        const auto it = shown.find(h.signature);
        if (it == shown.end() || it->second.empty()) {
            // New in the frame, or come down from the canvas over.
            changed.push_back(h.box);
            continue;
        }
        const std::size_t k = it->second.back();
        it->second.pop_back();
        matched[k] = true;
        // Paints that swapped places in the stacking show differently where they overlap.
        if (k < lastMatch) return {stage};
        lastMatch = k;
    }
    for (std::size_t k = 0; k < stillShown_.size(); ++k) {
        // This includes paints lifted to the canvas over, whose old pixels would otherwise remain
        // underneath.
        if (!matched[k]) changed.push_back(stillShown_[k].box);
    }
    // Most of it changed (a new scale, a screen coming in): drawn whole, through one box.
    std::vector<PixelBox> out = within(changed, stage);
    // Past three fifths of the stage: on 1000 x 500, bounds of 310000 pixels give 1550000 against
    // 1500000. The bounds are measured, not the boxes, so two small changes in opposite corners
    // count as whole.
    if (areaOf(boundsOf(out)) * 5 > areaOf(stage) * 3) return {stage};
    return out;
}

bool CanvasCompositor::placeOver(const std::vector<PixelBox>& boxes, const PixelBox& stage,
                                 bool lost) {
    const PixelBox needed = boundsOf(within(boxes, stage));
    if (needed.empty()) {
        if (!span_.empty() || lost) over_.span({});
        span_ = {};
        return false;
    }
    // Grown when what changes goes beyond it, shrunk when it holds far less than it covers.
    if (!lost && span_.contains(needed) && areaOf(needed) * 4 >= areaOf(span_)) return false;
    // A stage 1280 wide gives 40 pixels on each side, so 200 x 100 becomes 280 x 180 before it is
    // cut to the stage.
    const int m = std::max(2, stage.width / kSpanMargin);
    const PixelBox grown{needed.x - m, needed.y - m, needed.width + 2 * m, needed.height + 2 * m};
    span_ = grown.intersection(stage);
    over_.span(span_);
    return true;
}

void CanvasCompositor::draw(Canvas2D& canvas, const FrameList& frame, const std::vector<bool>& over,
                            bool onOver, const std::vector<PixelBox>& boxes) {
    canvas.save();
    // Paints that reach beyond the boxes are drawn in full, so without the clip they would blend a
    // second time onto pixels that were not cleared.
    canvas.clipTo(boxes);
    canvas.clear(boxes);
    bool smooth = false;
    canvas.setSmoothing(false);
    for (std::size_t i = 0; i < frame.paints.size(); ++i) {
        const FramePaint& p = frame.paints[i];
        if (over[i] != onOver || !meets(p.box, boxes)) continue;
        // Smoothing should be the opposite of upright; equal values mean it has to be switched,
        // and otherwise the call is saved.
        if (smooth == p.upright) {
            smooth = !p.upright;
            canvas.setSmoothing(smooth);
        }
        if (p.picture == 0) {
            canvas.drawLayer(p.layer, p.view, p.place);
            continue;
        }
        canvas.setTransform(p.place);
        canvas.drawImage(p.picture, p.left, p.top);
    }
    canvas.restore();
}

void CanvasCompositor::composite(const FrameList& frame) {
    const std::vector<bool> over = sortPaints(frame);
    const std::vector<PixelBox> still = stillChanges(frame.stage);

    std::vector<PixelBox> overBoxes;
    for (std::size_t i = 0; i < frame.paints.size(); ++i) {
        if (over[i]) overBoxes.push_back(frame.paints[i].box);
    }
    const bool placed = placeOver(overBoxes, frame.stage, invalid_);
    std::vector<PixelBox> overChanges;
    if (!span_.empty()) {
        if (placed || frame.whole) {
            // A newly placed canvas is wholly transparent, so all it covers has to be drawn.
            overChanges = {span_};
        } else {
            // Where anything changed, and where paints went from one canvas to the other.
            std::vector<PixelBox> boxes = frame.changed;
            // A paint changing canvas keeps its signature, so it may be absent from the frame's
            // own changes, but the still canvas's changes hold its box either way.
            boxes.insert(boxes.end(), still.begin(), still.end());
            overChanges = within(boxes, span_);
        }
    }

    if (!still.empty()) {
        draw(still_, frame, over, false, still);
        still_.present();
    }
    if (!overChanges.empty()) draw(over_, frame, over, true, overChanges);

    // Cleared only here, as the sorting, the still changes and the placing all read it.
    invalid_ = false;
    last_ = std::move(now_);
    now_.clear();
    stillShown_ = std::move(stillNow_);
    stillNow_.clear();
}

}  // namespace gt
