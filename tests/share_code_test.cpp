// Share codes: every level and a large sample of boards come back from their codes; codes stay
// what they were (players keep them); a mistyped code never opens a level; every faulty code and
// every level that cannot be played is refused with its own sentence.
#include "core/levels/share_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <utility>

#include "content/level_tables.h"
#include "core/levels/level_proof.h"
#include "core/levels/level_table.h"

namespace gt {
namespace {

// Takes boards, either read from the level tables or written as looks, turns them into codes and
// reads them back two ways: decodeShareCode parses and checks a code, while openShareCode also
// tries to prove that the level can be played. Results are compared in canonical form, by look or
// by encoding again, because a code does not tell apart pieces that look alike. The refusal tests
// follow the same two stages: RefusedCode holds codes that fail while decoding, RefusedLevel
// boards that decode well and then fail the proof. The 32 symbols leave out I, L, O and U.
constexpr std::string_view kSymbols = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

// A board from looks for cells 1 2 4 5 6 7 8 9: DL .. RL, BIG (yellow), RED, or '.'. Pieces are
// named as a decoded code names them; a look given too often is named twice on purpose, so that
// boards no level can have are easy to write.
SharedLevel board(std::string_view looks, bool orient) {
    // looks must hold eight labels, one for each playable cell; with fewer, the search for the
    // next label finds nothing and substr throws std::out_of_range.
    SharedLevel level;
    level.orient = orient;
    // How often each look has been placed so far. Red gears have the kind BIG too, so they count
    // in the slot after it, apart from the yellow ones.
    std::array<int, kGearPieces> used{};
    std::size_t pos = 0;
    for (int cell : kPlayableCells) {
        pos = looks.find_first_not_of(' ', pos);
        // The last label has no blank after it, so find gives npos and the end of the text is used
        // instead.
        const std::size_t end = std::min(looks.find(' ', pos), looks.size());
        const std::string_view label = looks.substr(pos, end - pos);
        // Moved on before the '.' case leaves the loop body; otherwise an empty cell would be read
        // again for the next one.
        pos = end;
        if (label == ".") continue;
        const bool red = label == "RED";
        const int kind = red ? BIG : kindByLabel(label);
        EXPECT_NE(kind, kNoKind) << label;
        PieceId last = kNoPiece;
        // The number of matching pieces to pass over, so that the second DR on a board gets the
        // second DR piece.
        int skip = used[kind + (red ? 1 : 0)]++;
        for (int p = 0; p < kGearPieces; ++p) {
            // Yellow and red big gears differ only in movable: a red one must not be movable, and
            // any other label needs a piece that is.
            if (kPieces[p].kind != kind || kPieces[p].movable == red) continue;
            // Kept at every match, not just the one wanted, so that a look used too often falls
            // back on its last piece. With "DL DL" the second label has skip 1, passes the game's
            // one DL, runs out of pieces and names that same DL again.
            last = static_cast<PieceId>(p);
            if (skip-- == 0) break;
        }
        level.cell[cell] = last;
    }
    return level;
}

TEST(ShareCode, EveryLevelComesBackWithItsPar) {
    std::map<std::string, int> levelOfCode;
    for (int n = 1; n <= kLevelCount; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        const LevelLayout& layout = levelLayout(n);
        const std::string code = encodeShareCode({layout.cell, layout.orient});
        ASSERT_EQ(code.size(), static_cast<std::size_t>(kShareCodeLength));
        EXPECT_EQ(code.find_first_not_of(kSymbols), std::string::npos) << code;
        // emplace does not overwrite, so when two levels share a code the map still holds the
        // earlier one for the message.
        EXPECT_TRUE(levelOfCode.emplace(code, n).second)
            << code << " is level " << levelOfCode[code] << "'s too";

        const OpenedCode opened = openShareCode(code);
        // Must stop the test on failure, since opened.proof is dereferenced below.
        ASSERT_TRUE(opened.ok()) << opened.message();
        // The table may use another of several like pieces than the decoder picks, so the raw
        // cells need not match; their canonical form must.
        EXPECT_EQ(opened.code.level.cell, canonicalCells(layout.cell));
        EXPECT_EQ(lookOf(opened.code.level.cell), lookOf(layout.cell));
        EXPECT_EQ(opened.code.level.orient, layout.orient);
        EXPECT_EQ(opened.proof->layout.two, layout.two);
        EXPECT_EQ(opened.proof->layout.thresholdOffset, 2);
        EXPECT_EQ(encodeShareCode(opened.code.level), code);
    }
}

// Codes that players have passed on must open the same level in every later version.
TEST(ShareCode, CodesStayWhatTheyWere) {
    // Literals on purpose: a round trip would still pass if encoder and decoder changed together.
    // A failure here means that the encoding or one of these level layouts has changed.
    const std::pair<int, std::string_view> known[] = {
        {1, "3G89X8Y"}, {12, "CCTHVNG"}, {18, "Q3Q9F0W"}, {54, "RR3862W"}};
    for (const auto& [level, code] : known) {
        const LevelLayout& layout = levelLayout(level);
        EXPECT_EQ(encodeShareCode({layout.cell, layout.orient}), code) << "level " << level;
    }
}

// Random boards a level can have: 4 to 7 of the fifteen pieces in random cells.
TEST(ShareCode, RandomBoardsComeBackAndNoTwoLooksShareACode) {
    // The fixed seed makes a failure repeatable with the same standard library. The draws of
    // std::shuffle are left to the library, so another one may try other boards.
    std::mt19937 random(20240229);
    std::map<std::string, std::string> lookOfCode;
    for (int i = 0; i < 100000; ++i) {
        std::array<PieceId, kGearPieces> pieces{};
        for (int p = 0; p < kGearPieces; ++p) pieces[p] = static_cast<PieceId>(p);
        std::shuffle(pieces.begin(), pieces.end(), random);
        std::array<int, 8> cells = kPlayableCells;
        std::shuffle(cells.begin(), cells.end(), random);
        SharedLevel level;
        level.orient = random() % 2 == 0;
        // 4 to 7 pieces on eight cells leave 4 to 1 of them empty, the range that decoding
        // accepts.
        const int count = 4 + static_cast<int>(random() % 4);
        // Both arrays are shuffled permutations, so no piece is used twice and no cell is filled
        // twice.
        for (int k = 0; k < count; ++k) level.cell[cells[k]] = pieces[k];

        const std::string code = encodeShareCode(level);
        // Only decoded, not opened: a random board need not be playable, and the proof would
        // refuse such a level.
        const DecodedCode decoded = decodeShareCode(code);
        ASSERT_TRUE(decoded.ok()) << code << ": " << decoded.message;
        ASSERT_EQ(decoded.level.cell, canonicalCells(level.cell)) << code;
        ASSERT_EQ(decoded.level.orient, level.orient) << code;
        // The drive direction belongs to the look here, so the same pieces driven forward and
        // reversed must have different codes.
        const std::string look = lookOf(level.cell) + (level.orient ? " forward" : " reversed");
        const auto [known, fresh] = lookOfCode.emplace(code, look);
        // The same board may come up twice, which is fine; what fails is one code standing for two
        // different looks.
        ASSERT_TRUE(fresh || known->second == look)
            << code << " is both " << known->second << " and " << look;
    }
}

TEST(ShareCode, ReadsAsCrockfordWritesIt) {
    const std::string code = encodeShareCode(board("DL . UD BIG . UD . RED", true));
    // Find a code with a 0 or a 1 among a few neighbouring boards, to type them as O, I and L.
    std::string withDigits;
    for (const char* looks :
         {"DL . UD BIG . UD . RED", "DR . UD BIG . UD . RED", "UL . UD BIG . UD . RED",
          "UR . UD BIG . UD . RED", "RL . UD BIG . UD . RED", "BIG . UD BIG . UD . RED",
          "RED . UD BIG . UD . RED", ". DL UD BIG . UD . RED"}) {
        for (bool orient : {true, false}) {
            const std::string c = encodeShareCode(board(looks, orient));
            // Keeps the first code found with either digit; one of the two is enough.
            if (withDigits.empty() && c.find_first_of("01") != std::string::npos) withDigits = c;
        }
    }
    // Without a 0 or a 1 to replace, the two lookalike cases below would pass without testing
    // anything.
    ASSERT_FALSE(withDigits.empty());
    std::string typed = withDigits;
    for (char& ch : typed) {
        if (ch == '0') ch = 'o';
        if (ch == '1') ch = 'l';
    }
    std::string typedToo = withDigits;
    for (char& ch : typedToo) {
        if (ch == '0') ch = 'O';
        if (ch == '1') ch = 'I';
    }

    // Each row pairs what a player might type with the code it must be read as: blanks and a line
    // end around it, a hyphen after the third symbol, lower case, and letters typed for digits in
    // both cases.
    const struct {
        std::string typed, meant;
    } cases[] = {
        {code, code},
        {"  " + code + "\n", code},
        {code.substr(0, 3) + "-" + code.substr(3), code},
        {[&] {
             std::string lower = code;
             for (char& ch : lower) ch = static_cast<char>(std::tolower(ch));
             return lower;
         }(),
         code},
        {typed, withDigits},
        {typedToo, withDigits},
    };
    for (const auto& c : cases) {
        const DecodedCode d = decodeShareCode(c.typed);
        ASSERT_TRUE(d.ok()) << "'" << c.typed << "': " << d.message;
        // Encoding again gives the plain spelling, which shows that the typed form opened the very
        // same board.
        EXPECT_EQ(encodeShareCode(d.level), c.meant) << "'" << c.typed << "'";
    }
}

// The check symbol: one wrong symbol anywhere, or two different symbols trading places anywhere,
// and the code is refused as mistyped instead of opening some other level.
TEST(ShareCode, EveryTypingSlipOfEveryLevelCodeFailsItsCheck) {
    for (int n = 1; n <= kLevelCount; ++n) {
        const LevelLayout& layout = levelLayout(n);
        const std::string code = encodeShareCode({layout.cell, layout.orient});
        for (std::size_t at = 0; at < code.size(); ++at) {
            for (char symbol : kSymbols) {
                // Putting back the same symbol gives the correct code, which would rightly pass.
                if (symbol == code[at]) continue;
                std::string slip = code;
                slip[at] = symbol;
                // The symbol comes from the alphabet and the length is unchanged, so neither of
                // those faults can apply. The check must also come before the board lookup, or a
                // slip to a value above the last board would be reported as NoBoard.
                ASSERT_EQ(decodeShareCode(slip).fault, CodeFault::FailedCheck) << slip;
            }
            // Pairs at any distance, not just neighbours: up to 21 for seven symbols. A plain sum
            // of the symbols could not catch these, as order does not change it.
            for (std::size_t other = at + 1; other < code.size(); ++other) {
                if (code[at] == code[other]) continue;
                std::string swapped = code;
                std::swap(swapped[at], swapped[other]);
                ASSERT_EQ(decodeShareCode(swapped).fault, CodeFault::FailedCheck) << swapped;
            }
        }
    }
}

// One refused code with the fault and the exact sentence expected. The name becomes part of the
// test's name, so it must be unique and made of letters, digits or underscores.
struct BadCode {
    std::string name;
    std::string code;
    CodeFault fault;
    std::string message;
};

// GoogleTest finds this by argument lookup and prints the name in place of the whole struct.
void PrintTo(const BadCode& c, std::ostream* os) {
    *os << c.name;
}

class RefusedCode : public ::testing::TestWithParam<BadCode> {};

TEST_P(RefusedCode, SaysWhichFault) {
    const OpenedCode opened = openShareCode(GetParam().code);
    EXPECT_FALSE(opened.ok());
    // A code that fails to decode has no level to prove, so the proof must be left unset.
    EXPECT_FALSE(opened.proof.has_value());
    EXPECT_EQ(opened.code.fault, GetParam().fault);
    EXPECT_EQ(opened.message(), GetParam().message);
}

// Also works for boards no level can have: the encoder takes them as they are, and the refusal
// comes when the code is read.
std::string codeOf(std::string_view looks, bool orient = true) {
    return encodeShareCode(board(looks, orient));
}

// A code that passes its check but stands for no board: most 30-bit values are above the last
// board, so the first payload tried with each check symbol finds one.
std::string codeOfNoBoard() {
    // Z is the highest symbol, 31, so six of them make 30 one-bits, or 1073741823, the largest
    // payload there is. Any result but FailedCheck ends the search; the NoBoard row then tests
    // which fault it is.
    for (char check : kSymbols) {
        const std::string code = std::string("ZZZZZZ") + check;
        if (decodeShareCode(code).fault != CodeFault::FailedCheck) return code;
    }
    return "";
}

// Each board row breaks one rule only, so the expected fault does not depend on which rule is
// checked first. NoEmptyCell, for instance, uses 2 DR, 2 UD and 4 yellow gears, all within the
// game's stock. An inner blank counts as a bad character although outer ones are ignored, and " --
// " counts as empty because hyphens are dropped.
INSTANTIATE_TEST_SUITE_P(
    Codes, RefusedCode,
    ::testing::Values(
        BadCode{"LetterU", "3G89X8U", CodeFault::BadCharacter,
                "That code has 'U' in it, which codes do not use."},
        BadCode{"Punctuation", "3G8.X8Y", CodeFault::BadCharacter,
                "That code has '.' in it, which codes do not use."},
        BadCode{"InnerBlank", "3G8 9X8Y", CodeFault::BadCharacter,
                "That code has a character that codes do not use."},
        BadCode{"NotAscii", "3G89X8\xc3\xa9", CodeFault::BadCharacter,
                "That code has a character that codes do not use."},
        BadCode{"Empty", "", CodeFault::BadLength,
                "That code is empty; a code has 7 letters and digits."},
        BadCode{"OnlyHyphens", " -- ", CodeFault::BadLength,
                "That code is empty; a code has 7 letters and digits."},
        BadCode{"TooShort", "3G89X8", CodeFault::BadLength,
                "That code has 6 letters and digits; a code has 7."},
        BadCode{"TooLong", "3G89X8YY", CodeFault::BadLength,
                "That code has 8 letters and digits; a code has 7."},
        BadCode{"CheckSymbolWrong", "3G89X8Z", CodeFault::FailedCheck,
                "That code does not check out; a letter or digit in it is wrong."},
        BadCode{"NoBoard", codeOfNoBoard(), CodeFault::NoBoard,
                "That code does not stand for any board."},
        BadCode{"TwoDL", codeOf("DL DL UD BIG . UD . ."), CodeFault::TooManyPieces,
                "That code has 2 DL pieces; the game has only 1."},
        BadCode{"ThreeDR", codeOf("DR DR DR BIG . . . ."), CodeFault::TooManyPieces,
                "That code has 3 DR pieces; the game has only 2."},
        BadCode{"FiveYellow", codeOf("BIG BIG BIG BIG BIG . . .", false), CodeFault::TooManyPieces,
                "That code has 5 yellow big gears; the game has only 4."},
        BadCode{"FourRed", codeOf("RED RED RED RED DR . . ."), CodeFault::TooManyPieces,
                "That code has 4 red gears; the game has only 3."},
        BadCode{"NoEmptyCell", codeOf("DR DR UD UD BIG BIG BIG BIG"), CodeFault::EmptyCells,
                "That code leaves no cell empty; a level leaves 1 to 4."},
        BadCode{"FiveEmptyCells", codeOf("DR . UD . BIG . . ."), CodeFault::EmptyCells,
                "That code leaves 5 cells empty; a level leaves 1 to 4."},
        BadCode{"EmptyBoard", codeOf(". . . . . . . ."), CodeFault::EmptyCells,
                "That code leaves 8 cells empty; a level leaves 1 to 4."}),
    [](const auto& p) { return p.param.name; });

// A board given by its looks and drive direction, with the reason and sentence expected from the
// proof.
struct UnplayableLevel {
    std::string name;
    std::string looks;
    bool orient;
    LevelRefusal refusal;
    std::string message;
};

void PrintTo(const UnplayableLevel& c, std::ostream* os) {
    *os << c.name;
}

class RefusedLevel : public ::testing::TestWithParam<UnplayableLevel> {};

TEST_P(RefusedLevel, SaysWhy) {
    const OpenedCode opened = openShareCode(codeOf(GetParam().looks, GetParam().orient));
    // The code itself must be good, so that the refusal tested below can come only from the proof.
    ASSERT_TRUE(opened.code.ok()) << opened.code.message;
    ASSERT_TRUE(opened.proof.has_value());
    // ok() covers both stages: it is false here although decoding succeeded and a proof result is
    // present.
    EXPECT_FALSE(opened.ok());
    EXPECT_EQ(opened.proof->refusal, GetParam().refusal);
    EXPECT_EQ(opened.message(), GetParam().message);
}

// Level 1 after its one winning drop (the big gear from cell 5 to cell 2) is a won board; with
// the drive reversed the same train turns the output gear the wrong way.
INSTANTIATE_TEST_SUITE_P(
    Levels, RefusedLevel,
    ::testing::Values(
        UnplayableLevel{"WonAtTheStart", "DR BIG UD . . UD . .", true, LevelRefusal::DecidedAtStart,
                        "That level is won before the first move."},
        UnplayableLevel{"LostAtTheStart", "DR BIG UD . . UD . .", false,
                        LevelRefusal::DecidedAtStart, "That level is lost before the first move."},
        UnplayableLevel{"NothingWins", ". UR UD DL . . . RED", false, LevelRefusal::Unsolvable,
                        "No line of play wins that level."},
        UnplayableLevel{"EightDropsToWin", "RED DL . DR DR UR BIG RL", true,
                        LevelRefusal::ParTooHigh,
                        "That level takes 8 moves to win; a level may take 7 at most."}),
    [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace gt
