/*
 * Turns one SDL event into at most one Command, and an event without meaning for the game into
 * nothing. Pointer positions from mouse and finger are both brought to stage coordinates through
 * the same placement, computed afresh from the window size given. No state is kept between calls,
 * so repeated or overlapping events are passed on as they come, except for the key repeats
 * filtered here.
 */
#include "platform/sdl/input.h"

namespace gt::sdl {
namespace {

// The key of play a key press stands for; nothing for the others. A held arrow or Tab repeats;
// a held Enter or Escape does not, so that a piece picked up is not dropped at once.
std::optional<Key> keyOfPlay(const SDL_KeyboardEvent& k) {
    // Shortcuts of the desktop (Alt+Tab, Ctrl+Tab) are not the game's.
    if (k.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) return std::nullopt;
    const bool once = k.repeat == 0;
    // Scancodes name the key's position, so the keyboard layout does not change which keys play.
    switch (k.keysym.scancode) {
        case SDL_SCANCODE_TAB:
            // Shift is not among the modifiers refused above, which is what lets Shift+Tab arrive
            // here and step backwards.
            return k.keysym.mod & KMOD_SHIFT ? Key::Previous : Key::Next;
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        case SDL_SCANCODE_PAGEUP:
            return Key::PageUp;
        case SDL_SCANCODE_PAGEDOWN:
            return Key::PageDown;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
        case SDL_SCANCODE_SPACE:
            return once ? std::optional(Key::Press) : std::nullopt;
        case SDL_SCANCODE_ESCAPE:
            return once ? std::optional(Key::Escape) : std::nullopt;
        default:
            return std::nullopt;
    }
}

// The command's `key` keeps its default, Press, so a receiver must look at `kind` before reading
// it.
Command pointer(PointerEvent::Phase phase, PointerSource source, long id, Point at, Uint32 ms) {
    return {Command::Kind::Pointer, {phase, source, id, at, ms}};
}

}  // namespace

std::optional<Command> translate(const SDL_Event& e, Size window) {
    using Phase = PointerEvent::Phase;
    const StagePlace place = placeStage(window);
    auto mouseAt = [&](int x, int y) {
        return place.toStage({static_cast<double>(x), static_cast<double>(y)});
    };
    // SDL gives finger positions as fractions of the window, from 0 to 1, while the mouse comes in
    // window units. Halfway across a window 800 wide, 0.5 becomes 400 before it is mapped to the
    // stage.
    auto fingerAt = [&](const SDL_TouchFingerEvent& f) {
        return place.toStage(fromNormalised(window, f.x, f.y));
    };
    const auto mouse = PointerSource::Mouse, finger = PointerSource::Finger;
    switch (e.type) {
        // SDL also reports touches as mouse events; the finger events carry them already.
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            return pointer(e.type == SDL_MOUSEBUTTONDOWN ? Phase::Down : Phase::Up, mouse, 0,
                           mouseAt(e.button.x, e.button.y), e.button.timestamp);
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            // Motion is passed on whether or not a button is held, under the same id 0 as the
            // mouse's presses and releases.
            return pointer(Phase::Move, mouse, 0, mouseAt(e.motion.x, e.motion.y),
                           e.motion.timestamp);
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const Phase phase = e.type == SDL_FINGERDOWN ? Phase::Down
                                : e.type == SDL_FINGERUP ? Phase::Up
                                                         : Phase::Move;
            // The finger's id goes along so that the moves and the release of one touch can be
            // matched to its press when several fingers are down.
            return pointer(phase, finger, static_cast<long>(e.tfinger.fingerId),
                           fingerAt(e.tfinger), e.tfinger.timestamp);
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                return Command{Command::Kind::Activated};
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                return Command{Command::Kind::Deactivated};
            break;
        // Coming to the foreground and gaining focus yield the same command, so a receiver may get
        // Activated twice in a row.
        case SDL_APP_DIDENTERFOREGROUND:
            return Command{Command::Kind::Activated};
        case SDL_APP_DIDENTERBACKGROUND:
            return Command{Command::Kind::Deactivated};
        case SDL_KEYDOWN:
            // Back and F11 are tested ahead of keyOfPlay(), so its rule on modifiers does not
            // reach them: Ctrl+F11 still toggles.
            if (e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) return Command{Command::Kind::Back};
            if (e.key.keysym.scancode == SDL_SCANCODE_F11) {
                // Without this, holding the key down would flip the window in and out of
                // fullscreen at each repeat.
                if (e.key.repeat) break;
                return Command{Command::Kind::ToggleFullscreen};
            }
            if (const std::optional<Key> key = keyOfPlay(e.key)) {
                return Command{Command::Kind::Key, {}, *key};
            }
            break;
        case SDL_QUIT:
            return Command{Command::Kind::Quit};
        default:
            break;
    }
    return std::nullopt;
}

}  // namespace gt::sdl
