// levelcheck solve N [--hint]: a shortest winning line of level N, or the winning drop from its
// hint layout, one drop a line.
#include <charconv>
#include <cstdio>
#include <exception>

#include "content/level_tables.h"
#include "core/levels/level_proof.h"
#include "tools/levelcheck/commands.h"

namespace gt::levelcheck {

int runSolve(const std::vector<std::string_view>& args) {
    int level = 0;
    bool fromHint = false;
    bool haveLevel = false;
    for (std::string_view a : args) {
        // May stand before or after the level, and repeating it changes nothing.
        if (a == "--hint") {
            fromHint = true;
            continue;
        }
        // Parsing alone is not enough: 12x stops early and leaves end short of the argument, and a
        // second number is refused through haveLevel, even if it repeats the first.
        const auto [end, ec] = std::from_chars(a.data(), a.data() + a.size(), level);
        if (haveLevel || ec != std::errc{} || end != a.data() + a.size() || level < 1 ||
            level > kLevelCount) {
            std::fprintf(stderr,
                         "levelcheck solve: expected a level 1..%d and --hint, got '%.*s'\n",
                         kLevelCount, static_cast<int>(a.size()), a.data());
            return 2;
        }
        haveLevel = true;
    }
    if (!haveLevel) {
        std::fprintf(stderr, "usage: levelcheck solve N [--hint]\n");
        return 2;
    }
    // An exception from the tables or the search becomes a message and status 1, apart from the 2
    // used for a bad command line.
    try {
        const LevelLayout& layout = levelLayout(level);
        if (fromHint) {
            const HintLayout* hint = hintLayout(level);
            if (!hint) {
                std::fprintf(stderr, "levelcheck solve: level %d has no hint\n", level);
                return 1;
            }
            // The hint supplies the cells and the level the direction. Only a single drop is
            // looked for, so a hint that needs two drops to win is reported as having none.
            const auto drop = winningDrop(hint->cell, layout.orient);
            if (!drop) {
                std::fprintf(stderr, "levelcheck solve: no drop wins from level %d's hint\n",
                             level);
                return 1;
            }
            std::printf("%s\n", describeDrop(*drop).c_str());
            return 0;
        }
        const Solution s = solve(layout.cell, layout.orient);
        // A negative shortest means that the search found no win, so there are no drops to print.
        if (s.shortest < 0) {
            std::fprintf(stderr, "levelcheck solve: no line of play wins level %d\n", level);
            return 1;
        }
        for (const Drop& d : s.drops) std::printf("%s\n", describeDrop(d).c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "levelcheck solve: %s\n", e.what());
        return 1;
    }
}

}  // namespace gt::levelcheck
