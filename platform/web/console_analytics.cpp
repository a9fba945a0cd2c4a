#include "platform/web/console_analytics.h"

#include <emscripten.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

// clang-format off
EM_JS(char*, gt_utc_now, (), { return GT.heapString(new Date().toISOString()); });
EM_JS(void, gt_console_line, (const char* s), { console.log(UTF8ToString(s)); });
// clang-format on

namespace gt::web {

std::string ConsoleAnalytics::line(std::string_view time, std::string_view screen,
                                   std::string_view tracker) {
    nlohmann::ordered_json record;
    record["time"] = std::string(time);
    record["screen"] = std::string(screen);
    record["tracker"] = std::string(tracker);
    // A name that is not UTF-8 is kept readable with U+FFFD rather than lost.
    return record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void ConsoleAnalytics::trackScreenView(std::string_view screenName) {
    char* now = gt_utc_now();
    const std::string text = line(now ? now : "", screenName, tracker_);
    std::free(now);
    gt_console_line(text.c_str());
}

}  // namespace gt::web
