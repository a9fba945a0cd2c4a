#pragma once
// One line of levelcheck eval's input, read and evaluated: what eval does per line, apart from
// its input and output, so that it can be driven on its own.

#include <string>
#include <string_view>

#include "core/board/gear_board.h"

namespace gt::levelcheck {

enum class LineKind { Skipped, Evaluated, Malformed };

// Blank lines and '#' comments are Skipped. A board is placed on `board` (reset first) and
// evaluated once: its result line is appended to `out`, newline included. A malformed line sets
// `error` to what is wrong, quoting at most the first 40 bytes of a bad label, escaped.
LineKind evalLine(std::string_view line, bool orient, GearBoard& board, std::string& out,
                  std::string& error);

}  // namespace gt::levelcheck
