/*
 * Passes the page's network state to the game by polling: start() works once, and pump() calls
 * back on the first answer and on changes.
 */
#include "platform/web/page_monitor.h"

#include <emscripten.h>

#include <string>

// clang-format off
EM_JS(void, gt_net_start, (const char* url), { GT.netStart(UTF8ToString(url)); });
EM_JS(int, gt_net_state, (), { return GT.net.state; });
// clang-format on

namespace gt::web {

void PageMonitor::start(std::string_view url, std::function<void()> onStatus) {
    if (started_) return;
    started_ = true;
    onStatus_ = std::move(onStatus);
    gt_net_start(std::string(url).c_str());
}

void PageMonitor::pump() {
    if (!started_) return;
    const int state = gt_net_state();
    // Negative means no answer yet.
    if (state < 0) return;
    const bool now = state == 1;
    if (delivered_ && now == available_) return;
    delivered_ = true;
    // Stored before the callback, which may ask available().
    available_ = now;
    if (onStatus_) onStatus_();
}

}  // namespace gt::web
