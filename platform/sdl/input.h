#pragma once
// SDL's events in the session's terms. Mouse and touch become pointer events in stage
// coordinates, through the placement the picture is drawn in; the window's focus and the
// application's foreground state are its activation; the keys of play become the game's keys.
// Which pointer holds the game is the session's to decide.

#include <SDL.h>

#include <optional>

#include "game/drive/key.h"
#include "platform/common/pointer_arbiter.h"
#include "platform/common/stage_place.h"

namespace gt::sdl {

struct Command {
    enum class Kind {
        Pointer,
        Activated,
        Deactivated,
        Back,
        ToggleFullscreen,
        Quit,
        Key,  // a key of play: Tab, the arrows, Enter, Space, Escape, Page Up and Page Down
    };
    Kind kind;
    PointerEvent pointer{};  // for the pointer
    gt::Key key = gt::Key::Press;
};

// What the event means to the game, if anything. `window` is the window's size in the units SDL
// reports mouse positions in.
std::optional<Command> translate(const SDL_Event& event, Size window);

}  // namespace gt::sdl
