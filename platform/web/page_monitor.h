#pragma once
// Connectivity in the browser: its online and offline events, and a HEAD request to the
// monitored address every three seconds as the desktop sends one, so a network that is there
// but leads nowhere shows as well. The page's loop hands each change to the game in pump().
// Without an address it listens to nothing: the game plays offline.

#include <functional>
#include <string>
#include <string_view>

#include "services/services.h"

namespace gt::web {

class PageMonitor final : public UrlMonitor {
  public:
    void start(std::string_view url, std::function<void()> onStatus) override;
    // The last status pump() delivered; true until the first.
    bool available() const override { return available_; }
    // A probe at once; pump() reports its answer even when nothing changed.
    void retry() override;
    // Once a frame: onStatus runs at the first answer, at every change and at each retry's
    // answer.
    void pump();

  private:
    std::function<void()> onStatus_;
    bool started_ = false;
    bool watching_ = false;  // there is an address
    bool retryWithoutProbe_ = false;
    int answered_ = 0;  // the last retry whose answer was reported
    bool delivered_ = false;
    bool available_ = true;
};

}  // namespace gt::web
