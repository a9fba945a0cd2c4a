#include "platform/web/page_monitor.h"

#include <emscripten.h>

#include <string>
#include <utility>

// clang-format off
EM_JS(void, gt_net_start, (const char* url), { GT.netStart(UTF8ToString(url)); });
EM_JS(int, gt_net_state, (), { return GT.net.state; });
EM_JS(int, gt_net_answered, (), { return GT.net.answered; });
EM_JS(void, gt_net_retry, (), { GT.netRetry(); });
// clang-format on

namespace gt::web {

void PageMonitor::start(std::string_view url, std::function<void()> onStatus) {
    if (started_) return;
    started_ = true;
    onStatus_ = std::move(onStatus);
    // No address: the browser's own online and offline events are not heard either, since they
    // would raise the overlay over a game that needs no network.
    if (url.empty()) return;
    watching_ = true;
    gt_net_start(std::string(url).c_str());
}

void PageMonitor::retry() {
    if (!started_) return;
    if (!watching_) {
        retryWithoutProbe_ = true;  // nothing to wait for: the next pump() answers
        return;
    }
    gt_net_retry();
}

void PageMonitor::pump() {
    if (!started_) return;
    if (!watching_) {
        if (std::exchange(retryWithoutProbe_, false) && onStatus_) onStatus_();
        return;
    }
    const int state = gt_net_state();
    if (state < 0) return;
    const bool now = state == 1;
    const int answered = gt_net_answered();
    const bool answer = answered > answered_;
    answered_ = answered;
    if (delivered_ && now == available_ && !answer) return;
    delivered_ = true;
    available_ = now;
    if (onStatus_) onStatus_();
}

}  // namespace gt::web
