#include "core/levels/progress_json.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>

#include "core/levels/outside_results_json.h"

namespace gt {
namespace {

using nlohmann::json;

constexpr std::size_t kMaxShown = 40;

// Marks a number that no double holds (1e309), turned into a string before parsing: the parser
// refuses the whole text over one such number, and the entry alone is what is damaged.
constexpr std::string_view kTooLarge = "\xEE\x80\x80";  // U+E000, private use

// Whether the JSON number `token` (as the grammar spells one) is too large for a double. Decided
// on its digits and exponent, so that neither the locale's decimal point nor a million digits
// matters; only a magnitude near the limit is left to strtod, spelled without a point.
bool overflowsDouble(std::string_view token) {
    std::size_t i = 0;
    if (i < token.size() && token[i] == '-') ++i;
    std::string digits;
    long long exponent = 0;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) digits += token[i];
    if (i < token.size() && token[i] == '.') {
        for (++i; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
            digits += token[i];
            --exponent;
        }
    }
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
        long long e = 0;
        for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
            e = std::min<long long>(e * 10 + (token[i] - '0'), 1'000'000'000);
        }
        exponent += negative ? -e : e;
    }
    const std::size_t lead = digits.find_first_not_of('0');
    if (lead == std::string::npos) return false;  // zero
    digits.erase(0, lead);
    const long long magnitude = exponent + static_cast<long long>(digits.size()) - 1;
    if (magnitude < 300) return false;
    if (magnitude > 400) return true;
    const std::string plain = digits + "e" + std::to_string(exponent);
    return std::isinf(std::strtod(plain.c_str(), nullptr));
}

// The text with every number too large for a double replaced by a marked string holding it.
std::string withHugeNumbersMarked(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool inString = false;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (inString) {
            out += c;
            if (c == '\\' && i + 1 < text.size())
                out += text[++i];
            else if (c == '"')
                inString = false;
            ++i;
            continue;
        }
        if (c == '"') inString = true;
        if (c != '-' && (c < '0' || c > '9')) {
            out += c;
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < text.size() &&
               std::string_view("0123456789.eE+-").find(text[end]) != std::string_view::npos) {
            ++end;
        }
        const std::string_view token = text.substr(i, end - i);
        if (overflowsDouble(token)) {
            out += '"';
            out += kTooLarge;
            out += token;
            out += '"';
        } else {
            out += token;
        }
        i = end;
    }
    return out;
}

// The value found, short enough for one log line however large the value is. Containers are
// described rather than printed, so a deeply nested value costs nothing here.
std::string describe(const json& value) {
    if (value.is_array()) {
        return "an array of " + std::to_string(value.size()) +
               (value.size() == 1 ? " entry" : " entries");
    }
    if (value.is_object()) return "an object";
    if (value.is_string() && value.get_ref<const std::string&>().starts_with(kTooLarge)) {
        const std::string number = value.get<std::string>().substr(kTooLarge.size());
        return (number.size() > kMaxShown ? number.substr(0, kMaxShown) + "..." : number) +
               " (too large for any number)";
    }
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.size() > kMaxShown) text = text.substr(0, kMaxShown) + "...";
    return text;
}

// A JSON number with a whole value (5, 5.0, 5e0) within [lo, hi]; std::nullopt for anything
// else. A value out of range is no clue to what was meant: clamping 1e300 to the top of the
// range would turn a corrupted status into three hearts, or a corrupted count into two billion
// hints, so the caller falls back to the first-run value instead.
std::optional<int> wholeNumberIn(const json& value, int lo, int hi) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (lo > 0 && v < static_cast<std::uint64_t>(lo)) return std::nullopt;
        if (v > static_cast<std::uint64_t>(hi)) return std::nullopt;
        return static_cast<int>(v);
    }
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v < lo || v > hi) return std::nullopt;
        return static_cast<int>(v);
    }
    if (value.is_number_float()) {
        const double v = value.get<double>();
        if (!std::isfinite(v) || std::trunc(v) != v || v < lo || v > hi) return std::nullopt;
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
    const int firstRun = firstRunProgress().stats[level];
    if (level == 0) return firstRun;
    int status = wholeNumberIn(entry, kStatusLocked, kStatusThreeHearts).value_or(firstRun);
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
    const std::optional<int> hints = wholeNumberIn(*it, 0, std::numeric_limits<int>::max());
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
    const std::optional<int> resets = wholeNumberIn(*it, 0, std::numeric_limits<int>::max());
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
    const std::string marked = withHugeNumbersMarked(text);
    const json root =
        json::parse(marked.begin(), marked.end(), nullptr, /*allow_exceptions=*/false);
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
