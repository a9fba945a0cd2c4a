#pragma once
// The page's settings come from its address: `?monitoredUrl=https%3A%2F%2Fexample.org%2F&...`
// over the same defaults and through the same rules as the desktop's settings file. As on the
// desktop nothing is monitored unless the address names a page to probe.

#include <string>
#include <string_view>
#include <vector>

#include "services/services.h"

namespace gt::web {

struct PageSettings {
    Settings settings;
    bool houseAds = false;  // ?houseAds=1: the game's own adverts, as the desktop's --house-ads
    std::vector<std::string> problems;  // one line for each parameter that was not taken
};

// `query` is location.search, with or without its '?'. Parameters that are no setting of the
// game are left alone: a page's address often carries others.
PageSettings settingsFromQuery(std::string_view query);

// Percent-decoding with '+' as a space, as a form's query has it; false for a '%' that is not
// followed by two hex digits.
bool decodeQueryPart(std::string_view part, std::string& out);

}  // namespace gt::web
