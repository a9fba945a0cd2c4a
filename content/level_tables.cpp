/*
 * Parses the embedded level and hint texts once into shared static tables and serves single levels
 * from them. Both lookups check the number first, so a bad level throws before it can trigger the
 * parse.
 */
#include "content/level_tables.h"

#include <stdexcept>
#include <string>

#include "content/level_text.h"

namespace gt {

const LevelTables& builtInLevelTables() {
    static const LevelTables tables = parseLevelTables(content::levelsText(), content::hintsText());
    // The static is already initialised here, so later calls skip the parse and throw from the
    // kept errors.
    if (!tables.errors.empty()) {
        std::string message = "the built-in level tables are broken:";
        for (const std::string& e : tables.errors) message += "\n  " + e;
        throw std::logic_error(message);
    }
    return tables;
}

const LevelLayout& levelLayout(int level) {
    if (level < 1 || level > kLevelCount) {
        throw std::out_of_range("no level " + std::to_string(level));
    }
    return builtInLevelTables().levels[level];
}

const HintLayout* hintLayout(int level) {
    if (level < 1 || level > kLevelCount) {
        throw std::out_of_range("no level " + std::to_string(level));
    }
    const auto& hint = builtInLevelTables().hints[level];
    return hint ? &*hint : nullptr;
}

}  // namespace gt
