#pragma once
// The search that finds boards for the daily puzzle's tables ahead of time (levelcheck
// daily-boards writes content/daily_boards.h with it): boards of four to six pieces whose
// shortest win is exactly so many drops. Run once by a developer, never by the game.

#include <cstdint>
#include <optional>

#include "core/levels/shared_level.h"

namespace gt {

// The next start drawn from `seed` that climbs to a shortest win of exactly `drops`; nullopt
// when `starts` starts in a row all fail. The numbers are splitmix64, so a seed gives the same
// board on every machine.
std::optional<SharedLevel> boardOfLength(int drops, std::uint64_t seed, int starts = 64);

}  // namespace gt
