/*
 * Reads the query part of a page address into settings, one `&`-separated pair at a time. Each key
 * is percent-decoded first; the house-adverts switch is settled on the spot, keys that are no
 * setting are passed over, and the rest go through the shared setting rules. A refused value adds
 * a line to `problems` and the loop goes on, so one bad parameter does not cost the others.
 */
#include "platform/web/query_settings.h"

#include "platform/common/setting_rules.h"

namespace gt::web {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool decodeQueryPart(std::string_view part, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < part.size(); ++i) {
        const char c = part[i];
        if (c == '+') {
            out += ' ';
        } else if (c != '%') {
            out += c;
        } else {
            if (i + 2 >= part.size()) return false;
            const int hi = hexValue(part[i + 1]), lo = hexValue(part[i + 2]);
            if (hi < 0 || lo < 0) return false;
            // "%2F" gives 2 * 16 + 15 = 47, the '/'.
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        }
    }
    return true;
}

PageSettings settingsFromQuery(std::string_view query) {
    PageSettings out;
    if (query.starts_with('?')) query.remove_prefix(1);
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        // Cut off before any `continue` below, so that every round shortens the query and the loop
        // ends.
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (pair.empty()) continue;
        const std::size_t eq = pair.find('=');
        std::string key, value;
        if (!decodeQueryPart(pair.substr(0, eq), key)) continue;
        if (key == "houseAds") {
            // A bare `houseAds` counts as "1". The value is compared undecoded, and any other text
            // means off without a problem line.
            const std::string_view v = eq == std::string_view::npos ? "1" : pair.substr(eq + 1);
            out.houseAds = v == "1" || v == "true" || v == "on";
            continue;
        }
        if (!isSettingKey(key)) continue;
        const std::string shown = escapeForLog(key);
        // The order matters: without '=' `eq + 1` would wrap round to 0 and the key would be read
        // as the value.
        if (eq == std::string_view::npos || !decodeQueryPart(pair.substr(eq + 1), value)) {
            out.problems.push_back("page address, setting '" + shown +
                                   "': not a key=value with %-escapes; keeping " +
                                   "the value it had");
            continue;
        }
        std::string why;
        if (!applySetting(out.settings, key, value, why)) {
            out.problems.push_back("page address, setting '" + shown + "': " + escapeForLog(why) +
                                   "; keeping the value it had");
        }
    }
    return out;
}

}  // namespace gt::web
