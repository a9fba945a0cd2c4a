#include "core/levels/progress_merge.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace gt {

Progress mergeProgress(const Progress& base, const Progress& mine, const Progress& theirs) {
    Progress out = theirs;
    out.unsaved.clear();
    // Counted here; a status below the base is one too, from a copy that does not count them.
    bool reset = mine.resets > base.resets;
    for (int level = 1; level <= kLevelCount; ++level)
        reset |= mine.stats[level] < base.stats[level];
    if (mine.resets > base.resets) {
        const std::int64_t resets = std::int64_t{theirs.resets} + mine.resets - base.resets;
        out.resets =
            static_cast<int>(std::min<std::int64_t>(resets, std::numeric_limits<int>::max()));
        out.resetAt = std::max(mine.resetAt, theirs.resetAt);
    }
    // Reset elsewhere since this copy read the file: what this copy's statuses gained since
    // may be from before that reset, so only its wins count, each by its time.
    const bool resetThere = !reset && theirs.resets != base.resets;
    for (int level = 1; level <= kLevelCount; ++level) {
        if (reset) {
            out.stats[level] = mine.stats[level];
        } else if (!resetThere && mine.stats[level] > base.stats[level]) {
            out.stats[level] = std::max(mine.stats[level], theirs.stats[level]);
        }
    }
    for (const StatusRaise& raise : mine.unsaved) {
        if (raise.level < 1 || raise.level > kLevelCount) continue;
        if (resetThere && raise.at != 0 && raise.at < theirs.resetAt) continue;
        int& status = out.stats[raise.level];
        status = std::max(status, raise.status);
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
