#pragma once
// The keyboard's focus ring, focus_mc: one frame for each outline and size of control it can
// stand around, so that the art draws it to fit and the game picks it by the control's box.
// Frame 1 shows nothing.

#include <array>
#include <cstdint>

namespace gt::focus {

enum class Outline : std::uint8_t {
    Disc,      // a round brass button
    Cog,       // a main-menu button with a toothed rim
    Pill,      // a label button, a switch, or the words that close a panel
    Plate,     // a level button
    Slot,      // the board's cursor over a cell
    Carrying,  // the same while it carries a piece
};

struct Ring {
    Outline outline;
    double width, height;  // the box of the control it stands around
};

inline constexpr std::array<Ring, 16> kRings{{
    {Outline::Disc, 80, 80},
    {Outline::Disc, 120, 120},
    {Outline::Disc, 150, 150},
    {Outline::Cog, 100, 100},
    {Outline::Cog, 120, 120},
    {Outline::Cog, 170, 170},
    {Outline::Cog, 260, 260},
    {Outline::Pill, 170, 110},
    {Outline::Pill, 180, 110},
    {Outline::Pill, 220, 90},
    {Outline::Pill, 300, 110},
    {Outline::Pill, 320, 110},
    {Outline::Pill, 280, 84},
    {Outline::Plate, 150, 150},
    {Outline::Slot, 180, 180},
    {Outline::Carrying, 180, 180},
}};

inline constexpr int kHidden = 1;
inline constexpr int kFrames = static_cast<int>(kRings.size()) + 1;

// The frame of the ring that fits; 0 when none does.
constexpr int frameOf(Outline outline, double width, double height) {
    for (std::size_t k = 0; k < kRings.size(); ++k) {
        const Ring& r = kRings[k];
        if (r.outline == outline && r.width == width && r.height == height) {
            return static_cast<int>(k) + 2;
        }
    }
    return 0;
}

// The ring a frame shows; nullptr on frame 1 and past the last.
constexpr const Ring* ringOn(int frame) {
    if (frame < 2 || frame > kFrames) return nullptr;
    return &kRings[static_cast<std::size_t>(frame - 2)];
}

}  // namespace gt::focus
