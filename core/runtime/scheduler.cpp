#include "core/runtime/scheduler.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace gt {
namespace {

// std::*_heap keep the greatest element on top; "later" puts the earliest timer there.
constexpr auto later = [](const auto& a, const auto& b) {
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
};

// Negative and NaN delays mean "as soon as possible".
std::int64_t msToUs(double ms) {
    return ms > 0 ? static_cast<std::int64_t>(std::llround(ms * 1000.0)) : 0;
}

}  // namespace

Scheduler::Scheduler(std::function<void()> onTick) : onTick_(std::move(onTick)) {}

std::int64_t Scheduler::tickTimeUs(std::int64_t tick) {
    return tick * 1'000'000 / kTicksPerSecond;
}

std::int64_t Scheduler::nextTickUs() const {
    return tickTimeUs(ticks_ + 1);
}

std::int64_t Scheduler::nextTimerUs() const {
    return timers_.empty() ? kNever : timers_.front().due;
}

void Scheduler::after(double ms, std::function<void()> fn) {
    timers_.push_back(Timer{now_ + msToUs(ms), seq_++, std::move(fn)});
    std::push_heap(timers_.begin(), timers_.end(), later);
}

bool Scheduler::fireOneTimerDueBy(std::int64_t limit) {
    if (timers_.empty() || timers_.front().due > limit) return false;
    std::pop_heap(timers_.begin(), timers_.end(), later);
    // Out of the heap before it runs: the callback may arm timers, which moves the heap's storage.
    Timer t = std::move(timers_.back());
    timers_.pop_back();
    now_ = std::max(now_, t.due);
    if (t.fn) t.fn();
    return true;
}

void Scheduler::advanceTo(std::int64_t us) {
    // A nested advance would run later events inside an earlier one and break the ordering.
    if (running_) throw std::logic_error("Scheduler: the clock was advanced from inside an event");
    running_ = true;
    struct Done {
        bool& running;
        ~Done() { running = false; }
    } done{running_};

    for (;;) {
        const std::int64_t tick = nextTickUs();
        // Timers due at the tick's own time go first; each pass re-reads the heap, so a timer
        // armed by the previous event is seen.
        if (fireOneTimerDueBy(std::min(tick, us))) continue;
        if (tick > us) break;
        now_ = tick;
        ++ticks_;
        if (onTick_) onTick_();
    }
    now_ = std::max(now_, us);
}

std::int64_t Scheduler::skipTo(std::int64_t us) {
    if (running_) throw std::logic_error("Scheduler: the clock was skipped from inside an event");
    if (us <= now_) return 0;
    if (nextTimerUs() <= us) throw std::logic_error("Scheduler: a timer falls due in the skip");
    // The last tick whose time is at most `us`: tickTimeUs rounds down.
    const std::int64_t last = ((us + 1) * kTicksPerSecond - 1) / 1'000'000;
    const std::int64_t passed = std::max<std::int64_t>(0, last - ticks_);
    ticks_ += passed;
    now_ = us;
    return passed;
}

void Scheduler::advanceMs(double ms) {
    advanceTo(now_ + msToUs(ms));
}

void Scheduler::advanceTicks(int n) {
    if (n > 0) advanceTo(tickTimeUs(ticks_ + n));
}

}  // namespace gt
