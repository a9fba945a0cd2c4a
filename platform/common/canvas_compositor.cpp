/*
 * Repaints the changed boxes, or the whole stage, by clearing them under a clip and redrawing,
 * back to front, the paints that touch them.
 */
#include "platform/common/canvas_compositor.h"

#include <utility>

namespace gt {

void CanvasCompositor::composite(const FrameList& frame) {
    // The exchange stands first so that a frame already whole also uses up invalid_.
    const bool whole = std::exchange(invalid_, false) || frame.whole;
    if (!whole && frame.changed.empty()) return;
    const std::vector<PixelBox> boxes = whole ? std::vector<PixelBox>{frame.stage} : frame.changed;
    canvas_.save();
    canvas_.clipTo(boxes);
    canvas_.clear(boxes);
    bool smooth = false;
    canvas_.setSmoothing(false);
    for (const FramePaint& p : frame.paints) {
        bool touches = whole;
        for (std::size_t k = 0; k < boxes.size() && !touches; ++k) {
            touches = !boxes[k].intersection(p.box).empty();
        }
        if (!touches) continue;
        // Equal means the setting is wrong for this paint, since smoothing must be the opposite of
        // upright.
        if (smooth == p.upright) {
            smooth = !p.upright;
            canvas_.setSmoothing(smooth);
        }
        if (p.picture == 0) {
            canvas_.drawLayer(p.layer, p.view, p.place);
            continue;
        }
        canvas_.setTransform(p.place);
        canvas_.drawImage(p.picture, p.left, p.top);
    }
    canvas_.restore();
}

}  // namespace gt
