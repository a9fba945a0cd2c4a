#include "core/levels/progress_merge.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace gt {

Progress mergeProgress(const Progress& base, const Progress& mine, const Progress& theirs) {
    Progress out = theirs;
    bool reset = false;
    for (int level = 1; level <= kLevelCount; ++level)
        reset |= mine.stats[level] < base.stats[level];
    for (int level = 1; level <= kLevelCount; ++level) {
        if (reset) {
            out.stats[level] = mine.stats[level];
        } else if (mine.stats[level] > base.stats[level]) {
            out.stats[level] = std::max(mine.stats[level], theirs.stats[level]);
        }
    }
    out.stats[0] = mine.stats[0];
    const std::int64_t hints = std::int64_t{theirs.hints} + mine.hints - base.hints;
    out.hints =
        static_cast<int>(std::clamp<std::int64_t>(hints, 0, std::numeric_limits<int>::max()));
    // Results of levels from outside the 54 only rise, and no reset takes them: the better of
    // the two, so a daily puzzle or a shared level won here is never lost to the file.
    for (const auto& [code, hearts] : mine.shared) {
        int& kept = out.shared[code];
        kept = std::max(kept, hearts);
    }
    for (const auto& [date, hearts] : mine.daily) {
        int& kept = out.daily[date];
        kept = std::max(kept, hearts);
    }
    // What was taught on either side stays taught.
    out.taught.insert(mine.taught.begin(), mine.taught.end());
    return out;
}

}  // namespace gt
