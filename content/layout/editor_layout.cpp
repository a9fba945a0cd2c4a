/*
 * Appends the level editor's rows to the layout table, the parent first and its children from back
 * to front. The children are placed in editor_mc's coordinates, so moving that one clip shows or
 * parks them all.
 */
#include "content/layout/editor_layout.h"

#include <string>

#include "content/layout/board_geometry.h"
#include "content/timeline.h"
#include "core/board/pieces.h"

namespace gt::editor {

void addEditor(LayoutBuilder& b) {
    using geometry::kStageHeight, geometry::kStageWidth;
    using enum LookFamily;
    // The box starts kAlignY above the origin, so with the clip at y = 61.15 it spans 0 to 1136.
    b.add("editor_mc", "", EditorScreen, timeline::kParkedX, timeline::kAlignY,
          Rect{0, -timeline::kAlignY, kStageWidth, kStageHeight});
    for (int cell : kPlayableCells) {
        b.add("slot" + std::to_string(cell) + "_mc", "editor_mc", EditorSlot, slotX(cell),
              slotY(cell), centred(kSlot, kSlot), kSlotLit);
    }
    b.decoration("output_mc", "editor_mc", EditorOutput, slotX(3), slotY(3), centred(kSlot, kSlot));
    b.add("drive_mc", "editor_mc", EditorDrive, kDriveX, kDriveY, centred(kSlot, kSlot), 2);
    b.decoration("verdict_mc", "editor_mc", EditorVerdict, 445, 590, centred(330, 170), 2);
    for (int k = 1; k <= kTraySlots; ++k) {
        // Integer division makes rows of four: k = 5 gives column 0, row 1, at (110, 885).
        b.add("tray" + std::to_string(k) + "_mc", "editor_mc", EditorTray,
              110 + 140 * ((k - 1) % 4), 765 + 120 * ((k - 1) / 4), centred(kTrayTile, kTrayTile),
              2);
    }
    // focus::frameOf compares width and height exactly, so a new button size needs its own ring in
    // kRings.
    b.add("back_btn", "editor_mc", LabelButton, 110, 1010, centred(170, 84));
    b.add("try_btn", "editor_mc", EditorButton, 320, 1010, centred(200, 84), 2);
    b.add("share_btn", "editor_mc", EditorButton, 530, 1010, centred(170, 84), 2);
    // In front of all of it, and no obstacle to the press that puts it down; frame 1 is an
    // empty hand.
    b.decoration("held_mc", "editor_mc", EditorHeld, timeline::kParkedX, 0, centred(kSlot, kSlot),
                 kSlotLit)
        .blank = {{1, 1}};
}

}  // namespace gt::editor
