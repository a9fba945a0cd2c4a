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
    Badge,     // a round control with its name below it: the ring takes in both
    Tile,      // a look in the editor's tray, its count on the corner and its name below
};

struct Ring {
    Outline outline;
    // The box of the control it stands around; for a badge, the round part's width and the
    // height from its top to the foot of its name.
    double width, height;
};

// New rings go at the end: a ring's frame is its place in the list.
inline constexpr std::array<Ring, 25> kRings{{
    {Outline::Disc, 80, 80},        // the sound switch above the board
    {Outline::Disc, 120, 120},      // the buttons below the board, the level select's arrows
    {Outline::Disc, 150, 150},      // the score's round buttons
    {Outline::Cog, 100, 100},       // the main menu's f
    {Outline::Cog, 120, 120},       // its t
    {Outline::Cog, 170, 170},       // its options
    {Outline::Cog, 260, 260},       // its play button
    {Outline::Pill, 170, 110},      // the story's page buttons
    {Outline::Pill, 180, 110},      // the reset question's answers
    {Outline::Pill, 220, 90},       // the screens' ways back
    {Outline::Pill, 300, 110},      // the panels' buttons
    {Outline::Pill, 320, 110},      // the menus' and the options' buttons
    {Outline::Pill, 280, 84},       // the out-of-hints panel's closing words
    {Outline::Plate, 150, 150},     // a level button
    {Outline::Slot, 180, 180},      // the board's cursor
    {Outline::Carrying, 180, 180},  // and a piece carried over the board
    {Outline::Pill, 360, 106},      // the day's puzzle
    {Outline::Badge, 70, 98},       // the way into the editor
    {Outline::Badge, 146, 167},     // the editor's drive gear, its teeth and its words
    {Outline::Tile, 116, 116},      // the editor's tray
    {Outline::Pill, 170, 84},       // the editor's Back and Share
    {Outline::Pill, 200, 84},       // and Try it
    {Outline::Slot, 130, 130},      // the editor's slots
    {Outline::Carrying, 130, 130},  // and a piece carried over them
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
