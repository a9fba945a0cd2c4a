/*
 * Turns the gap between successive microsecond readings into milliseconds: 16000 gives 16.
 */
#include "platform/common/frame_clock.h"

#include <algorithm>

namespace gt {

double FrameClock::step(std::int64_t nowUs) {
    if (!started_) {
        started_ = true;
        last_ = nowUs;
        return 0;
    }
    const std::int64_t passed = std::max<std::int64_t>(0, nowUs - last_);
    // Follows a clock that went backwards too, so the next step counts from there.
    last_ = nowUs;
    return std::min(static_cast<double>(passed) / 1000.0, kMaxStepMs);
}

}  // namespace gt
