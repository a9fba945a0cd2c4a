#pragma once
// Connectivity on the desktop: a worker thread sends a HEAD request to one address now and then,
// and the window loop's pump() hands each change to the game on the game's own thread.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "services/services.h"

// libcurl's own name for a multi handle, so that this header needs no curl headers.
typedef void CURLM;

namespace gt {

struct ProbeTiming {
    std::chrono::milliseconds interval{3000};  // from the start of one probe to the next
    std::chrono::milliseconds connectTimeout{2000};
    std::chrono::milliseconds requestTimeout{4000};  // the whole request, connecting included
};

class CurlUrlMonitor final : public UrlMonitor {
  public:
    // `log` is only ever called on the thread that calls start() and pump().
    explicit CurlUrlMonitor(LogSink log, ProbeTiming timing = {});
    // Returns promptly even while a probe waits on an address that never answers.
    ~CurlUrlMonitor() override;
    CurlUrlMonitor(const CurlUrlMonitor&) = delete;
    CurlUrlMonitor& operator=(const CurlUrlMonitor&) = delete;

    // Only http:// and https:// addresses with a host are probed. Anything else is logged and
    // never probed, and the network then counts as available: a bad setting must not keep the
    // player behind the no-connection overlay. An empty address is the player's choice of not
    // being monitored: nothing is probed and nothing said. A second start is logged and ignored.
    void start(std::string_view url, std::function<void()> onStatus) override;
    // A line logged once, the first time pump() delivers "unreachable": what the player can do
    // about the overlay that then covers the game.
    void setOfflineHint(std::string line);
    // The last status pump() delivered; true until the first.
    bool available() const override;
    // A probe begins at once (after the one under way, whose answer may predate the ask), and
    // pump() reports its answer even when nothing changed. Without a probe there is nothing to
    // wait for: the next pump() reports the network available.
    void retry() override;
    // Whether a probe runs: a worker thread was started for an address.
    bool probing() const { return worker_.joinable(); }
    // Delivers what the probes found since the last call: onStatus runs, here and on this
    // thread, at the first result and at every change. Never waits on the network.
    void pump();

  private:
    struct Result {
        bool reachable = false;
        std::string reason;  // why not, in libcurl's words
        int answers = 0;     // the retries asked before this probe began
    };

    void run();
    // False when the monitor stopped before the probe ended.
    bool probe(Result& result);
    void say(const std::string& line) const;

    LogSink log_;
    const ProbeTiming timing_;
    std::string url_;
    std::function<void()> onStatus_;
    bool started_ = false;
    bool delivered_ = false;
    std::string offlineHint_;  // empty once said
    std::atomic<bool> available_{true};

    std::mutex mutex_;
    std::condition_variable wake_;
    std::atomic<bool> stopping_{false};
    std::deque<Result> results_;  // changes and answers not yet delivered, oldest first
    int asked_ = 0;               // retries asked for, under mutex_
    int answered_ = 0;            // the last retry pump() reported the answer to

    CURLM* multi_ = nullptr;
    std::thread worker_;
};

}  // namespace gt
