/*
 * Splits a level text into records, checks each record by itself, and compares a hint's board with
 * its level's start. Text goes through recordLines first; the caller must then check the count
 * with fieldCountFault, because readCells and readLevelRecord index the fields without a bounds
 * check. Faults are added to the caller's list, and a faulty record yields nullopt. The fields are
 * views into the caller's text, which must outlive the records.
 */
#include "core/levels/level_record.h"

#include <algorithm>
#include <charconv>

#include "core/levels/level_table.h"
#include "core/text/shown_text.h"

namespace gt {
namespace {

// Red gears are the pieces that cannot be moved. The kNoPiece test comes first so that an empty
// cell is not used as an index into kPieces.
bool isRed(PieceId p) {
    return p != kNoPiece && !kPieces[p].movable;
}

}  // namespace

std::vector<RecordLine> recordLines(std::string_view text) {
    std::vector<RecordLine> lines;
    int number = 0;
    while (!text.empty()) {
        // Blank and comment lines count too, so that messages name the line as it stands in the
        // text.
        ++number;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        line = line.substr(0, line.find('#'));
        RecordLine record{number, {}};
        std::size_t pos = 0;
        while (true) {
            // '\r' separates fields like a space, so a line ending in CRLF does not carry it into
            // its last field.
            pos = line.find_first_not_of(" \t\r", pos);
            if (pos == std::string_view::npos) break;
            const std::size_t stop = std::min(line.find_first_of(" \t\r", pos), line.size());
            record.fields.push_back(line.substr(pos, stop - pos));
            pos = stop;
        }
        if (!record.fields.empty()) lines.push_back(std::move(record));
    }
    return lines;
}

std::optional<int> wholeNumber(std::string_view field) {
    int value = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    // "12x" reads as 12 but fails the end test; an empty field or a number too large for int sets
    // ec. "-3" passes, so callers must check the range themselves.
    if (ec != std::errc{} || end != field.data() + field.size()) return std::nullopt;
    return value;
}

std::optional<std::string> fieldCountFault(const RecordLine& line, int expected,
                                           std::string_view what) {
    if (static_cast<int>(line.fields.size()) == expected) return std::nullopt;
    return "expected " + std::to_string(expected) + " fields (" + std::string(what) + "), found " +
           std::to_string(line.fields.size());
}

std::optional<std::array<PieceId, 10>> readCells(const RecordLine& line,
                                                 std::vector<std::string>& faults) {
    std::array<PieceId, 10> cell;
    cell.fill(kNoPiece);
    std::array<bool, kGearPieces> named{};
    bool ok = true;
    for (int slot = 0; slot < 8; ++slot) {
        // Field 0 is the level number, so slot 2 reads field 3 and, through kPlayableCells, fills
        // cell 4.
        const std::string_view name = line.fields[1 + slot];
        if (name == ".") continue;
        const PieceId p = pieceByName(name);
        if (p == kNoPiece) {
            faults.push_back("unknown piece " + shownText(name));
            ok = false;
            continue;
        }
        if (named[p]) {
            faults.push_back(std::string(name) + " named twice");
            ok = false;
            continue;
        }
        named[p] = true;
        cell[kPlayableCells[slot]] = p;
    }
    // A refused piece has left its cell empty, so counting now could add a second, misleading
    // fault for the same mistake.
    if (!ok) return std::nullopt;
    int empty = 0;
    for (int c : kPlayableCells) empty += cell[c] == kNoPiece;
    // A line without any "." has 0 empty cells and gives "8 pieces; a layout has 4 to 7".
    if (empty < kMinEmptyCells || empty > kMaxEmptyCells) {
        faults.push_back(std::to_string(8 - empty) + " pieces; a layout has " +
                         std::to_string(8 - kMaxEmptyCells) + " to " +
                         std::to_string(8 - kMinEmptyCells) + " (1 to 4 empty cells)");
        return std::nullopt;
    }
    return cell;
}

std::optional<LevelRecord> readLevelRecord(const RecordLine& line,
                                           std::vector<std::string>& faults) {
    const auto cell = readCells(line, faults);
    // Par and orient are still checked after bad cells, so a line with an unknown piece and par 9
    // reports both.
    bool ok = cell.has_value();
    const std::optional<int> par = wholeNumber(line.fields[9]);
    if (!par || *par < kMinPar || *par > kMaxPar) {
        faults.push_back("par " + shownText(line.fields[9]) + " is not a number from " +
                         std::to_string(kMinPar) + " to " + std::to_string(kMaxPar));
        ok = false;
    }
    const std::string_view orient = line.fields[10];
    if (orient != "true" && orient != "false") {
        faults.push_back("orient " + shownText(orient) + " is neither true nor false");
        ok = false;
    }
    if (!ok) return std::nullopt;
    return LevelRecord{*cell, *par, orient == "true"};
}

std::vector<std::string> compareHintWithStart(
    const std::array<PieceId, 10>& start, const std::array<PieceId, 10>& hint,
    const std::string& of, const std::function<std::optional<std::string>()>& redsTraded) {
    std::vector<std::string> faults;
    std::array<bool, kGearPieces> inStart{}, inHint{};
    for (int c : kPlayableCells) {
        if (start[c] != kNoPiece) inStart[start[c]] = true;
        if (hint[c] != kNoPiece) inHint[hint[c]] = true;
    }
    for (int p = 0; p < kGearPieces; ++p) {
        if (inHint[p] && !inStart[p]) {
            faults.push_back(of + "names " + std::string(kPieces[p].name) +
                             ", which the level does not have");
        } else if (inStart[p] && !inHint[p]) {
            faults.push_back(of + "leaves out " + std::string(kPieces[p].name));
        }
    }
    // The cell by cell comparison assumes equal sets of pieces; a missing red gear would otherwise
    // be reported as moved as well.
    if (!faults.empty()) return faults;

    bool redsMoved = false, redsSwapped = false, sameBoard = true;
    for (int c : kPlayableCells) {
        if (isRed(start[c]) != isRed(hint[c])) redsMoved = true;
        if (isRed(start[c]) && isRed(hint[c]) && start[c] != hint[c]) redsSwapped = true;
        const int kindStart = start[c] == kNoPiece ? kNoKind : kPieces[start[c]].kind;
        const int kindHint = hint[c] == kNoPiece ? kNoKind : kPieces[hint[c]].kind;
        if (kindStart != kindHint) sameBoard = false;
    }
    if (redsMoved) {
        faults.push_back(of + "puts red gears in other cells than the level does");
    } else if (redsSwapped) {
        // Asked at most once per hint, and not when red gears have moved, because the callback may
        // keep state: the one in level_table.cpp spends its single allowance here.
        if (auto fault = redsTraded()) faults.push_back(std::move(*fault));
    }
    // Pieces of a kind look alike: swapping two of them would show the player the start.
    if (sameBoard) faults.push_back(of + "shows the level's start");
    return faults;
}

}  // namespace gt
