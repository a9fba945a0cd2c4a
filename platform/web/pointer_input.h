#pragma once
// The page's pointers in the game's terms: mouse and touch become one pointer in stage
// coordinates, through the same letterbox the canvas is drawn in, and a horizontal flick is a
// swipe as well. The browser reports positions in CSS pixels; the canvas has `ratio` device
// pixels to each.

#include <cstdint>
#include <vector>

#include "platform/common/letterbox.h"
#include "platform/common/swipe.h"

namespace gt::web {

struct PointerCommand {
    enum class Kind { Down, Move, Up, Swipe };
    Kind kind;
    Point at{};       // stage coordinates
    int offsetX = 0;  // for a swipe: -1 the finger moved left, +1 right

    bool operator==(const PointerCommand& o) const {
        return kind == o.kind && at.x == o.at.x && at.y == o.at.y && offsetX == o.offsetX;
    }
};

class PointerInput {
  public:
    enum class Source { Mouse, Finger };

    // The canvas's size in device pixels and the device pixels per CSS pixel.
    void setView(Size pixels, double ratio);

    // One pointer at a time: a second finger, or the mouse while a finger is down, is ignored
    // until the first lets go. `id` tells fingers apart; `ms` is the event's time.
    std::vector<PointerCommand> down(Source source, long id, double cssX, double cssY,
                                     std::uint32_t ms);
    std::vector<PointerCommand> move(Source source, long id, double cssX, double cssY);
    std::vector<PointerCommand> up(Source source, long id, double cssX, double cssY,
                                   std::uint32_t ms);
    // The press will never see its end (a touch cancelled, the page hidden): it ends where the
    // pointer was last, so no piece is left stuck to nothing.
    std::vector<PointerCommand> cancel();
    bool held() const { return holder_ != Holder::None; }

  private:
    enum class Holder { None, Mouse, Finger };
    Point toStage(double cssX, double cssY) const;
    bool holds(Source source, long id) const;

    Letterbox box_;
    double ratio_ = 1;
    SwipeDetector swipe_;
    Holder holder_ = Holder::None;
    long finger_ = 0;
    Point last_{};
};

}  // namespace gt::web
