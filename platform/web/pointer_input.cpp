/*
 * Keeps one holder for the pointer and answers page events with lists of stage commands, empty
 * when the event is ignored. down() takes the hold and starts the swipe detector; up() and
 * cancel() give the hold back and end what the detector began. Positions go through the box
 * setView() stored last, so it has to follow each change of the canvas.
 */
#include "platform/web/pointer_input.h"

namespace gt::web {

void PointerInput::setView(Size pixels, double ratio) {
    box_ = fitStage(pixels);
    // A NaN ratio also becomes 1, since NaN > 0 is false.
    ratio_ = ratio > 0 ? ratio : 1;
}

Point PointerInput::toStage(double cssX, double cssY) const {
    return box_.toStage({cssX * ratio_, cssY * ratio_});
}

bool PointerInput::holds(Source source, long id) const {
    // The mouse has no id to match: only fingers are compared by `id`.
    if (source == Source::Mouse) return holder_ == Holder::Mouse;
    return holder_ == Holder::Finger && finger_ == id;
}

std::vector<PointerCommand> PointerInput::down(Source source, long id, double cssX, double cssY,
                                               std::uint32_t ms) {
    if (holder_ != Holder::None) return {};
    holder_ = source == Source::Mouse ? Holder::Mouse : Holder::Finger;
    finger_ = id;
    last_ = toStage(cssX, cssY);
    swipe_.press(last_, ms);
    return {{PointerCommand::Kind::Down, last_}};
}

std::vector<PointerCommand> PointerInput::move(Source source, long id, double cssX, double cssY) {
    // A mouse that moves with no button down still points: the stage follows it, as on the
    // desktop. A finger only moves while it touches.
    if (source == Source::Finger && !holds(source, id)) return {};
    if (source == Source::Mouse && holder_ == Holder::Finger) return {};
    last_ = toStage(cssX, cssY);
    return {{PointerCommand::Kind::Move, last_}};
}

std::vector<PointerCommand> PointerInput::up(Source source, long id, double cssX, double cssY,
                                             std::uint32_t ms) {
    if (!holds(source, id)) return {};
    holder_ = Holder::None;
    last_ = toStage(cssX, cssY);
    std::vector<PointerCommand> out{{PointerCommand::Kind::Up, last_}};
    // The Up goes first, so the press is over when the swipe arrives; an offset of 0 adds no
    // swipe.
    if (const int offset = swipe_.release(last_, ms)) {
        out.push_back({PointerCommand::Kind::Swipe, last_, offset});
    }
    return out;
}

std::vector<PointerCommand> PointerInput::cancel() {
    if (holder_ == Holder::None) return {};
    holder_ = Holder::None;
    swipe_.cancel();
    return {{PointerCommand::Kind::Up, last_}};
}

}  // namespace gt::web
