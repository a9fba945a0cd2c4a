/*
 * Turns raw mouse and finger events into the commands of a single pointer. A press takes the free
 * holder and starts the swipe detector; the holder's release or a cancel frees it again. Events
 * that lose out give an empty list. The last accepted position is kept so that a cancel can end
 * the press there.
 */
#include "platform/common/pointer_arbiter.h"

namespace gt {

bool PointerArbiter::holds(const PointerEvent& e) const {
    if (e.source == PointerSource::Mouse) return holder_ == Holder::Mouse;
    // The id matters only while a finger holds: finger_ keeps its old value after a release.
    return holder_ == Holder::Finger && finger_ == e.id;
}

std::vector<PointerCommand> PointerArbiter::take(const PointerEvent& e) {
    using Phase = PointerEvent::Phase;
    using Kind = PointerCommand::Kind;
    switch (e.phase) {
        case Phase::Down:
            if (holder_ != Holder::None) return {};
            holder_ = e.source == PointerSource::Mouse ? Holder::Mouse : Holder::Finger;
            finger_ = e.id;
            last_ = e.at;
            swipe_.press(e.at, e.ms);
            return {{Kind::Down, e.at}};
        case Phase::Move:
            // A mouse with no button down still points, and the stage follows it; a finger only
            // moves while it touches.
            if (e.source == PointerSource::Finger ? !holds(e) : holder_ == Holder::Finger) {
                return {};
            }
            last_ = e.at;
            return {{Kind::Move, e.at}};
        case Phase::Up: {
            if (!holds(e)) return {};
            holder_ = Holder::None;
            last_ = e.at;
            // Up goes first, so a flick lets go before it swipes; an offset of 0 adds no swipe.
            std::vector<PointerCommand> out{{Kind::Up, e.at}};
            if (const int offset = swipe_.release(e.at, e.ms)) {
                out.push_back({Kind::Swipe, e.at, offset});
            }
            return out;
        }
        case Phase::Cancel:
            // Only the holder's cancel counts; another finger's is nothing to the game.
            return e.source == PointerSource::Mouse || holds(e) ? cancel()
                                                                : std::vector<PointerCommand>{};
    }
    return {};
}

std::vector<PointerCommand> PointerArbiter::cancel() {
    // With nothing held there is no press to end, so a repeated cancel sends no second Up.
    if (holder_ == Holder::None) return {};
    holder_ = Holder::None;
    swipe_.cancel();
    return {{PointerCommand::Kind::Up, last_}};
}

}  // namespace gt
