#pragma once
// Share codes: a level in seven letters and digits, such as "VJ3QX8D", for players to pass on.
//
// What a code holds: the look of each playable cell (empty, one of the six tiles, a yellow or a
// red big gear) and the drive direction: 9^8 * 2 = 86 093 442 boards, 27 bits. Which of two
// alike pieces stands where is not kept: boards that look alike share a code, and a decoded
// board names its pieces in cell order (canonicalCells). Red gears never move in play, so any
// cell can hold one at the start, as in the built-in levels. The par is not kept either: it is
// proven when the code is opened.
//
// The procedure, integers only, so that every platform makes and reads the same codes:
//   board = sum over cells 1 2 4 5 6 7 8 9 (k = 0..7) of look * 9^k, look numbered as in PieceLook
//   value = board * 2 + (orient ? 0 : 1), below 2^27
//   mixed = x * A, x ^ x >> 15, x * B, x ^ x >> 15 on value (products mod 2^30): a bijection of
//           30 bits, so that boards a piece apart get codes that look nothing alike
//   six symbols of 5 bits of `mixed`, the most significant first, in Crockford's base 32
//           "0123456789ABCDEFGHJKMNPQRSTVWXYZ" (no I, L, O or U to mistake for others)
//   a check symbol c with c + sum of a^(i+1) * s_i = 0 in GF(32), i = 0..5, a the root of the
//           field polynomial x^5 + x^2 + 1. Each position has its own nonzero weight, so one
//           wrong symbol, or two different symbols trading places, always fail the check.
// Reading ignores case, takes O for 0 and I or L for 1, skips hyphens (Crockford's rules) and
// the blanks around a pasted code.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/levels/shared_level.h"

namespace gt {

inline constexpr int kShareCodeLength = 7;

// The code of a board whose cells 1 2 4 5 6 7 8 9 hold pieces of the fifteen or nothing. It is
// made for any such board; only boards that a level can have are opened again.
std::string encodeShareCode(const SharedLevel& level);

enum class CodeFault : std::uint8_t {
    None,
    BadCharacter,   // malformed: a character no code uses
    BadLength,      // malformed: not seven symbols
    FailedCheck,    // a symbol mistyped, or two swapped
    NoBoard,        // passes its check but stands for no board
    TooManyPieces,  // more pieces of a look than the game has
    EmptyCells,     // not 1 to 4 cells empty
};

struct DecodedCode {
    CodeFault fault = CodeFault::None;
    std::string message;  // a sentence for the player; "" when the code reads
    SharedLevel level;    // with canonical piece names; meaningful when the code reads
    bool ok() const { return fault == CodeFault::None; }
};

DecodedCode decodeShareCode(std::string_view code);

// A code read and its level proven: the one message, if any, is the first refusal.
struct OpenedCode {
    DecodedCode code;
    std::optional<ProvenLevel> proof;  // none when the code did not read
    bool ok() const { return proof && proof->proven(); }
    const std::string& message() const { return proof ? proof->message : code.message; }
};

OpenedCode openShareCode(std::string_view code);

}  // namespace gt
