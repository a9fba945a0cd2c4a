#pragma once
// The virtual clock: one-shot timers in milliseconds and a 60 Hz tick. The platform (or a test)
// advances it; timers fire between ticks in order of due time, ties in order of arming, and a
// timer due at the same instant as a tick fires before that tick.

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace gt {

class Scheduler {
  public:
    static constexpr int kTicksPerSecond = 60;
    // A time that never comes: what waits for nothing but input.
    static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

    explicit Scheduler(std::function<void()> onTick);

    std::int64_t nowUs() const { return now_; }
    double nowMs() const { return static_cast<double>(now_) / 1000.0; }
    std::int64_t ticks() const { return ticks_; }
    std::int64_t nextTickUs() const;

    // Arms a one-shot timer. One armed while the clock is running fires at the earliest after
    // the handler that armed it has returned.
    void after(double ms, std::function<void()> fn);
    std::size_t pendingTimers() const { return timers_.size(); }
    // When the earliest timer falls due; kNever without one.
    std::int64_t nextTimerUs() const;

    void advanceTo(std::int64_t us);
    void advanceMs(double ms);
    // Runs exactly n more ticks (and every timer due up to the last of them).
    void advanceTicks(int n);
    // Moves the clock on to `us` counting the ticks that fall due but running none of them:
    // for a stretch in which they would change nothing. No timer may fall due by `us`. Returns
    // the ticks passed over.
    std::int64_t skipTo(std::int64_t us);

  private:
    struct Timer {
        std::int64_t due;
        std::uint64_t seq;
        std::function<void()> fn;
    };
    static std::int64_t tickTimeUs(std::int64_t tick);
    bool fireOneTimerDueBy(std::int64_t limit);

    std::function<void()> onTick_;
    std::vector<Timer> timers_;  // a min-heap on (due, seq)
    std::int64_t now_ = 0;
    std::int64_t ticks_ = 0;
    std::uint64_t seq_ = 0;
    bool running_ = false;
};

}  // namespace gt
