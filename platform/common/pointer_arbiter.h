#pragma once
// One pointer for the game out of a mouse and any number of fingers. The first to press holds
// it until it lets go; a second finger, or the mouse while a finger holds it, is ignored until
// then. A horizontal flick is a swipe as well as a release. A press that will never see its end
// (a touch cancelled, the window or page losing the input) is let go where it was last, so no
// piece is left stuck to nothing.

#include <cstdint>
#include <vector>

#include "core/runtime/geometry.h"
#include "core/runtime/stage.h"
#include "platform/common/swipe.h"

namespace gt {

// What a platform saw: a mouse or a finger going down, moving or up, already in stage
// coordinates, or a press cancelled (a touch the system took over). `id` tells fingers apart;
// `ms` is the event's time, for swipes.
struct PointerEvent {
    enum class Phase : std::uint8_t { Down, Move, Up, Cancel };
    Phase phase;
    PointerSource source = PointerSource::Mouse;
    long id = 0;
    Point at{};
    std::uint32_t ms = 0;
};

// What the game is to see of it.
struct PointerCommand {
    enum class Kind : std::uint8_t { Down, Move, Up, Swipe };
    Kind kind;
    Point at{};
    int offsetX = 0;  // for a swipe: -1 the pointer moved left, +1 right

    bool operator==(const PointerCommand& o) const {
        return kind == o.kind && at.x == o.at.x && at.y == o.at.y && offsetX == o.offsetX;
    }
};

class PointerArbiter {
  public:
    std::vector<PointerCommand> take(const PointerEvent& event);
    std::vector<PointerCommand> cancel();
    bool held() const { return holder_ != Holder::None; }

  private:
    enum class Holder : std::uint8_t { None, Mouse, Finger };
    bool holds(const PointerEvent& e) const;

    SwipeDetector swipe_;
    Holder holder_ = Holder::None;
    long finger_ = 0;
    Point last_{};
};

}  // namespace gt
