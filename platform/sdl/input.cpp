/*
 * Translates one SDL event at a time into zero, one or two game commands. Mouse and touch share a
 * single pointer: holder_ records which of them pressed first, and the other's presses are ignored
 * until that one lets go. down() and up() frame a press, feeding the swipe detector as they go,
 * and last_ remembers the latest stage position for a press that has to be ended without an event
 * of its own. Keys are tried in turn as back, fullscreen and play.
 */
#include "platform/sdl/input.h"

#include <optional>

namespace gt::desktop {
namespace {

// The key of play a key press stands for; nothing for the others. A held arrow or Tab repeats;
// a held Enter or Escape does not, so that a piece picked up is not dropped at once.
std::optional<Key> keyOfPlay(const SDL_KeyboardEvent& k) {
    // Shortcuts of the desktop (Alt+Tab, Ctrl+Tab) are not the game's.
    if (k.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) return std::nullopt;
    // SDL counts the repeats of a held key here; 0 is the first press.
    const bool once = k.repeat == 0;
    // Scancodes name places on the keyboard, so the keys of play do not move with the layout.
    switch (k.keysym.scancode) {
        case SDL_SCANCODE_TAB:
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

}  // namespace

void InputTranslator::down(std::vector<Command>& out, Point stage, Uint32 ms) {
    last_ = stage;
    swipe_.press(stage, ms);
    out.push_back({Command::Kind::PointerDown, stage});
}

void InputTranslator::up(std::vector<Command>& out, Point stage, Uint32 ms) {
    // Frees the pointer, so that the next press may come from either the mouse or a finger.
    holder_ = Holder::None;
    last_ = stage;
    out.push_back({Command::Kind::PointerUp, stage});
    // The release goes out before the swipe, so a flick gives PointerUp and then Swipe at the same
    // point. An offset of 0 means there was no swipe; a flick to the left adds a command with -1.
    if (const int offset = swipe_.release(stage, ms)) {
        out.push_back({Command::Kind::Swipe, stage, offset});
    }
}

std::vector<Command> InputTranslator::translate(const SDL_Event& e, Size window) {
    std::vector<Command> out;
    // Worked out anew for each event, so a resize between two events cannot leave positions on the
    // old scale.
    const Letterbox box = fitStage(window);
    auto mouseAt = [&](int x, int y) {
        return box.toStage({static_cast<double>(x), static_cast<double>(y)});
    };
    auto fingerAt = [&](const SDL_TouchFingerEvent& f) {
        // SDL gives touches as fractions of the window, not in its units: x 0.5 in a window 800
        // wide is 400, which then goes through the letterbox like a mouse position.
        return box.toStage(fromNormalised(window, f.x, f.y));
    };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL also reports touches as mouse events; the finger events carry them already.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                holder_ != Holder::None) {
                break;
            }
            holder_ = Holder::Mouse;
            down(out, mouseAt(e.button.x, e.button.y), e.button.timestamp);
            break;
        case SDL_MOUSEMOTION:
            // A mouse with no button down still moves the pointer, so hovering reaches the game.
            // While a finger holds the pointer the mouse is ignored, or the piece would jump
            // between the two.
            if (e.motion.which == SDL_TOUCH_MOUSEID || holder_ == Holder::Finger) break;
            last_ = mouseAt(e.motion.x, e.motion.y);
            out.push_back({Command::Kind::PointerMove, last_});
            break;
        case SDL_MOUSEBUTTONUP:
            // A release counts only if its press was taken. One whose press was refused, or was
            // already ended by the loss of focus, gives nothing.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                holder_ != Holder::Mouse) {
                break;
            }
            up(out, mouseAt(e.button.x, e.button.y), e.button.timestamp);
            break;
        case SDL_FINGERDOWN:
            // One pointer: a second finger is ignored until the first lifts.
            if (holder_ != Holder::None) break;
            holder_ = Holder::Finger;
            // Remembered so that the moves and the lift of another finger are told apart from this
            // one's.
            finger_ = e.tfinger.fingerId;
            down(out, fingerAt(e.tfinger), e.tfinger.timestamp);
            break;
        case SDL_FINGERMOTION:
            if (holder_ != Holder::Finger || e.tfinger.fingerId != finger_) break;
            last_ = fingerAt(e.tfinger);
            out.push_back({Command::Kind::PointerMove, last_});
            break;
        case SDL_FINGERUP:
            if (holder_ != Holder::Finger || e.tfinger.fingerId != finger_) break;
            up(out, fingerAt(e.tfinger), e.tfinger.timestamp);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                out.push_back({Command::Kind::Activated});
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // A press the window will never see end would leave a piece stuck to nothing.
                if (holder_ != Holder::None) {
                    // The release is made up at the last known position and goes out before
                    // Deactivated. Cancelling the swipe keeps the broken-off gesture from counting
                    // as a flick, and with no holder the real release, should it still come, is
                    // ignored.
                    holder_ = Holder::None;
                    swipe_.cancel();
                    out.push_back({Command::Kind::PointerUp, last_});
                }
                out.push_back({Command::Kind::Deactivated});
            }
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            // The same command as for the window's focus: where SDL sends both events, the game
            // gets Activated twice and has to bear it.
            out.push_back({Command::Kind::Activated});
            break;
        case SDL_APP_DIDENTERBACKGROUND:
            out.push_back({Command::Kind::Deactivated});
            break;
        case SDL_KEYDOWN:
            if (e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
                out.push_back({Command::Kind::Back});
            } else if (e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat) {
                out.push_back({Command::Kind::ToggleFullscreen});
            } else if (const std::optional<Key> key = keyOfPlay(e.key)) {
                // The empty point and the 0 fill the pointer's fields, which mean nothing for a
                // key.
                out.push_back({Command::Kind::Key, {}, 0, *key});
            }
            break;
        case SDL_QUIT:
            out.push_back({Command::Kind::Quit});
            break;
        default:
            break;
    }
    return out;
}

}  // namespace gt::desktop
