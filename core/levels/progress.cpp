/*
 * Builds the record of a fresh install and adds up hearts straight from the stored statuses.
 */
#include "core/levels/progress.h"

namespace gt {

Progress firstRunProgress() {
    Progress p{};
    p.stats.fill(kStatusLocked);
    p.stats[0] = kStatusOpen;
    p.stats[1] = kStatusOpen;
    p.hints = kFirstRunHints;
    return p;
}

int heartsTotal(const Progress& progress) {
    int total = 0;
    for (int level = 1; level <= kLevelCount; ++level) {
        const int status = progress.stats[level];
        // An open level (2) adds 0, one finished with three hearts (5) adds 3.
        if (status > kStatusLocked) total += status - kStatusOpen;
    }
    return total;
}

}  // namespace gt
