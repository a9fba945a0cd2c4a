#pragma once
// Turns real time into game time for the main loop. The stage runs its 60 Hz ticks on its own
// virtual clock, so the loop only says how much time passed; after a stall (a dragged window, a
// hidden one, a debugger) at most kMaxStepMs is passed on, so no burst of ticks replays it.
// Time in which the game was still is passed over apart from this (Session::advance), so a
// sleep costs no time of the game's.

#include <cstdint>

namespace gt {

class FrameClock {
  public:
    static constexpr double kMaxStepMs = 100;

    // Milliseconds of real time since the previous call, at most kMaxStepMs; 0 on the first
    // call and when the clock went backwards.
    double step(std::int64_t nowUs);

    bool started() const { return started_; }
    // The time of the last step, and whatever take() has counted on from it.
    std::int64_t lastUs() const { return last_; }
    // Counts `us` of real time as passed on already: the next step gives only what follows.
    void take(std::int64_t us) { last_ += us; }

  private:
    bool started_ = false;
    std::int64_t last_ = 0;
};

}  // namespace gt
