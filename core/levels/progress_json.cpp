#include "core/levels/progress_json.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "core/levels/outside_results_json.h"

namespace gt {
namespace {

using nlohmann::json;

constexpr std::size_t kMaxShown = 40;

// The value found, short enough for one log line however large the value is. Containers are
// described rather than printed, so a deeply nested value costs nothing here.
std::string describe(const json& value) {
    if (value.is_array()) {
        return "an array of " + std::to_string(value.size()) +
               (value.size() == 1 ? " entry" : " entries");
    }
    if (value.is_object()) return "an object";
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.size() > kMaxShown) text = text.substr(0, kMaxShown) + "...";
    return text;
}

// Clamps a JSON number with a whole value (5, 5.0, 5e0) into [lo, hi]; std::nullopt for
// anything else. Unsigned values beyond int64 are kept apart so they clamp high instead of
// wrapping; a fraction, an infinity or NaN is not a whole number.
std::optional<int> clampedInteger(const json& value, int lo, int hi) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        return v > static_cast<std::uint64_t>(hi) ? hi : std::max(lo, static_cast<int>(v));
    }
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v < lo) return lo;
        if (v > hi) return hi;
        return static_cast<int>(v);
    }
    if (value.is_number_float()) {
        const double v = value.get<double>();
        if (!std::isfinite(v) || std::trunc(v) != v) return std::nullopt;
        if (v < lo) return lo;
        if (v > hi) return hi;
        return static_cast<int>(v);
    }
    return std::nullopt;
}

// Whether the JSON value is the whole number x in any spelling, so that only real changes are
// reported.
bool isExactly(const json& value, int x) {
    if (value.is_number_unsigned()) {
        return x >= 0 && value.get<std::uint64_t>() == static_cast<std::uint64_t>(x);
    }
    if (value.is_number_float()) return value.get<double>() == static_cast<double>(x);
    return value.is_number_integer() && value.get<std::int64_t>() == x;
}

// "level 54" or "levels 40-54".
std::string levelSpan(std::size_t first, std::size_t last) {
    if (first == last) return "level " + std::to_string(first);
    return "levels " + std::to_string(first) + "-" + std::to_string(last);
}

int decodeStatus(std::size_t level, const json& entry) {
    if (level == 0) return firstRunProgress().stats[0];
    int status = clampedInteger(entry, kStatusLocked, kStatusThreeHearts).value_or(kStatusLocked);
    // Level 1 is where every game starts; a locked level 1 would leave nothing to play.
    if (level == 1 && status < kStatusOpen) status = kStatusOpen;
    return status;
}

void decodeStats(const json& object, Progress& out, DecodedProgress& result) {
    const Progress fresh = firstRunProgress();
    auto& repairs = result.repairs;
    const auto it = object.find("stats");
    if (it == object.end()) {
        out.stats = fresh.stats;
        repairs.push_back("stats: missing; using first-run levels");
        return;
    }
    constexpr std::size_t kEntries = kLevelCount + 1;
    if (!it->is_array()) {
        out.stats = fresh.stats;
        result.dropsValues = true;
        repairs.push_back("stats: found " + describe(*it) + ", expected an array of " +
                          std::to_string(kEntries) + " entries; using first-run levels");
        return;
    }
    // Entry by entry: an array of the wrong length still holds every status at its level.
    const std::size_t found = it->size();
    if (found < kEntries) {
        const std::size_t from = std::max<std::size_t>(found, 1);
        repairs.push_back("stats: found " + describe(*it) + ", expected " +
                          std::to_string(kEntries) + "; " + levelSpan(from, kLevelCount) +
                          " set to first-run values");
    } else if (found > kEntries) {
        result.dropsValues = true;
        repairs.push_back("stats: found " + describe(*it) + ", expected " +
                          std::to_string(kEntries) + "; dropped " +
                          std::to_string(found - kEntries) + " past level " +
                          std::to_string(kLevelCount));
    }
    for (std::size_t i = 0; i < kEntries; ++i) {
        if (i >= found) {
            out.stats[i] = fresh.stats[i];
            continue;
        }
        const json& entry = (*it)[i];
        const int status = decodeStatus(i, entry);
        if (!isExactly(entry, status)) {
            result.dropsValues = true;
            repairs.push_back("stats[" + std::to_string(i) + "]: found " + describe(entry) +
                              "; set to " + std::to_string(status));
        }
        out.stats[i] = status;
    }
}

