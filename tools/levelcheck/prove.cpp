// levelcheck with no arguments: the proof that the embedded level and hint tables meet every
// constraint, one row per level and one line per violation.
#include <cstdio>

#include "content/level_text.h"
#include "core/levels/level_proof.h"
#include "tools/levelcheck/commands.h"

namespace gt::levelcheck {

int runProof() {
    const LevelTables tables = parseLevelTables(content::levelsText(), content::hintsText());
    const Proof proof = proveLevelTables(tables);

    std::printf("level pieces par shortest states orient hint\n");
    for (const LevelRow& r : proof.rows) {
        const char* hint = r.hint == LevelRow::Hint::Ok       ? "ok"
                           : r.hint == LevelRow::Hint::Faulty ? "FAULTY"
                                                              : "-";
        std::printf("%5d %6d %3d %8d %6ld %6s %4s\n", r.level, r.pieces, r.par, r.shortest,
                    r.states, r.orient ? "true" : "false", hint);
    }
    for (const std::string& v : proof.violations) std::printf("violation: %s\n", v.c_str());
    int hints = 0;
    for (const LevelRow& r : proof.rows) hints += r.hint == LevelRow::Hint::Ok;
    if (!proof.violations.empty()) {
        std::printf("%zu violations\n", proof.violations.size());
        return 1;
    }
    std::printf("%zu levels and %d hints meet every constraint\n", proof.rows.size(), hints);
    return 0;
}

}  // namespace gt::levelcheck
