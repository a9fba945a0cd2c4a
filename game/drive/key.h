#pragma once
// The keys of play, whatever keyboard they come from.

#include <cstdint>

namespace gt {

enum class Key : std::uint8_t {
    Next,      // Tab
    Previous,  // Shift+Tab
    Up,
    Down,
    Left,
    Right,
    Press,  // Enter or Space
    Escape,
    PageUp,
    PageDown,
};

}  // namespace gt
