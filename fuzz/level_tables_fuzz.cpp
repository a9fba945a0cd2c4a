// The level and hint table parser over any pair of texts: it never fails to answer, and tables
// it calls sound are whole, every level and every hint in place and every par in range.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/levels/level_table.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace gt;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The levels text, then after a NUL byte the hints text.
    const auto nul = input.find('\0');
    const std::string_view levels = input.substr(0, nul);
    const std::string_view hints =
        nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);
    const LevelTables tables = parseLevelTables(levels, hints);
    if (!tables.errors.empty()) return 0;
    for (int level = 1; level <= kLevelCount; ++level) {
        FUZZ_CHECK(tables.levelLine[level] > 0);
        FUZZ_CHECK(tables.levels[level].two >= kMinPar && tables.levels[level].two <= kMaxPar);
        FUZZ_CHECK(tables.hints[level].has_value() == levelHasHint(level));
        FUZZ_CHECK(levelHasHint(level) == (tables.hintLine[level] > 0));
    }
    return 0;
}