void decodeHints(const json& object, Progress& out, DecodedProgress& result) {
    auto& repairs = result.repairs;
    const auto it = object.find("hints");
    if (it == object.end()) {
        out.hints = kFirstRunHints;
        repairs.push_back("hints: missing; set to " + std::to_string(kFirstRunHints));
        return;
    }
    const std::optional<int> hints = clampedInteger(*it, 0, std::numeric_limits<int>::max());
    out.hints = hints.value_or(kFirstRunHints);
    if (!isExactly(*it, out.hints)) {
        result.dropsValues = true;
        repairs.push_back("hints: found " + describe(*it) + "; set to " +
                          std::to_string(out.hints));
    }
}

void decodeTaught(const json& object, Progress& out, DecodedProgress& result) {
    const auto it = object.find("taught");
    if (it == object.end()) return;  // written before anything was taught, or by an older game
    if (!it->is_array()) {
        result.dropsValues = true;
        result.repairs.push_back("taught: found " + describe(*it) +
                                 ", expected an array of names; left out");
        return;
    }
    for (const json& name : *it) {
        if (name.is_string() && !name.get<std::string>().empty()) {
            out.taught.insert(name.get<std::string>());
        } else {
            result.dropsValues = true;
            result.repairs.push_back("taught: found " + describe(name) + "; left out");
        }
    }
}

std::string encodedTaught(const Progress& progress) {
    if (progress.taught.empty()) return "";
    const json names = progress.taught;
    return ",\n  \"taught\": " + names.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Missing in every record written before resets were counted: none then.
void decodeResets(const json& object, Progress& out, DecodedProgress& result) {
    const auto it = object.find("resets");
    if (it == object.end()) return;
    const std::optional<int> resets = clampedInteger(*it, 0, std::numeric_limits<int>::max());
    out.resets = resets.value_or(0);
    if (!isExactly(*it, out.resets)) {
        result.dropsValues = true;
        result.repairs.push_back("resets: found " + describe(*it) + "; set to " +
                                 std::to_string(out.resets));
    }
}

// Milliseconds since 1970, as the reset's time is kept; 0 when missing or not a whole number.
void decodeResetTime(const json& object, Progress& out, DecodedProgress& result) {
    const auto it = object.find("resetAt");
    if (it == object.end()) return;
    if (it->is_number_unsigned() || it->is_number_integer()) {
        const auto v = it->get<std::int64_t>();
        if (v >= 0) {
            out.resetAt = v;
            return;
        }
    }
    result.dropsValues = true;
    result.repairs.push_back("resetAt: found " + describe(*it) + "; set to 0");
}

}  // namespace

std::string encodeProgress(const Progress& progress) {
    const json stats = progress.stats;
    // Left out until the first reset, so that a record nobody reset reads as it always did.
    const std::string resets = progress.resets > 0
                                   ? ",\n  \"resets\": " + std::to_string(progress.resets) +
                                         ",\n  \"resetAt\": " + std::to_string(progress.resetAt)
                                   : "";
    return "{\n  \"stats\": " + stats.dump() + ",\n  \"hints\": " + std::to_string(progress.hints) +
           resets + encodeOutsideResults(progress) + encodedTaught(progress) + "\n}\n";
}

DecodedProgress decodeProgress(std::string_view text) {
    DecodedProgress result;
    const json root = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded() || !root.is_object()) return result;
    Progress p{};
    decodeStats(root, p, result);
    decodeHints(root, p, result);
    decodeResets(root, p, result);
    decodeResetTime(root, p, result);
    decodeOutsideResults(root, p, result.repairs);
    decodeTaught(root, p, result);
    result.progress = p;
    return result;
}

}  // namespace gt
