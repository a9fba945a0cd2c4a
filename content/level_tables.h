#pragma once
// The 54 levels and their hint layouts. content/levels.txt and content/hints.txt are their only
// source: the build embeds both texts and the game parses them on first use.

#include "core/levels/level_table.h"

namespace gt {

// The embedded tables. The first call parses them; broken tables throw std::logic_error with
// the parser's messages, on that call and every later one.
const LevelTables& builtInLevelTables();

// Level 1..54; std::out_of_range for any other number.
const LevelLayout& levelLayout(int level);
// nullptr for levels 1 and 44; std::out_of_range for a number that is not a level.
const HintLayout* hintLayout(int level);

}  // namespace gt
