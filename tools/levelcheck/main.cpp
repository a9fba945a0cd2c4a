// levelcheck: a level designer's tool for seeing what boards do, and the proof of the content.
#include <cstdio>
#include <string_view>
#include <vector>

#include "tools/levelcheck/commands.h"

namespace {

// Picks one run function by the first argument and returns its result as the exit status; with no
// arguments it runs the proof. Later arguments reach the chosen function as views, and main itself
// parses options only for eval. Whatever matches no command ends at the bottom of main with this
// text on standard error and status 2. The command names stand both here and in main's
// comparisons, so a new command has to be added in both places.
constexpr const char* kUsage =
    "usage: levelcheck                 prove the levels and hints built into the game\n"
    "       levelcheck solve N [--hint]  a shortest win of level N, or the drop that wins\n"
    "                                  from its hint; one drop a line: piece from -> to\n"
    "       levelcheck explore ...     candidate levels (levelcheck explore --help)\n"
    "       levelcheck rate            level lines (as in levels.txt) from standard input,\n"
    "                                  solved and rated like explore's candidates\n"
    "       levelcheck hints           a hint line per level, for content/hints.txt\n"
    "       levelcheck code LINE       the share code of a level line (as in levels.txt)\n"
    "       levelcheck uncode CODE     the level line of a share code, with its proven par,\n"
    "                                  or why the game refuses the code\n"
    "       levelcheck daily YYYY-MM-DD  the day's daily puzzle as a level line\n"
    "       levelcheck daily-year YYYY  every day of a year against the week's pars, with\n"
    "                                  the boards' features by weekday; fails on a miss\n"
    "       levelcheck daily-boards    the daily puzzle's tables, for content/daily_boards.cpp\n"
    "       levelcheck eval [--orient=true|false]\n"
    "       levelcheck --version       the version of the game it belongs to\n"
    "  eval reads boards from standard input, one per line: eight kind labels for cells\n"
    "  1 2 4 5 6 7 8 9 (DL DR UL UR UD RL BIG, or . for empty); '#' starts a comment line.\n"
    "  Prints, per board, whether it jams, how often the walk reaches the output gear,\n"
    "  the outcome, and every cell's rotate,rotateLeft,shift,shiftLeft.\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 1) return gt::levelcheck::runProof();
    const std::string_view command = argv[1];
    // With a command and nothing after it, argc is 2 and the range is empty. The views point into
    // argv, which lasts as long as the program, so nothing is copied.
    const std::vector<std::string_view> args(argv + 2, argv + argc);
    if (command == "eval") {
        bool orient = true;
        // When the option is repeated the last one wins, and an unknown option returns before
        // runEval is called.
        for (std::string_view arg : args) {
            if (arg == "--orient=false") {
                orient = false;
            } else if (arg == "--orient=true") {
                orient = true;
            } else {
                // A string_view carries its length and promises no terminator, so the length goes
                // in as the precision, which printf requires to be an int.
                std::fprintf(stderr, "levelcheck eval: unknown option '%.*s'\n%s",
                             static_cast<int>(arg.size()), arg.data(), kUsage);
                return 2;
            }
        }
        return gt::levelcheck::runEval(orient);
    }
    if (command == "solve") return gt::levelcheck::runSolve(args);
    if (command == "explore") return gt::levelcheck::runExplore(args);
    // For commands that take no arguments, the emptiness test is part of the match: "rate x" fails
    // it, matches nothing further down and ends in the usage with status 2. Commands that are
    // passed args judge them themselves.
    if (command == "rate" && args.empty()) return gt::levelcheck::runRate();
    if (command == "hints" && args.empty()) return gt::levelcheck::runSuggestHints();
    if (command == "code") return gt::levelcheck::runCode(args);
    if (command == "uncode") return gt::levelcheck::runUncode(args);
    if (command == "daily") return gt::levelcheck::runDaily(args);
    if (command == "--version") {
        // The three pieces are joined at compile time, so GEARTRAIN_VERSION must be defined as a
        // string literal.
        std::fputs("levelcheck " GEARTRAIN_VERSION "\n", stdout);
        return 0;
    }
    if (command == "daily-boards" && args.empty()) return gt::levelcheck::runDailyBoards();
    if (command == "daily-year") return gt::levelcheck::runDailyYear(args);
    if (command == "--help" || command == "-h") {
        // Help that was asked for is a result, so it goes to standard output with status 0.
        std::fputs(kUsage, stdout);
        return 0;
    }
    std::fputs(kUsage, stderr);
    return 2;
}
