#pragma once
// What makes a value good for each of the game's settings. The settings file and the command
// line's --set both go through applySetting, so a value is either good everywhere or nowhere.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "services/services.h"

namespace gt {

// Long enough for any real tracking id, ad unit id or address; a longer value is a mistake.
inline constexpr std::size_t kMaxSettingBytes = 2048;

inline constexpr std::array<std::string_view, 4> kSettingKeys = {
    "analyticsTrackingId", "bannerAdUnitId", "interstitialAdUnitId", "monitoredUrl"};

bool isSettingKey(std::string_view key);

std::string settingKeyList();

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates, nothing past
// U+10FFFF. Returns the offset of the first bad byte, or npos.
std::size_t firstBadUtf8(std::string_view text);

// C0 controls, DEL, and the C1 controls as UTF-8 encodes them (C2 80 .. C2 9F).
bool hasControlCharacter(std::string_view text);

// http:// or https:// (either case), then a host that is not empty, an optional port of
// 1..65535, and nothing that a URL cannot hold unescaped, such as a space.
bool isWebAddress(std::string_view url);

// Only monitoredUrl may be empty: the network is then not monitored at all.
// Sets `key` to `value` and returns true, or leaves `settings` as it was, says why in `why` (a
// phrase without the key, for the caller to put in its own message) and returns false.
bool applySetting(Settings& settings, std::string_view key, std::string_view value,
                  std::string& why);

}  // namespace gt
