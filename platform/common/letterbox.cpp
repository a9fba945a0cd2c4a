/*
 * Fits the stage into a window by one scale and two offsets, then maps points either way through
 * those same numbers.
 */
#include "platform/common/letterbox.h"

#include <algorithm>

#include "content/layout/board_geometry.h"

namespace gt {

Letterbox fitStage(Size window) {
    using geometry::kStageHeight;
    using geometry::kStageWidth;
    Letterbox box;
    if (window.width <= 0 || window.height <= 0) {
        box.scale = 0;
        return box;
    }
    // The tighter axis wins: 1280 x 1136 gives min(2, 1) = 1, so the stage is 640 wide with bars
    // of 320 on the left and right.
    box.scale = std::min(window.width / kStageWidth, window.height / kStageHeight);
    box.width = kStageWidth * box.scale;
    box.height = kStageHeight * box.scale;
    box.left = (window.width - box.width) / 2;
    box.top = (window.height - box.height) / 2;
    return box;
}

Point Letterbox::toStage(Point window) const {
    if (scale <= 0) return {};
    return {(window.x - left) / scale, (window.y - top) / scale};
}

Point Letterbox::toWindow(Point stage) const {
    return {left + stage.x * scale, top + stage.y * scale};
}

Point fromNormalised(Size window, double nx, double ny) {
    return {nx * window.width, ny * window.height};
}

}  // namespace gt
