#pragma once
// Turns real time into game time for the main loop. The stage runs its 60 Hz ticks on its own
// virtual clock, so the loop only says how much time passed; after a stall (a dragged window, a
// hidden one, a debugger) at most kMaxStepMs is passed on, so no burst of ticks replays it.

#include <cstdint>

namespace gt {

class FrameClock {
  public:
    static constexpr double kMaxStepMs = 100;

    // Milliseconds of real time since the previous call, at most kMaxStepMs; 0 on the first
    // call and when the clock went backwards.
    double step(std::int64_t nowUs);

  private:
    bool started_ = false;
    std::int64_t last_ = 0;
};

}  // namespace gt
