#pragma once
// Progress as JSON text, and the lenient reading that keeps whatever part of a damaged record
// is still good.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/levels/progress.h"

namespace gt {

// {"stats":[...],"hints":N}, one key a line so a player can read and edit it.
std::string encodeProgress(const Progress& progress);

struct DecodedProgress {
    // std::nullopt: the text cannot be parsed, or is not a JSON object.
    std::optional<Progress> progress;
    // One human line per repair made, naming the key and the value found.
    std::vector<std::string> repairs;
};

// Any JSON object gives a record: each key that is missing or damaged is repaired on its own,
// so one bad entry never costs the rest. Unknown keys are ignored.
DecodedProgress decodeProgress(std::string_view text);

}  // namespace gt
