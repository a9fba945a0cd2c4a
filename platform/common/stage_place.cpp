/*
 * Computes one scale and offset for a target size, from which the box and both point conversions
 * are derived, so a resized target needs a new placement.
 */
#include "platform/common/stage_place.h"

#include <algorithm>
#include <cmath>

#include "content/layout/board_geometry.h"

namespace gt {

using geometry::kStageHeight;
using geometry::kStageWidth;

StagePlace placeStage(Size size) {
    StagePlace p;
    // The scale stays 0, which toStage checks before dividing.
    if (size.width <= 0 || size.height <= 0) return p;
    p.scale = std::min(size.width / kStageWidth, size.height / kStageHeight);
    p.x = std::round((size.width - kStageWidth * p.scale) / 2);
    p.y = std::round((size.height - kStageHeight * p.scale) / 2);
    // A stage edge a rounding error short of a pixel's edge still covers that pixel.
    constexpr double kSlack = 1e-6;
    const Rect b = p.box();
    // Rounding inwards drops partly covered pixels: on 375 x 667 the scale is 0.5859375, y is 1
    // and the bottom edge 666.625, leaving 665 whole rows.
    const double l = std::max(0.0, std::ceil(b.left - kSlack));
    const double t = std::max(0.0, std::ceil(b.top - kSlack));
    const double r = std::min<double>(size.width, std::floor(b.right() + kSlack));
    const double bottom = std::min<double>(size.height, std::floor(b.bottom() + kSlack));
    p.covered = {l, t, std::max(0.0, r - l), std::max(0.0, bottom - t)};
    return p;
}

Rect StagePlace::box() const {
    return {x, y, kStageWidth * scale, kStageHeight * scale};
}

Point StagePlace::toStage(Point target) const {
    if (scale <= 0) return {};
    return {(target.x - x) / scale, (target.y - y) / scale};
}

Point StagePlace::toTarget(Point stage) const {
    return {x + stage.x * scale, y + stage.y * scale};
}

// Nothing is clamped: 1 gives the full width, one past the last pixel.
Point fromNormalised(Size window, double nx, double ny) {
    return {nx * window.width, ny * window.height};
}

}  // namespace gt
