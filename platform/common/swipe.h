#pragma once
// Tells a horizontal swipe from a tap or a drag: a press, a release at least kMinDistance stage
// units to the side and mostly sideways, within kMaxDuration. Stage units make the threshold the
// same fraction of the board at every window size.

#include <cstdint>

#include "core/runtime/geometry.h"

namespace gt {

class SwipeDetector {
  public:
    static constexpr double kMinDistance = 100;  // about a sixth of the stage's width
    static constexpr double kMaxSlope = 0.5;     // vertical travel per unit of horizontal travel
    static constexpr std::uint32_t kMaxDurationMs = 600;

    void press(Point stage, std::uint32_t ms);
    // -1 for a swipe to the left, +1 to the right, 0 for anything else (and for a release
    // without a press).
    int release(Point stage, std::uint32_t ms);
    // Forgets a press, as when the pointer is lost to another window.
    void cancel() { down_ = false; }

  private:
    bool down_ = false;
    Point from_;
    std::uint32_t at_ = 0;
};

}  // namespace gt
