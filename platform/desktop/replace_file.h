#pragma once
// Replacing a small file whole, so that a reader finds the old bytes or the new, never a part.

#include <filesystem>
#include <string>
#include <string_view>

namespace gt {

// Writes `bytes` to a temporary file beside `file` and renames it over `file`, making the
// directory first. Without fsync: for state the game can lose in a power cut without harm, and
// whose reader ignores a file it cannot read. On failure `file` is as it was, the temporary
// file is gone and `why` says what failed.
bool replaceFile(const std::filesystem::path& file, std::string_view bytes, std::string& why);

}  // namespace gt
