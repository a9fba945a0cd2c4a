#pragma once
// The page's key presses in the game's terms, by the names the browser gives them
// (KeyboardEvent.key).

#include <optional>
#include <string_view>

#include "game/drive/key.h"

namespace gt::web {

struct KeyPress {
    std::string_view key;  // "Tab", "ArrowUp", "Enter", " ", ...
    bool shift = false;
    bool shortcut = false;  // Ctrl, Alt or Meta held: the browser's or the desktop's, not ours
    bool repeat = false;    // held down
};

// The key of play a press stands for; nothing for the others. A held arrow or Tab repeats; a
// held Enter, Space or Escape does not, so that a piece picked up is not dropped at once.
std::optional<Key> keyOfPlay(const KeyPress& press);

}  // namespace gt::web
