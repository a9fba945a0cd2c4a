#pragma once
// levelcheck's subcommands, one source file each.

#include <string_view>
#include <vector>

namespace gt::levelcheck {

// levelcheck eval: boards from standard input, their walk and outcome (eval.cpp).
int runEval(bool orient);

// levelcheck: the proof that every level and hint meets its constraints.
int runProof();

// levelcheck solve N [--hint]
int runSolve(const std::vector<std::string_view>& args);

// levelcheck explore ...: candidate levels for designers.
int runExplore(const std::vector<std::string_view>& args);

// levelcheck rate: level lines from standard input, solved and rated like explore's.
int runRate();

// levelcheck hints: a hint line per level from its shortest winning line, for hints.txt.
int runSuggestHints();

// levelcheck code LINE, uncode CODE, daily YYYY-MM-DD: share codes and the daily puzzle
// (share.cpp).
int runCode(const std::vector<std::string_view>& args);
int runUncode(const std::vector<std::string_view>& args);
int runDaily(const std::vector<std::string_view>& args);

// levelcheck daily-boards: the daily puzzle's tables, as content/daily_boards.cpp; levelcheck
// daily-year YYYY: that year's days against the week's targets, failing when one is missed
// (daily.cpp).
int runDailyBoards();
int runDailyYear(const std::vector<std::string_view>& args);

}  // namespace gt::levelcheck
