#pragma once
// Two copies of the game on one progress file: what this copy changed since it last read or
// wrote the file goes onto the file as it is now, so neither copy loses a win to the other.

#include "core/levels/progress.h"

namespace gt {

// `base` is the record this copy last read from or wrote to the file, `mine` what it holds now,
// `theirs` what the file holds now (written by another copy since, or `base` again).
//  - A reset here (`mine.resets` above `base.resets`, or some status of `mine` below `base`'s)
//    sets every status to `mine`'s: the player asked to start again, whatever the others won. The
//    record's count of resets grows by as many, so that every other copy's next save finds the file
//    reset since it read it.
//  - Otherwise a level this copy raised takes the better of `mine` and `theirs`; every other
//    level keeps `theirs`. When another copy reset since (`theirs.resets` is not `base`'s)
//    every level keeps `theirs`.
//  - Then each of `mine.unsaved` holds against the result: a win here is a win on the file as it
//    is, even on a level this copy had won before another copy reset; only one won before
//    that reset (its time before `theirs.resetAt`) goes with it.
//  - Hints: `theirs` plus this copy's change (a hint taken here is taken there too), never
//    below 0.
// Alone on the file (`theirs` == `base`) the result is `mine`.
Progress mergeProgress(const Progress& base, const Progress& mine, const Progress& theirs);

}  // namespace gt
