#pragma once
// A level file: one level line as content/levels.txt writes them, optionally followed by a hint
// line as content/hints.txt writes them, for the same level number. '#' comments and blank lines
// are allowed as in those files:
//
//   # a level of my own
//   55  DR01_mc  .  UD01_mc  YL01_mc  .  UD02_mc  .  .  2  true
//   55  DR01_mc  YL01_mc  UD01_mc  .  .  UD02_mc  .  .
//
// The number names the level only; any whole number from 1 is taken. A file is loaded only when
// it is proven: its par one more than the fewest drops that win, its hint one drop from a win.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/levels/level_table.h"

namespace gt {

struct LevelFile {
    int number = 0;  // as written
    LevelLayout level{};
    std::optional<HintLayout> hint;
};

struct LevelFileLoad {
    std::optional<LevelFile> file;  // none when there are errors
    // One per fault: "name:line: message", or "name: message" for the file as a whole.
    std::vector<std::string> errors;
};

// `name` is what the messages call the file; `text` is its contents.
LevelFileLoad loadLevelFile(std::string_view name, std::string_view text);

// The level line of a level: "55 DR01_mc . UD01_mc YL01_mc . UD02_mc . . 2 true".
std::string levelLineText(int number, const LevelLayout& level);

// The number that lines of levels from outside the built-in set carry: the first after them.
inline constexpr int kOutsideLevelNumber = kLevelCount + 1;

}  // namespace gt
