/*
 * Matches the browser's name for a key against the keys of play, giving nothing for a name it does
 * not list.
 */
#include "platform/web/page_keys.h"

namespace gt::web {

std::optional<Key> keyOfPlay(const KeyPress& p) {
    if (p.shortcut) return std::nullopt;
    const std::string_view k = p.key;
    if (k == "Tab") return p.shift ? Key::Previous : Key::Next;
    if (k == "ArrowUp") return Key::Up;
    if (k == "ArrowDown") return Key::Down;
    if (k == "ArrowLeft") return Key::Left;
    if (k == "ArrowRight") return Key::Right;
    if (k == "PageUp") return Key::PageUp;
    if (k == "PageDown") return Key::PageDown;
    // Order matters: the names tested above answer while held, those below only on the first
    // press.
    if (p.repeat) return std::nullopt;
    if (k == "Enter" || k == " ") return Key::Press;
    if (k == "Escape") return Key::Escape;
    return std::nullopt;
}

}  // namespace gt::web
