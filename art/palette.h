#pragma once
// The one palette of the workshop: a deep blue-green room, walnut and iron plates, brass,
// copper and enamelled gears. Every picture takes its colours from here.

#include "art/painter.h"

namespace gt::art::palette {

// The room behind the board.
inline constexpr Color kRoomTop = rgb(0x17535A);
inline constexpr Color kRoomMiddle = rgb(0x0F3E46);
inline constexpr Color kRoomBottom = rgb(0x082830);
inline constexpr Color kRoomLine = rgb(0x2A6F73);  // faint drawings on the wall
inline constexpr Color kLetterbox = rgb(0x051A1F);

// The board: a walnut frame with brass trim around recessed slots.
inline constexpr Color kFrameDark = rgb(0x2B1C14);
inline constexpr Color kFrame = rgb(0x4A3022);
inline constexpr Color kFrameLight = rgb(0x6B4630);
inline constexpr Color kSlot = rgb(0x1B2A2C);
inline constexpr Color kSlotDeep = rgb(0x0E1718);
inline constexpr Color kSlotLip = rgb(0x3E5457);

// The highlight of the slot under a held tile.
inline constexpr Color kGlow = rgb(0xFFE08A);
inline constexpr Color kGlowEdge = rgb(0xFFF6D8);

// Tiles: walnut for the pieces that move, bolted iron for the fixed ones.
inline constexpr Color kWood = rgb(0xA8714A);
inline constexpr Color kWoodLight = rgb(0xC88E62);
inline constexpr Color kWoodDark = rgb(0x6E4329);
inline constexpr Color kWoodGrain = rgb(0x8E5C3B);
inline constexpr Color kIron = rgb(0x5A6268);
inline constexpr Color kIronLight = rgb(0x8A949A);
inline constexpr Color kIronDark = rgb(0x2F3438);

// Metals.
inline constexpr Color kBrass = rgb(0xE2B34A);
inline constexpr Color kBrassLight = rgb(0xFFE29A);
inline constexpr Color kBrassDark = rgb(0x8E6420);
inline constexpr Color kBrassDeep = rgb(0x5C3F12);
inline constexpr Color kSteel = rgb(0xB9C3C8);
inline constexpr Color kSteelDark = rgb(0x5E686E);
inline constexpr Color kCopper = rgb(0xB8643A);
inline constexpr Color kCopperLight = rgb(0xE5A077);
inline constexpr Color kCopperDark = rgb(0x5E2C17);
inline constexpr Color kDarkIron = rgb(0x2E2A2A);

// Enamelled gears.
inline constexpr Color kBlue = rgb(0x3F8FD8);
inline constexpr Color kBlueLight = rgb(0x9ACDF7);
inline constexpr Color kBlueDark = rgb(0x1D4F84);
inline constexpr Color kRed = rgb(0xD2463A);
inline constexpr Color kRedLight = rgb(0xF29A8C);
inline constexpr Color kRedDark = rgb(0x7A1E18);
inline constexpr Color kGreen = rgb(0x4DB86A);
inline constexpr Color kGreenLight = rgb(0xA6EDB4);
inline constexpr Color kGreenDark = rgb(0x1F6A38);

// Panels, buttons and text.
inline constexpr Color kPanel = rgb(0xF3E6C8);
inline constexpr Color kPanelEdge = rgb(0xC9A66B);
inline constexpr Color kPanelShade = rgb(0xDCC9A0);
inline constexpr Color kInk = rgb(0x3A2616);
inline constexpr Color kInkSoft = rgb(0x7A5B3C);
inline constexpr Color kCream = rgb(0xFFF4DC);
inline constexpr Color kHeart = rgb(0xE0474C);
inline constexpr Color kHeartDark = rgb(0x8C1E25);
inline constexpr Color kShadow = rgb(0x000000, 0.35);
inline constexpr Color kScrim = rgb(0x041318, 0.72);
inline constexpr Color kWhite = rgb(0xFFFFFF);
inline constexpr Color kBlack = rgb(0x000000);
// The dusk over the room behind the story's cards.
inline constexpr Color kStoryDusk = kBlack.withAlpha(0.35);

}  // namespace gt::art::palette
