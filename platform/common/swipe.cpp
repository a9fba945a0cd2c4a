#include "platform/common/swipe.h"

#include <cmath>

namespace gt {

void SwipeDetector::press(Point stage, std::uint32_t ms) {
    down_ = true;
    from_ = stage;
    at_ = ms;
}

int SwipeDetector::release(Point stage, std::uint32_t ms) {
    if (!down_) return 0;
    down_ = false;
    // Unsigned difference: right across a wrap of the millisecond counter too.
    if (static_cast<std::uint32_t>(ms - at_) > kMaxDurationMs) return 0;
    const double dx = stage.x - from_.x;
    const double dy = stage.y - from_.y;
    if (std::abs(dx) < kMinDistance || std::abs(dy) > kMaxSlope * std::abs(dx)) return 0;
    return dx < 0 ? -1 : 1;
}

}  // namespace gt
