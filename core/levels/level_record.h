#pragma once
// One record of a level text, read on its own: the split into lines and fields, and what every
// level line and hint line must be by itself. The built-in tables and level files both read
// their records with these, so a line means the same wherever it is written.
//
// Faults are short phrases without a file or line ("unknown piece 'XX01_mc'"); the reader of
// the whole text puts its own place in front.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/board/pieces.h"

namespace gt {

struct RecordLine {
    int number;  // 1-based line in the text
    std::vector<std::string_view> fields;
};

// Non-blank lines with their '#' comments cut off, split at spaces and tabs.
std::vector<RecordLine> recordLines(std::string_view text);

// A decimal number filling the whole field.
std::optional<int> wholeNumber(std::string_view field);

inline constexpr int kLevelFields = 11;  // level, eight cells, par, orient
inline constexpr int kHintFields = 9;    // level, eight cells
inline constexpr std::string_view kLevelFieldNames = "level, cells 1 2 4 5 6 7 8 9, par, orient";
inline constexpr std::string_view kHintFieldNames = "level, cells 1 2 4 5 6 7 8 9";

// "expected 11 fields (...), found 10", or nullopt when the count is right.
std::optional<std::string> fieldCountFault(const RecordLine& line, int expected,
                                           std::string_view what);

// Fields 1..8 as cells 1 2 4 5 6 7 8 9, by cell number: known pieces, none twice, 1 to 4 cells
// empty. nullopt after adding every fault to `faults`.
std::optional<std::array<PieceId, 10>> readCells(const RecordLine& line,
                                                 std::vector<std::string>& faults);

struct LevelRecord {
    std::array<PieceId, 10> cell;
    int par;
    bool orient;
};

// The cells, par and orient of a level line of kLevelFields fields; its level number is the
// caller's to judge. nullopt after adding every fault to `faults`.
std::optional<LevelRecord> readLevelRecord(const RecordLine& line,
                                           std::vector<std::string>& faults);

// A hint layout against its level's start: the same pieces, red gears in the same cells, and not
// the start itself (pieces of a kind look alike, so twins swapped are the start too). Each fault
// starts with `of`. Where the red gears stand in the level's cells but trade places among them,
// `redsTraded` is asked whether that is a fault too.
std::vector<std::string> compareHintWithStart(
    const std::array<PieceId, 10>& start, const std::array<PieceId, 10>& hint,
    const std::string& of, const std::function<std::optional<std::string>()>& redsTraded);

}  // namespace gt
