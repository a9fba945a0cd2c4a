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
    // Set when a repair replaced or dropped a value found in the text, rather than only filling
    // in what was missing: the text then holds something the record does not, and must be kept
    // before it is overwritten.
    bool dropsValues = false;
};

// Any JSON object gives a record: each key that is missing or damaged is repaired on its own,
// so one bad entry never costs the rest, not even a number too large for any double (1e309).
// A status or hint count may be a whole number in any spelling (5, 5.0, 5e0); one out of range
// (a status outside 1..5, a count below 0 or beyond int) is no count at all and takes its
// first-run value, so a corrupted record never grants a win or a stock of hints. A stats array of
// the wrong length keeps each status at its level: a short one is padded with first-run values,
// entries past the last level are dropped. Unknown keys are ignored.
DecodedProgress decodeProgress(std::string_view text);

}  // namespace gt
