// levelcheck eval: what the walk and the outcome check make of boards read from standard input.
#include <cstdio>
#include <iostream>
#include <string>

#include "core/board/board_text.h"
#include "core/board/walk.h"
#include "tools/levelcheck/commands.h"

namespace gt::levelcheck {

int runEval(bool orient) {
    std::ios::sync_with_stdio(false);
    std::string line, out;
    out.reserve(1 << 16);
    GearBoard board;
    int status = 0;
    long number = 0;
    while (std::getline(std::cin, line)) {
        ++number;
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        if (const std::string error = parseKindBoard(line, board); !error.empty()) {
            std::fflush(stdout);
            std::fprintf(stderr, "levelcheck: line %ld: %s; skipped\n", number, error.c_str());
            status = 1;
            continue;
        }
        const WalkResult r = evaluateBoard(board);
        const Outcome o = outputGear(board);
        out += "jammed=";
        out += board.jammed ? '1' : '0';
        out += " wins=";
        out += std::to_string(r.wins);
        out += " outcome=";
        out += !o.decided() ? "none" : o.won(orient) ? "win" : "loss";
        appendCells(out, board);
        out += '\n';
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
