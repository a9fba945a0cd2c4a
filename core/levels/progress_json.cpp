#include "core/levels/progress_json.h"

#include <algorithm>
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

// Clamps a JSON integer into [lo, hi]; std::nullopt for anything that is not a JSON integer.
// Unsigned values beyond int64 are kept apart so they clamp high instead of wrapping.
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
    return std::nullopt;
}

// Whether the JSON value is exactly the integer x, so that only real changes are reported.
bool isExactly(const json& value, int x) {
    if (value.is_number_unsigned()) {
        return x >= 0 && value.get<std::uint64_t>() == static_cast<std::uint64_t>(x);
    }
    return value.is_number_integer() && value.get<std::int64_t>() == x;
}

void decodeStats(const json& object, Progress& out, std::vector<std::string>& repairs) {
    const Progress fresh = firstRunProgress();
    const auto it = object.find("stats");
    if (it == object.end()) {
        out.stats = fresh.stats;
        repairs.push_back("stats: missing; using first-run levels");
        return;
    }
    constexpr std::size_t kEntries = kLevelCount + 1;
    if (!it->is_array() || it->size() != kEntries) {
        out.stats = fresh.stats;
        repairs.push_back("stats: found " + describe(*it) + ", expected an array of " +
                          std::to_string(kEntries) + " entries; using first-run levels");
        return;
    }
    for (std::size_t i = 0; i < kEntries; ++i) {
        const json& entry = (*it)[i];
        int status = kStatusLocked;
        if (i == 0) {
            status = fresh.stats[0];
        } else {
            status =
                clampedInteger(entry, kStatusLocked, kStatusThreeHearts).value_or(kStatusLocked);
            // Level 1 is where every game starts; a locked level 1 would leave nothing to play.
            if (i == 1 && status < kStatusOpen) status = kStatusOpen;
        }
        if (!isExactly(entry, status)) {
            repairs.push_back("stats[" + std::to_string(i) + "]: found " + describe(entry) +
                              "; set to " + std::to_string(status));
        }
        out.stats[i] = status;
    }
}

void decodeHints(const json& object, Progress& out, std::vector<std::string>& repairs) {
    const auto it = object.find("hints");
    if (it == object.end()) {
        out.hints = kFirstRunHints;
        repairs.push_back("hints: missing; set to " + std::to_string(kFirstRunHints));
        return;
    }
    const std::optional<int> hints = clampedInteger(*it, 0, std::numeric_limits<int>::max());
    out.hints = hints.value_or(kFirstRunHints);
    if (!isExactly(*it, out.hints)) {
        repairs.push_back("hints: found " + describe(*it) + "; set to " +
                          std::to_string(out.hints));
    }
}

}  // namespace

std::string encodeProgress(const Progress& progress) {
    const json stats = progress.stats;
    return "{\n  \"stats\": " + stats.dump() + ",\n  \"hints\": " + std::to_string(progress.hints) +
           encodeOutsideResults(progress) + "\n}\n";
}

DecodedProgress decodeProgress(std::string_view text) {
    DecodedProgress result;
    const json root = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded() || !root.is_object()) return result;
    Progress p{};
    decodeStats(root, p, result.repairs);
    decodeHints(root, p, result.repairs);
    decodeOutsideResults(root, p, result.repairs);
    result.progress = p;
    return result;
}

}  // namespace gt
