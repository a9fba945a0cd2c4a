#pragma once
// The results of levels from outside the 54 in the progress file: two objects of best hearts,
//
//   "shared": {"CCTHVNG": 3, "VJ3QX8D": 1},
//   "daily": {"2025-03-14": 2}
//
// written only when they hold something, so that a record without them reads and writes as it
// did before they existed, and readers that know nothing of them skip them.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "core/levels/progress.h"

namespace gt {

// The two keys' lines, each starting with ",\n"; "" when both are empty.
std::string encodeOutsideResults(const Progress& progress);

// Reads both keys of the record's object into `out`. An entry whose name is not a share code
// (or date) that reads, or whose hearts are not a whole number, is left out with a repair line;
// hearts out of 1..3 are brought into it. Missing keys are no fault: older records lack them.
void decodeOutsideResults(const nlohmann::json& object, Progress& out,
                          std::vector<std::string>& repairs);

}  // namespace gt
