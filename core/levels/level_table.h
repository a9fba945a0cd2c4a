#pragma once
// The form of the 54 levels and their hint layouts, and the parser of their text tables.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/board/pieces.h"
#include "core/levels/progress.h"

namespace gt {

struct LevelLayout {
    std::array<PieceId, 10> cell;  // by cell number; 0 and 3 unused
    int two;                       // par: one more than the fewest drops that win
    int thresholdOffset;           // 2, or 1 on the finale
    bool orient;                   // drive direction; false reverses it
};

struct HintLayout {
    std::array<PieceId, 10> cell;
};

inline constexpr int kFinaleLevel = kLevelCount;
inline constexpr int kMinPar = 2, kMaxPar = 8;
inline constexpr int kMinEmptyCells = 1, kMaxEmptyCells = 4;

// Level 1 is played before any hint is offered; level 44 is the one level without a hint.
constexpr bool levelHasHint(int level) {
    return level >= 2 && level <= kLevelCount && level != 44;
}

struct LevelTables {
    std::array<LevelLayout, kLevelCount + 1> levels{};  // by level; index 0 unused
    std::array<std::optional<HintLayout>, kLevelCount + 1> hints{};
    std::array<int, kLevelCount + 1> levelLine{};  // where each record was read; 0 when missing
    std::array<int, kLevelCount + 1> hintLine{};
    // One message per fault, naming the file and line: "levels.txt line 12: RED02_mc named
    // twice". Empty when both tables are sound.
    std::vector<std::string> errors;
};

// Reads both tables, checks each record on its own, and each hint against its level: the same
// pieces, red gears in the same cells (trading places on one level at most), not the start.
// What the gear train makes of the boards is levelcheck's proof, not the parser's.
LevelTables parseLevelTables(std::string_view levelsText, std::string_view hintsText);

}  // namespace gt
