/*
 * Turns a board into a seven-symbol code and back. Encoding packs the looks and drive direction
 * into one number, scrambles it with mix, cuts the result into 5-bit symbols and appends a check
 * symbol. Decoding runs the same steps in reverse, so both sides must agree on cell order,
 * constants and symbol table. It stops at the first fault, testing characters, length, check
 * symbol, range, piece counts and empty cells in that order. Opening a code adds the solver's
 * proof once decoding succeeds.
 */
#include "core/levels/share_code.h"

#include <array>

namespace gt {
namespace {

// A symbol's position here is its value, so reordering the table changes what existing codes mean.
constexpr std::string_view kSymbols = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr int kPayloadSymbols = kShareCodeLength - 1;
constexpr int kValueBits = 5 * kPayloadSymbols;
constexpr std::uint64_t kValueMask = (std::uint64_t{1} << kValueBits) - 1;

constexpr std::uint64_t boardCount() {
    std::uint64_t n = 1;
    for (int k = 0; k < 8; ++k) n *= kLooks;
    return n;
}
constexpr std::uint64_t kValues = boardCount() * 2;  // every board, both drive directions
// 86 093 442 values against 2^30 = 1 073 741 824. If they did not fit, mix would mask off high
// bits and different boards would share a code.
static_assert(kValues <= kValueMask + 1);

// The inverse of an odd number modulo 2^64 by Newton's iteration, each step doubling the bits
// that are right (three to start with); it is the inverse modulo 2^30 as well.
constexpr std::uint64_t oddInverse(std::uint64_t a) {
    std::uint64_t inverse = a;
    // The right bits go 3, 6, 12, 24, 48, 96, so five steps cover all 64; unsigned wraparound
    // supplies the modulo.
    for (int step = 0; step < 5; ++step) inverse *= 2 - a * inverse;
    return inverse & kValueMask;
}

constexpr std::uint64_t kMixA = 0x2545F491, kMixB = 0x1B873593;
constexpr std::uint64_t kUnmixA = oddInverse(kMixA), kUnmixB = oddInverse(kMixB);
static_assert(((kMixA * kUnmixA) & kValueMask) == 1 && ((kMixB * kUnmixB) & kValueMask) == 1);
constexpr int kMixShift = 15;  // at least half the bits, so that the xor undoes itself

// Needs x below 2^30; each product then stays below 2^60 and the mask cuts a full product. Each
// step can be undone, so no two values meet.
constexpr std::uint64_t mix(std::uint64_t x) {
    x = (x * kMixA) & kValueMask;
    x ^= x >> kMixShift;
    x = (x * kMixB) & kValueMask;
    return x ^ (x >> kMixShift);
}

// The steps of mix in reverse order: each shift-xor is its own inverse, and each product is undone
// by the inverse factor.
constexpr std::uint64_t unmix(std::uint64_t x) {
    x ^= x >> kMixShift;
    x = (x * kUnmixB) & kValueMask;
    x ^= x >> kMixShift;
    return (x * kUnmixA) & kValueMask;
}

// Product in GF(32) with the field polynomial x^5 + x^2 + 1.
constexpr int gfTimes(int a, int b) {
    int product = 0;
    for (; b != 0; b >>= 1) {
        if (b & 1) product ^= a;
        a <<= 1;
        // Bit 5 set means the degree reached x^5; the xor folds it back below 32. 16 times 2 gives
        // 32, and 32 ^ 37 = 5.
        if (a & 32) a ^= 0b100101;
    }
    return product;
}

constexpr int checkSymbol(const std::array<int, kPayloadSymbols>& payload) {
    int check = 0, weight = 2;  // weights a^1 .. a^6; the check symbol's own weight is 1
    for (int s : payload) {
        check ^= gfTimes(weight, s);
        // The weights run 2, 4, 8, 16, 5, 10. Payload 0 0 0 0 0 1 therefore has check value 10,
        // the symbol A.
        weight = gfTimes(weight, 2);
    }
    return check;
}

// The symbol's value, or -1 for a character that codes do not use.
int symbolValue(char ch) {
    // Folding case first lets the look-alike rules below catch o, i and l too. U has no such rule
    // and ends as -1.
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    if (ch == 'O') ch = '0';
    if (ch == 'I' || ch == 'L') ch = '1';
    const std::size_t at = kSymbols.find(ch);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Used only at the two ends of a code; a blank between symbols is refused as a bad character.
bool isBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

std::string plural(int n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// "2 DL pieces", "5 yellow big gears", "4 red gears"
std::string piecesText(PieceLook look, int n) {
    // Both big looks are handled before kindLabel, because a look's number equals its kind's
    // number only for DL to RL.
    if (look == PieceLook::Yellow) return plural(n, "yellow big gear", "yellow big gears");
    if (look == PieceLook::Red) return plural(n, "red gear", "red gears");
    const std::string kind(kindLabel(static_cast<int>(look)));
    return plural(n, kind + " piece", kind + " pieces");
}

DecodedCode refused(CodeFault fault, std::string message) {
    DecodedCode d;
    d.fault = fault;
    d.message = std::move(message);
    return d;
}

}  // namespace

std::string encodeShareCode(const SharedLevel& level) {
    std::uint64_t board = 0;
    // Going from the last cell down leaves the first cell as the lowest base-9 digit, which the
    // decoder takes off first. DR (2) in cell 1 and DL (1) in cell 2, the rest empty, give 2 + 1 *
    // 9 = 11. An unknown piece makes lookOfPiece throw.
    for (int k = 7; k >= 0; --k) {
        board =
            board * kLooks + static_cast<std::uint64_t>(lookOfPiece(level.cell[kPlayableCells[k]]));
    }
    const std::uint64_t mixed = mix(board * 2 + (level.orient ? 0 : 1));
    std::array<int, kPayloadSymbols> payload{};
    for (int i = 0; i < kPayloadSymbols; ++i) {
        payload[i] = static_cast<int>((mixed >> (5 * (kPayloadSymbols - 1 - i))) & 31);
    }
    std::string code;
    for (int s : payload) code += kSymbols[s];
    code += kSymbols[checkSymbol(payload)];
    return code;
}

DecodedCode decodeShareCode(std::string_view code) {
    while (!code.empty() && isBlank(code.front())) code.remove_prefix(1);
    while (!code.empty() && isBlank(code.back())) code.remove_suffix(1);

    std::array<int, kShareCodeLength> symbols{};
    int count = 0;
    for (char ch : code) {
        if (ch == '-') continue;
        const int value = symbolValue(ch);
        if (value < 0) {
            // Bytes outside ASCII fail this test whether char is signed or not, so no fragment of
            // a multi-byte character gets into the message.
            const bool printable = ch > ' ' && ch <= '~';
            return refused(CodeFault::BadCharacter,
                           printable ? "That code has '" + std::string(1, ch) +
                                           "' in it, which codes do not use."
                                     : std::string("That code has a character that codes do "
                                                   "not use."));
        }
        // Symbols past the seventh are counted but not stored: the array stays in bounds and the
        // message can give the full length.
        if (count < kShareCodeLength) symbols[count] = value;
        ++count;
    }
    if (count == 0) {
        return refused(CodeFault::BadLength, "That code is empty; a code has " +
                                                 std::to_string(kShareCodeLength) +
                                                 " letters and digits.");
    }
    if (count != kShareCodeLength) {
        return refused(CodeFault::BadLength, "That code has " + std::to_string(count) +
                                                 " letters and digits; a code has " +
                                                 std::to_string(kShareCodeLength) + ".");
    }

    std::array<int, kPayloadSymbols> payload{};
    std::uint64_t mixed = 0;
    for (int i = 0; i < kPayloadSymbols; ++i) {
        payload[i] = symbols[i];
        mixed = mixed << 5 | static_cast<std::uint64_t>(symbols[i]);
    }
    if (checkSymbol(payload) != symbols[kPayloadSymbols]) {
        return refused(CodeFault::FailedCheck,
                       "That code does not check out; a letter or digit in it is wrong.");
    }
    const std::uint64_t value = unmix(mixed);
    // A matching check symbol does not imply a board, since six symbols reach up to 2^30 - 1.
    // Below kValues, the eight divisions by kLooks use up the number completely.
    if (value >= kValues) {
        return refused(CodeFault::NoBoard, "That code does not stand for any board.");
    }

    DecodedCode d;
    d.level.orient = value % 2 == 0;
    std::uint64_t board = value / 2;
    std::array<PieceLook, 10> looks{};
    std::array<int, kLooks> used{};
    for (int c : kPlayableCells) {
        looks[c] = static_cast<PieceLook>(board % kLooks);
        board /= kLooks;
        ++used[static_cast<int>(looks[c])];
    }
    // Starts at 1 because Empty is no piece; empty cells have their own range below.
    for (int l = 1; l < kLooks; ++l) {
        const PieceLook look = static_cast<PieceLook>(l);
        if (used[l] > piecesOfLook(look)) {
            return refused(CodeFault::TooManyPieces, "That code has " + piecesText(look, used[l]) +
                                                         "; the game has only " +
                                                         std::to_string(piecesOfLook(look)) + ".");
        }
    }
    const int empty = used[static_cast<int>(PieceLook::Empty)];
    if (empty < kMinEmptyCells || empty > kMaxEmptyCells) {
        return refused(CodeFault::EmptyCells,
                       (empty == 0 ? std::string("That code leaves no cell empty")
                                   : "That code leaves " + std::to_string(empty) + " cells empty") +
                           "; a level leaves " + std::to_string(kMinEmptyCells) + " to " +
                           std::to_string(kMaxEmptyCells) + ".");
    }
    // The optional holds a board here because the loop above refused any look used more often than
    // it has pieces.
    d.level.cell = *cellsOfLooks(looks);
    return d;
}

// The solver runs only on a decoded board, whose piece counts and empty cells have been checked.
// Otherwise proof stays empty and message() gives the decoder's sentence.
OpenedCode openShareCode(std::string_view code) {
    OpenedCode opened;
    opened.code = decodeShareCode(code);
    if (opened.code.ok()) opened.proof = proveSharedLevel(opened.code.level);
    return opened;
}

}  // namespace gt
