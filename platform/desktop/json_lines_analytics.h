#pragma once
// Desktop analytics: each screen view becomes one JSON line in analytics.jsonl in the player's
// data directory, for the player or a developer to read; nothing leaves the machine.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "services/progress_store.h"
#include "services/services.h"

namespace gt::desktop {

class JsonLinesAnalytics : public Analytics {
  public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    static constexpr std::uintmax_t kDefaultMaxBytes = 1 << 20;

    // Keeps <directory>/analytics.jsonl; nothing is touched before the first screen view. A
    // line that would take the file past `maxBytes` first moves it to analytics.jsonl.1,
    // replacing the older one, so the two never hold much more than twice that.
    JsonLinesAnalytics(std::filesystem::path directory, LogSink log, Clock clock = {},
                       std::uintmax_t maxBytes = kDefaultMaxBytes);
    ~JsonLinesAnalytics() override;
    JsonLinesAnalytics(const JsonLinesAnalytics&) = delete;
    JsonLinesAnalytics& operator=(const JsonLinesAnalytics&) = delete;

    bool isSupported() override { return true; }
    void createTracker(std::string_view trackingId) override;
    // The whole line is handed to the system before this returns: a crash loses no view. After
    // the first failure it logs once and records nothing more. Never throws.
    void trackScreenView(std::string_view screenName) override;
    std::string version() override;

    const std::filesystem::path& path() const { return file_; }

  private:
    bool openFile();
    bool rotate();
    bool append(const std::string& line);
    void giveUp(const std::string& step, int err);

    std::filesystem::path dir_;
    std::filesystem::path file_;
    LogSink log_;
    Clock clock_;
    std::uintmax_t maxBytes_;
    std::string tracker_;
    int fd_ = -1;
    std::uintmax_t size_ = 0;
    bool failed_ = false;
};

// UTC, ISO 8601, to the millisecond: "2026-12-23T02:10:00.123Z".
std::string utcTimestamp(std::chrono::system_clock::time_point t);

}  // namespace gt::desktop
