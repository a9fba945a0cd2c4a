#pragma once
// The level editor's screen: its board of slots with the output where cell 3 would be, the
// drive gear that is its direction switch, the verdict panel, the tray of every look, the piece
// in hand, and its buttons. Places in the screen's own coordinates, as it is shown at kAlignY.

#include "content/layout/layout_builder.h"

namespace gt::editor {

inline constexpr double kSlot = 130;  // a slot and the tile in it are this wide and high
inline constexpr double kSlotScale = kSlot / 180;  // of a tile on the game's board
inline constexpr double kColumnX[3] = {190, 320, 450};
inline constexpr double kRowY[3] = {165, 295, 425};
inline constexpr double kDriveX = 190, kDriveY = 555;
inline constexpr double kTrayTile = 116;
inline constexpr double kTrayScale = 100.0 / 180;
inline constexpr int kTraySlots = 8;  // one a look: DL DR UL UR UD RL, yellow and red big gears
// Slot frames: 1 + the look it holds (1 empty); the empty slot under a piece in hand lights.
inline constexpr int kSlotLit = 10;

constexpr double slotX(int cell) {
    return kColumnX[(cell - 1) % 3];
}
constexpr double slotY(int cell) {
    return kRowY[(cell - 1) / 3];
}

void addEditor(LayoutBuilder& b);

}  // namespace gt::editor
