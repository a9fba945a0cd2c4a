/*
 * Converts boards between text and GearBoard. Parsing splits a line into labels, maps each to the
 * next playable cell and picks a concrete piece for it; describing goes back from pieces to
 * labels. A separate dump prints the gear fields that a walk leaves on the placed pieces.
 */
#include "core/board/board_text.h"

#include <array>
#include <charconv>
#include <cstdio>

#include "core/text/shown_text.h"

namespace gt {
namespace {

void appendNumber(std::string& out, double v) {
    char buf[32];
#if defined(__cpp_lib_to_chars)
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
    out.append(buf, r.ptr);
#else
    // The browser's libc++ has no floating-point to_chars. %.6g is the same text, and its C
    // library has no other locale to disturb the point.
    const int n = std::snprintf(buf, sizeof buf, "%.6g", v);
    // snprintf returns the length the full text would need, so it is capped at the 31 characters
    // that fit before the terminator; a negative result appends nothing.
    if (n > 0)
        out.append(buf, static_cast<std::size_t>(n) < sizeof buf ? static_cast<std::size_t>(n)
                                                                 : sizeof buf - 1);
#endif
}

}  // namespace

// The board is reset first and filled as labels are read, so after an error it holds the cells
// placed up to that point.
std::string parseKindBoard(std::string_view line, GearBoard& board) {
    board = GearBoard{};
    std::array<int, 8> used{};  // pieces of each kind placed so far
    int token = 0;
    std::size_t pos = 0;
    while (true) {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\r'))
            ++pos;
        if (pos >= line.size()) break;
        std::size_t end = pos;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r')
            ++end;
        const std::string_view label = line.substr(pos, end - pos);
        pos = end;
        if (token >= 8) return "more than eight cells";
        const int cell = kPlayableCells[token++];
        if (label == ".") continue;
        const int kind = kindByLabel(label);
        if (kind == kNoKind) return "unknown kind " + shownText(label);
        int seen = 0;
        PieceId chosen = kNoPiece;
        // Skips as many pieces of the kind as are already placed. For a second DR, used is 1:
        // DR01_mc is passed over and DR02_mc chosen. A third finds none, and seen ends at 2, the
        // kind's total.
        for (int p = 0; p < kGearPieces && chosen == kNoPiece; ++p) {
            if (kPieces[p].kind == kind && seen++ == used[kind]) chosen = static_cast<PieceId>(p);
        }
        if (chosen == kNoPiece) {
            return "more " + std::string(label) + " pieces than the game has (" +
                   std::to_string(seen) + ")";
        }
        ++used[kind];
        board.contentCell[cell] = chosen;
    }
    if (token != 8) return "expected eight cells, found " + std::to_string(token);
    return {};
}

void appendCells(std::string& out, const GearBoard& board) {
    for (int cell : kPlayableCells) {
        out += ' ';
        out += static_cast<char>('0' + cell);
        out += ':';
        const GearState* p = board.pieceIn(cell);
        if (!p) {
            out += '.';
            continue;
        }
        // The walk never writes a big gear's second-gear fields, so they print as 0.
        const bool big = p->id == BIG;
        appendNumber(out, p->rotate);
        out += ',';
        appendNumber(out, big ? 0.0 : p->rotateLeft);
        out += ',';
        appendNumber(out, p->shift);
        out += ',';
        appendNumber(out, big ? 0.0 : p->shiftLeft);
    }
}

// Only kinds survive: a board holding RED01_mc alone reads back with YL01_mc, the first BIG in the
// catalogue.
std::string describe(const GearBoard& board) {
    std::string out;
    for (int cell : kPlayableCells) {
        if (!out.empty()) out += ' ';
        const int kind = board.kindIn(cell);
        out += kind == kNoKind ? std::string_view(".") : kindLabel(kind);
    }
    return out;
}

}  // namespace gt
