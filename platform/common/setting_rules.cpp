/*
 * Decides whether a key and value may go into Settings. applySetting finds the field for the key,
 * then checks the value for emptiness, length, UTF-8, control characters and, for the address, its
 * form with isWebAddress; the field is written only when all have passed. The checkers depend on
 * their text alone and keep no state.
 */
#include "platform/common/setting_rules.h"

namespace gt {

namespace {

// Returns a pointer into s, or null for an unknown key. The indices follow the order of
// kSettingKeys, so a reordering there must be matched here.
std::string* settingField(Settings& s, std::string_view key) {
    if (key == kSettingKeys[0]) return &s.analyticsTrackingId;
    if (key == kSettingKeys[1]) return &s.bannerAdUnitId;
    if (key == kSettingKeys[2]) return &s.interstitialAdUnitId;
    if (key == kSettingKeys[3]) return &s.monitoredUrl;
    return nullptr;
}

}  // namespace

bool isSettingKey(std::string_view key) {
    Settings scratch;
    return settingField(scratch, key) != nullptr;
}

std::string settingKeyList() {
    std::string out;
    for (std::string_view k : kSettingKeys) {
        if (!out.empty()) out += ", ";
        out += k;
    }
    return out;
}

// Takes one sequence a turn: the lead byte fixes how many bytes follow and the range of the
// second, which is where overlong and too large forms show. E0 80 80 fails as 80 is below A0, and
// ED A0 80, a surrogate, as A0 is above 9F. A failure returns the lead byte's offset, not that of
// the byte that broke it.
std::size_t firstBadUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        unsigned lowest = 0;  // the second byte's lower bound rules out overlongs and surrogates
        unsigned highest = 0xBF;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            lowest = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            lowest = c == 0xE0 ? 0xA0 : 0x80;
            highest = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            lowest = c == 0xF0 ? 0x90 : 0x80;
            highest = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            return i;
        }
        // A sequence cut off by the end is bad too; this also keeps the reads below inside the
        // text.
        if (i + extra >= text.size()) return i;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            const unsigned lo = k == 1 ? lowest : 0x80;
            const unsigned hi = k == 1 ? highest : 0xBF;
            if (b < lo || b > hi) return i;
        }
        i += extra + 1;
    }
    return std::string_view::npos;
}

bool hasControlCharacter(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) return true;
        // In well-formed UTF-8, C2 is only ever a lead byte, so the next byte completes the
        // character; applySetting has checked that first.
        if (c == 0xC2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9F) return true;
        }
    }
    return false;
}

bool isWebAddress(std::string_view url) {
    auto startsWithNoCase = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            char c = url[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != prefix[i]) return false;
        }
        return true;
    };
    std::string_view rest;
    if (startsWithNoCase("https://")) {
        rest = url.substr(8);
    } else if (startsWithNoCase("http://")) {
        rest = url.substr(7);
    } else {
        return false;
    }
    for (const char c : url) {
        if (c == ' ' || c == '"' || c == '<' || c == '>' || c == '\\' || c == '`' || c == '{' ||
            c == '}' || c == '|' || c == '^') {
            return false;
        }
    }
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // The last '@' ends the user part, so 'user:pw@host:80' leaves 'host:80' and the colon in the
    // user part is not taken for the port's.
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    std::string_view host = authority;
    std::string_view port;
    bool hasPort = false;
    // A bracketed host holds colons of its own, as IPv6 does; only what follows ']' can be a port.
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return false;
        host = authority.substr(1, close - 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') return false;
            hasPort = true;
            port = after.substr(1);
        }
    } else if (const auto colon = authority.find(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        hasPort = true;
        port = authority.substr(colon + 1);
    }
    if (host.empty() || host.find_first_of("[]") != std::string_view::npos) return false;
    if (hasPort) {
        // Five digits at most keep n under 100000, so it cannot overflow before the range check.
        if (port.empty() || port.size() > 5) return false;
        unsigned n = 0;
        for (const char c : port) {
            if (c < '0' || c > '9') return false;
            n = n * 10 + static_cast<unsigned>(c - '0');
        }
        if (n < 1 || n > 65535) return false;
    }
    return true;
}

bool applySetting(Settings& settings, std::string_view key, std::string_view value,
                  std::string& why) {
    std::string* field = settingField(settings, key);
    if (!field) {
        why = "unknown key; the keys are " + settingKeyList();
        return false;
    }
    // An empty address is how a player without a network turns the monitoring off.
    const bool url = field == &settings.monitoredUrl;
    if (value.empty() && !url) {
        why = "the value is empty";
        return false;
    }
    if (value.size() > kMaxSettingBytes) {
        why = "the value is longer than " + std::to_string(kMaxSettingBytes) + " bytes";
        return false;
    }
    if (firstBadUtf8(value) != std::string_view::npos) {
        why = "the value is not UTF-8 text";
        return false;
    }
    if (hasControlCharacter(value)) {
        why = "the value holds a control character";
        return false;
    }
    // By now the value is of limited length, UTF-8 and free of control characters, so it can be
    // quoted in the message as it stands.
    if (url && !value.empty() && !isWebAddress(value)) {
        why = "not an http:// or https:// address with a host: '";
        why += value;
        why += '\'';
        return false;
    }
    field->assign(value);
    return true;
}

}  // namespace gt
