#pragma once
// Analytics on the web: each screen view is one line on the browser's console, the same JSON
// as a line of the desktop's analytics.jsonl ({"time":..., "screen":..., "tracker":...});
// nothing leaves the page.

#include <string>
#include <string_view>

#include "services/services.h"

namespace gt::web {

class ConsoleAnalytics final : public Analytics {
  public:
    bool isSupported() override { return true; }
    void createTracker(std::string_view trackingId) override { tracker_ = trackingId; }
    void trackScreenView(std::string_view screenName) override;
    std::string version() override { return "Geartrain analytics (console) 1"; }

    // The line for a view at `time` (ISO 8601, UTC, milliseconds).
    static std::string line(std::string_view time, std::string_view screen,
                            std::string_view tracker);

  private:
    std::string tracker_;
};

}  // namespace gt::web
