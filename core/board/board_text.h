#pragma once
// Boards as designers write them: eight kind labels for cells 1 2 4 5 6 7 8 9, '.' for empty.

#include <string>
#include <string_view>

#include "core/board/gear_board.h"

namespace gt {

// Places the kinds on a fresh board, taking the pieces of each kind in catalogue order.
// Returns an empty string on success, else what is wrong with the line.
std::string parseKindBoard(std::string_view line, GearBoard& board);

// " N:rotate,rotateLeft,shift,shiftLeft" for each playable cell (" N:." when empty), numbers
// as printf's %g prints them.
void appendCells(std::string& out, const GearBoard& board);

// The board's kinds in the same text form ("BIG . DR ...").
std::string describe(const GearBoard& board);

}  // namespace gt
