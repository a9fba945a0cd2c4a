// levelcheck eval: what the walk and the outcome check make of boards read from standard input.
#include <cstdio>
#include <iostream>
#include <string>

#include "core/board/gear_board.h"
#include "tools/levelcheck/commands.h"
#include "tools/levelcheck/eval_line.h"

namespace gt::levelcheck {

// Prints a result per evaluated line and returns 1 if even one line was malformed, though reading
// goes on past it to the end of input.
int runEval(bool orient) {
    std::ios::sync_with_stdio(false);
    std::string line, out;
    out.reserve(1 << 16);
    GearBoard board;
    int status = 0;
    long number = 0;
    std::string error;
    while (std::getline(std::cin, line)) {
        // Counted before evalLine looks at the line, so blank and comment lines count too and the
        // number matches the line of the input.
        ++number;
        if (evalLine(line, orient, board, out, error) == LineKind::Malformed) {
            std::fflush(stdout);
            std::fprintf(stderr, "levelcheck: line %ld: %s; skipped\n", number, error.c_str());
            status = 1;
            continue;
        }
        // Written out above 65024 bytes (65536 less 512), so a next line of up to 512 bytes still
        // fits the reserved space.
        if (out.size() > (1 << 16) - 512) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    return status;
}

}  // namespace gt::levelcheck
