#pragma once
// The proof that the level set is what the game promises, with the real gear-train walk: each
// par is one more than the fewest drops that win, no start is decided, each hint is one drop
// from a win, and the set as a whole keeps its shape (drive directions, kinds, tutorials).

#include <optional>
#include <string>
#include <vector>

#include "core/levels/level_table.h"
#include "core/levels/solver.h"

namespace gt {

inline constexpr int kForwardLevels = 36;   // orient true
inline constexpr int kReversedLevels = 18;  // orient false
inline constexpr int kReversedTutorial = 18;

// The first drop, in legalDrops() order, that wins from `cells`.
std::optional<Drop> winningDrop(const Cells& cells, bool orient);

// What is wrong with a hint as a board for its level's drive direction: it must give no outcome
// yet, and one drop must win. Messages start with "level N's hint".
std::vector<std::string> hintFaults(int level, const HintLayout& hint, bool orient);

struct LevelRow {
    int level = 0;
    int pieces = 0;
    int par = 0;
    int shortest = -1;
    long states = 0;
    bool orient = true;
    enum class Hint { None, Ok, Faulty } hint = Hint::None;
};

struct Proof {
    std::vector<LevelRow> rows;           // one per level that parsed, in level order
    std::vector<std::string> violations;  // the tables' own errors first
};

Proof proveLevelTables(const LevelTables& tables);

// A board as the player sees it, "DR . UD BIG . RED . .": pieces of a kind look alike, and red
// gears unlike yellow ones. Two levels that look alike at the start are the same puzzle.
std::string lookOf(const Cells& cells);

// "YL01_mc 4 -> 5"
std::string describeDrop(const Drop& drop);

}  // namespace gt
