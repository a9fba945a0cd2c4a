#pragma once
// SDL's events in the game's terms. Mouse and touch become one pointer in stage coordinates,
// through the same letterbox the picture is drawn in; a horizontal flick is a swipe as well; the
// window's focus and the application's foreground state are its activation; the keys of play
// become the game's keys.

#include <SDL.h>

#include <vector>

#include "game/keyboard.h"
#include "platform/common/letterbox.h"
#include "platform/common/swipe.h"

namespace gt::desktop {

struct Command {
    enum class Kind {
        PointerDown,
        PointerMove,
        PointerUp,
        Swipe,  // offsetX -1: the finger moved left; +1: right
        Activated,
        Deactivated,
        Back,
        ToggleFullscreen,
        Quit,
        Key,  // a key of play: Tab, the arrows, Enter, Space, Escape, Page Up and Page Down
    };
    Kind kind;
    Point at{};  // stage coordinates, for the pointer
    int offsetX = 0;
    gt::Key key = gt::Key::Press;

    bool operator==(const Command& o) const {
        return kind == o.kind && at.x == o.at.x && at.y == o.at.y && offsetX == o.offsetX &&
               key == o.key;
    }
};

class InputTranslator {
  public:
    // `window` is the window's size in the units SDL reports mouse positions in.
    std::vector<Command> translate(const SDL_Event& event, Size window);

  private:
    enum class Holder { None, Mouse, Finger };

    void down(std::vector<Command>& out, Point stage, Uint32 ms);
    void up(std::vector<Command>& out, Point stage, Uint32 ms);

    SwipeDetector swipe_;
    Holder holder_ = Holder::None;
    SDL_FingerID finger_ = 0;
    Point last_{};
};

}  // namespace gt::desktop
