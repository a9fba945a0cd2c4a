#include "platform/net/url_monitor.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace gt {
namespace {

constexpr const char* kProtocols = "http,https";
constexpr long kMaxRedirects = 3;
// How long one wait inside a probe may last before the worker looks at the stop flag again;
// curl_multi_wakeup ends the wait at once, this is only the backstop.
constexpr int kPollCapMs = 200;

void initialiseCurlOnce() {
    static const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)code;
}

template <auto Free>
struct CurlFree {
    template <class T>
    void operator()(T* p) const {
        Free(p);
    }
};
using UrlHandle = std::unique_ptr<CURLU, CurlFree<curl_url_cleanup>>;
using CurlText = std::unique_ptr<char, CurlFree<curl_free>>;

// The address as libcurl will use it, or nothing when it is not one we probe. libcurl's own
// parser decides, so what passes here is what a request would go to; it refuses spaces and
// control characters too.
std::optional<std::string> probeableUrl(std::string_view url) {
    if (url.find('\0') != std::string_view::npos) return std::nullopt;
    UrlHandle handle(curl_url());
    if (!handle) return std::nullopt;
    const std::string text(url);
    if (curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        return std::nullopt;
    }
    auto part = [&](CURLUPart which) -> std::string {
        char* raw = nullptr;
        if (curl_url_get(handle.get(), which, &raw, 0) != CURLUE_OK) return {};
        const CurlText owned(raw);
        return raw ? std::string(raw) : std::string();
    };
    const std::string scheme = part(CURLUPART_SCHEME);
    if (scheme != "http" && scheme != "https") return std::nullopt;
    if (part(CURLUPART_HOST).empty()) return std::nullopt;
    std::string whole = part(CURLUPART_URL);
    if (whole.empty()) return std::nullopt;
    return whole;
}

int abortWhenStopping(void* stopping, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(stopping)->load() ? 1 : 0;
}

}  // namespace

CurlUrlMonitor::CurlUrlMonitor(LogSink log, ProbeTiming timing)
    : log_(std::move(log)), timing_(timing) {
    initialiseCurlOnce();
}

CurlUrlMonitor::~CurlUrlMonitor() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (multi_) curl_multi_wakeup(multi_);
    if (worker_.joinable()) worker_.join();
    if (multi_) curl_multi_cleanup(multi_);
}

void CurlUrlMonitor::start(std::string_view url, std::function<void()> onStatus) {
    if (started_) {
        say("url monitor: already watching " + escapeForLog(url_) + "; not also \"" +
            escapeForLog(url) + "\"");
        return;
    }
    started_ = true;
    onStatus_ = std::move(onStatus);
    if (url.empty()) return;
    std::optional<std::string> probeable = probeableUrl(url);
    if (!probeable) {
        say("url monitor: not probing \"" + escapeForLog(url) +
            "\": only http:// and https:// addresses with a host are probed; the network "
            "counts as available");
        return;
    }
    multi_ = curl_multi_init();
    if (!multi_) {
        say("url monitor: cannot probe " + escapeForLog(*probeable) +
            " (libcurl would not start); the network counts as available");
        return;
    }
    url_ = std::move(*probeable);
    worker_ = std::thread([this] { run(); });
}

void CurlUrlMonitor::setOfflineHint(std::string line) {
    offlineHint_ = std::move(line);
}

bool CurlUrlMonitor::available() const {
    return available_;
}

void CurlUrlMonitor::pump() {
    std::deque<Result> arrived;
    {
        const std::lock_guard lock(mutex_);
        arrived.swap(results_);
    }
    for (const Result& r : arrived) {
        const bool answer = r.answers > answered_;
        answered_ = std::max(answered_, r.answers);
        const bool change = !delivered_ || r.reachable != available_;
        if (!change && !answer) continue;
        delivered_ = true;
        available_ = r.reachable;
        if (change && probing()) {
            say("url monitor: " + escapeForLog(url_) +
                (r.reachable ? " is reachable" : " is unreachable: " + r.reason));
        }
        if (!r.reachable && !offlineHint_.empty()) say(std::exchange(offlineHint_, {}));
        if (onStatus_) onStatus_();
    }
}

void CurlUrlMonitor::retry() {
    if (!probing()) {
        // Nothing probes, so nothing can be waited for: the answer is the standing one.
        const std::lock_guard lock(mutex_);
        results_.push_back({true, {}, ++asked_});
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        ++asked_;
    }
    wake_.notify_all();
}

void CurlUrlMonitor::run() {
    int lastAnswers = 0;
    for (;;) {
        const auto began = std::chrono::steady_clock::now();
        Result result;
        {
            const std::lock_guard lock(mutex_);
            result.answers = asked_;
        }
        if (!probe(result)) return;
        std::unique_lock lock(mutex_);
        // Only changes and answers matter to the game, so a queue the game has not drained
        // stays short.
        const int answered = result.answers;
        if (results_.empty() || results_.back().reachable != result.reachable ||
            answered > lastAnswers) {
            results_.push_back(std::move(result));
        }
        lastAnswers = answered;
        // A retry cuts the wait short.
        wake_.wait_until(lock, began + timing_.interval,
                         [&] { return stopping_.load() || asked_ > answered; });
        if (stopping_) return;
    }
}

bool CurlUrlMonitor::probe(Result& result) {
    CURL* easy = curl_easy_init();
    if (!easy) {
        result.reachable = false;
        result.reason = "libcurl could not make a request";
        return !stopping_;
    }
    curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kProtocols);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(timing_.connectTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timing_.requestTimeout.count()));
    // Each probe asks afresh: a connection kept from the last one says little about the network
    // now.
    curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Geartrain connectivity check");
    // Ends the transfer from inside libcurl should a stop come while it is busy in a call.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, abortWhenStopping);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &stopping_);
    // A name lookup runs on a thread of libcurl's own, inside getaddrinfo, which nothing can
    // interrupt; by default ending the request waits for it, however long the system's resolver
    // takes. Forgotten instead, it ends by itself and frees what it holds, so closing the game
    // never waits on a slow DNS server.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);

    CURLcode code = CURLE_FAILED_INIT;
    if (curl_multi_add_handle(multi_, easy) == CURLM_OK) {
        int running = 1;
        while (!stopping_) {
            if (curl_multi_perform(multi_, &running) != CURLM_OK) break;
            if (running == 0) {
                int left = 0;
                while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
                    if (msg->msg == CURLMSG_DONE) code = msg->data.result;
                }
                break;
            }
            if (curl_multi_poll(multi_, nullptr, 0, kPollCapMs, nullptr) != CURLM_OK) break;
        }
        curl_multi_remove_handle(multi_, easy);
    }
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(easy);
    if (stopping_) return false;
    // Any answer at all, an error page or a redirect too many included, means the way out is
    // open.
    result.reachable = status > 0;
    result.reason = status > 0 ? "" : curl_easy_strerror(code);
    return true;
}

void CurlUrlMonitor::say(const std::string& line) const {
    if (!log_) return;
    try {
        log_(line);
    } catch (...) {
        // A failing log must not take the game's frame loop down with it.
    }
}

}  // namespace gt
