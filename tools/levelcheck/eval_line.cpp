/*
 * Turns one line of text into at most one result line: blank and # lines drop out first, the rest
 * is parsed onto the caller's board, walked once and described in text.
 */
#include "tools/levelcheck/eval_line.h"

#include "core/board/board_text.h"
#include "core/board/walk.h"

namespace gt::levelcheck {

LineKind evalLine(std::string_view line, bool orient, GearBoard& board, std::string& out,
                  std::string& error) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos || line[first] == '#') return LineKind::Skipped;
    if (error = parseKindBoard(line, board); !error.empty()) return LineKind::Malformed;
    // The walk runs first because board.jammed, printed below, is its result.
    const WalkResult r = evaluateBoard(board);
    const Outcome o = outputGear(board);
    out += "jammed=";
    out += board.jammed ? '1' : '0';
    out += " wins=";
    out += std::to_string(r.wins);
    out += " outcome=";
    // Orient only tells a win from a loss.
    out += !o.decided() ? "none" : o.won(orient) ? "win" : "loss";
    appendCells(out, board);
    out += '\n';
    return LineKind::Evaluated;
}

}  // namespace gt::levelcheck
