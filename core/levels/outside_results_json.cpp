/*
 * Writes and reads the results of levels outside the built-in set, as the "shared" and "daily"
 * members of a larger JSON object. Encoding gives text that starts with a comma, so it has to
 * follow an earlier member. Decoding runs both members through one routine that takes the name
 * check as a function: it drops entries it cannot use, brings hearts into 1 to 3, and adds a line
 * to `repairs` for each entry it drops or changes.
 */
#include "core/levels/outside_results_json.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/levels/daily.h"
#include "core/levels/share_code.h"

namespace gt {
namespace {

using nlohmann::json;

constexpr int kFewestHearts = 1, kMostHearts = 3;

std::string shown(const json& value) {
    if (value.is_object()) return "an object";
    if (value.is_array()) return "an array";
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    return text.size() > 40 ? text.substr(0, 40) + "..." : text;
}

// The name an entry is kept under, as the game writes it; nullopt for a name it never writes.
using Canonical = std::optional<std::string> (*)(const std::string&);

// Decoding and encoding again gives one spelling per level, so different spellings of a code share
// one map entry.
std::optional<std::string> canonicalCode(const std::string& name) {
    const DecodedCode code = decodeShareCode(name);
    if (!code.ok()) return std::nullopt;
    return encodeShareCode(code.level);
}

std::optional<std::string> canonicalDate(const std::string& name) {
    const std::optional<CalendarDate> date = parseIsoDate(name);
    if (!date) return std::nullopt;
    return isoDate(*date);
}

void decodeResults(const json& object, const char* key, const char* what, Canonical canonical,
                   std::map<std::string, int>& out, std::vector<std::string>& repairs) {
    // Cleared before the lookup, so a missing or malformed member leaves an empty map and not the
    // earlier results.
    out.clear();
    const auto it = object.find(key);
    if (it == object.end()) return;
    const std::string k(key);
    if (!it->is_object()) {
        repairs.push_back(k + ": found " + shown(*it) + ", expected an object of hearts by " +
                          what + "; left out");
        return;
    }
    for (const auto& [name, value] : it->items()) {
        const std::string entry =
            k + "[" + json(name).dump(-1, ' ', false, json::error_handler_t::replace) + "]";
        const std::optional<std::string> kept = canonical(name);
        if (!kept) {
            repairs.push_back(entry + ": not a " + std::string(what) + "; left out");
            continue;
        }
        // A number written with a fraction, even 2.0, is not an integer to the library and is left
        // out.
        if (!value.is_number_integer()) {
            repairs.push_back(entry + ": found " + shown(value) + ", expected hearts; left out");
            continue;
        }
        int hearts = kMostHearts;
        // Values are limited in their own 64-bit type before the cast: 5000000000 becomes 3 here,
        // where casting first could give some other number. Negative values take the signed branch
        // and become 1.
        if (value.is_number_unsigned()) {
            hearts =
                static_cast<int>(std::min<std::uint64_t>(value.get<std::uint64_t>(), kMostHearts));
        } else {
            hearts = static_cast<int>(
                std::clamp<std::int64_t>(value.get<std::int64_t>(), kFewestHearts, kMostHearts));
        }
        // The unsigned branch limits only the top, so a stored 0 is raised to 1 here.
        hearts = std::max(hearts, kFewestHearts);
        if (value != json(hearts)) {
            repairs.push_back(entry + ": found " + shown(value) + "; set to " +
                              std::to_string(hearts));
        }
        if (*kept != name) {
            repairs.push_back(entry + ": kept as " + *kept);
        }
        // Two spellings of one code keep the better result.
        int& slot = out[*kept];
        // A new slot starts at 0, below the fewest hearts, so the first result for a name is
        // always taken.
        slot = std::max(slot, hearts);
    }
}

std::string encoded(const char* key, const std::map<std::string, int>& results) {
    // Without results the member is left out altogether, which decodeResults() reads back as an
    // empty map.
    if (results.empty()) return "";
    std::string text = ",\n  \"" + std::string(key) + "\": {";
    bool first = true;
    for (const auto& [name, hearts] : results) {
        text += first ? "" : ", ";
        text += json(name).dump(-1, ' ', false, json::error_handler_t::replace) + ": " +
                std::to_string(hearts);
        first = false;
    }
    return text + "}";
}

}  // namespace

std::string encodeOutsideResults(const Progress& progress) {
    return encoded("shared", progress.shared) + encoded("daily", progress.daily);
}

void decodeOutsideResults(const json& object, Progress& out, std::vector<std::string>& repairs) {
    decodeResults(object, "shared", "share code", canonicalCode, out.shared, repairs);
    decodeResults(object, "daily", "date", canonicalDate, out.daily, repairs);
}

}  // namespace gt
