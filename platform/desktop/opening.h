#pragma once
// The level the command line names: --play CODE or --level FILE, opened and proven before the
// window opens, so that a level the game refuses never gets as far as a window.

#include <optional>
#include <string>

#include "game/outside_level.h"
#include "platform/desktop/options.h"

namespace gt::desktop {

struct Opened {
    std::optional<OutsideLevel> level;  // none when nothing was named, or on an error
    std::string error;                  // the sentence that refuses it, one fault a line
    double proofMs = 0;                 // what the opening and its proof took
};

Opened openNamedLevel(const Options& options);

}  // namespace gt::desktop
