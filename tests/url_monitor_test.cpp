// The desktop connectivity monitor against servers on the loopback interface: one that answers,
// then goes away and comes back; one that takes connections and never answers; and settings
// that must never be probed, the empty one that turns the monitoring off among them.
#include "platform/net/url_monitor.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/game_root.h"
#include "tests/support/fake_world.h"

namespace gt {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr double kShown = 0;
constexpr double kHidden = 4000;
constexpr ProbeTiming kQuick{100ms, 500ms, 1000ms};

// The loopback servers must be asked directly, whatever proxy the environment names.
const bool kNoProxy = [] {
    ::setenv("no_proxy", "127.0.0.1", 1);
    ::setenv("NO_PROXY", "127.0.0.1", 1);
    return true;
}();

// A listening socket on 127.0.0.1; the first bind picks a free port, later ones reuse it.
int listenOn(uint16_t& port, int backlog) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd, backlog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(addr.sin_port);
    return fd;
}

std::string urlOf(uint16_t port) {
    return "http://127.0.0.1:" + std::to_string(port) + "/";
}

// Answers every request with 204 No Content and closes; can be stopped and started again on the
// same port.
class AnsweringServer {
  public:
    ~AnsweringServer() { stop(); }

    bool start() {
        listenFd_ = listenOn(port_, 16);
        if (listenFd_ < 0) return false;
        stop_ = false;
        thread_ = std::thread([this] { serve(); });
        return true;
    }
    void stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (listenFd_ >= 0) ::close(listenFd_);
        listenFd_ = -1;
    }
    std::string url() const { return urlOf(port_); }
    int connections() const { return connections_; }

  private:
    void serve() {
        while (!stop_) {
            pollfd p{listenFd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            ++connections_;
            answer(fd);
            ::close(fd);
        }
    }
    // Reads the request head first, so that closing never resets a connection with unread data.
    static void answer(int fd) {
        std::string request;
        char buf[512];
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 1000) <= 0) return;
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return;
            request.append(buf, static_cast<size_t>(n));
        }
        const std::string reply = "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n";
        (void)::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::shutdown(fd, SHUT_WR);
    }

    uint16_t port_ = 0;
    int listenFd_ = -1;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
};

// Listens and never accepts: the kernel completes the connection, the request is sent, and no
// answer ever comes.
class SilentServer {
  public:
    SilentServer() : fd_(listenOn(port_, 8)) {}
    ~SilentServer() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool listening() const { return fd_ >= 0; }
    std::string url() const { return urlOf(port_); }
    // A probe has connected and waits in the backlog.
    bool hasCaller() const {
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0;
    }

  private:
    uint16_t port_ = 0;
    int fd_;
};

template <class Pred>
bool waitFor(Pred done, std::chrono::milliseconds limit = 10s) {
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

bool contains(const std::vector<std::string>& lines, std::string_view part) {
    for (const std::string& l : lines) {
        if (l.find(part) != std::string::npos) return true;
    }
    return false;
}

// The game as the window runs it, with the real monitor in place of the fake.
class MonitoredGame {
  public:
    MonitoredGame(const std::string& url, ProbeTiming timing)
        : monitor(world.services().log, timing), game(servicesWith(url)) {}

    void frame() {
        monitor.pump();
        game.stage.advanceMs(16);
        ++frames;
        std::this_thread::sleep_for(16ms);
    }
    template <class Pred>
    bool runUntil(Pred done) {
        const auto deadline = Clock::now() + 10s;
        while (!done()) {
            if (Clock::now() > deadline) return false;
            frame();
        }
        return true;
    }
    double overlayX() const { return game.stage.x(game.clips.noInternet.clip); }

    FakeWorld world;
    CurlUrlMonitor monitor;
    GameRoot game;
    int frames = 0;

  private:
    Services servicesWith(const std::string& url) {
        Services s = world.services();
        s.monitor = &monitor;
        s.settings.monitoredUrl = url;
        return s;
    }
};

TEST(UrlMonitorInGame, OverlayFollowsTheServerGoingAndComing) {
    AnsweringServer server;
    ASSERT_TRUE(server.start());
    MonitoredGame g(server.url(), kQuick);
    const std::string hint = "to play offline, empty monitoredUrl";
    g.monitor.setOfflineHint(hint);
    g.game.startUp();
    EXPECT_TRUE(g.monitor.probing());

    // Two connections mean the first probe's result is queued; one more frame delivers it.
    ASSERT_TRUE(g.runUntil([&] { return server.connections() >= 2; }));
    g.frame();
    EXPECT_TRUE(contains(g.world.logLines, server.url() + " is reachable"));
    EXPECT_EQ(g.overlayX(), kHidden);
    EXPECT_FALSE(contains(g.world.logLines, hint));

    server.stop();
    ASSERT_TRUE(g.runUntil([&] { return g.overlayX() == kShown; }));
    EXPECT_FALSE(g.monitor.available());
    EXPECT_EQ(std::count(g.world.logLines.begin(), g.world.logLines.end(), hint), 1);

    ASSERT_TRUE(server.start());
    ASSERT_TRUE(g.runUntil([&] { return g.overlayX() == kHidden; }));
    EXPECT_TRUE(g.monitor.available());

    // The player has been told; the overlay coming up again says nothing more.
    server.stop();
    ASSERT_TRUE(g.runUntil([&] { return g.overlayX() == kShown; }));
    EXPECT_EQ(std::count(g.world.logLines.begin(), g.world.logLines.end(), hint), 1);
}

// A player without a network empties the setting: no thread, no message, never the overlay.
TEST(UrlMonitorInGame, AnEmptyAddressIsNotMonitored) {
    MonitoredGame g("", kQuick);
    g.monitor.setOfflineHint("not to be said");
    g.game.startUp();
    EXPECT_FALSE(g.monitor.probing()) << "no probe thread";
    for (int i = 0; i < 20; ++i) g.frame();
    EXPECT_EQ(g.overlayX(), kHidden);
    EXPECT_TRUE(g.monitor.available());
    for (const std::string& line : g.world.logLines) {
        EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("url monitor")));
        EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("not to be said")));
    }
}

TEST(UrlMonitor, ReportsOnThePumpingThreadAtTheFirstResultAndAtChangesOnly) {
    AnsweringServer server;
    ASSERT_TRUE(server.start());
    std::vector<std::string> log;
    CurlUrlMonitor monitor([&](std::string_view l) { log.emplace_back(l); }, kQuick);
    std::vector<bool> reports;
    std::vector<std::thread::id> threads;
    monitor.start(server.url(), [&] {
        reports.push_back(monitor.available());
        threads.push_back(std::this_thread::get_id());
    });

    // Results wait for the pump, however many probes have run.
    ASSERT_TRUE(waitFor([&] { return server.connections() >= 3; }));
    EXPECT_TRUE(reports.empty());

    auto pumpUntil = [&](auto done) {
        return waitFor([&] {
            monitor.pump();
            return done();
        });
    };
    const int seen = server.connections();
    ASSERT_TRUE(pumpUntil([&] { return server.connections() >= seen + 3; }));
    EXPECT_EQ(reports, std::vector<bool>{true});

    server.stop();
    ASSERT_TRUE(pumpUntil([&] { return reports.size() >= 2; }));
    // More probes against the closed port change nothing.
    std::this_thread::sleep_for(kQuick.interval * 5);
    monitor.pump();

    ASSERT_TRUE(server.start());
    ASSERT_TRUE(pumpUntil([&] { return reports.size() >= 3; }));
    const int after = server.connections();
    ASSERT_TRUE(pumpUntil([&] { return server.connections() >= after + 3; }));
    monitor.pump();

    EXPECT_EQ(reports, (std::vector<bool>{true, false, true}));
    for (const std::thread::id id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

// "Try again": a probe at once, not at the next turn of a long interval, and a report of its
// answer even when it is the same as before, online or off.
TEST(UrlMonitor, ARetryProbesAtOnceAndAlwaysReports) {
    AnsweringServer server;
    ASSERT_TRUE(server.start());
    std::vector<std::string> log;
    CurlUrlMonitor monitor([&](std::string_view l) { log.emplace_back(l); }, {60s, 500ms, 1000ms});
    std::vector<bool> reports;
    monitor.start(server.url(), [&] { reports.push_back(monitor.available()); });
    auto pumpUntil = [&](auto done) {
        return waitFor(
            [&] {
                monitor.pump();
                return done();
            },
            5s);
    };
    ASSERT_TRUE(pumpUntil([&] { return reports.size() == 1; }));
    const int seen = server.connections();
    monitor.retry();
    ASSERT_TRUE(pumpUntil([&] { return reports.size() == 2; })) << "no answer to the retry";
    EXPECT_EQ(server.connections(), seen + 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "url monitor: " + server.url() + " is reachable"),
              1)
        << "the same answer is not logged again";

    server.stop();
    monitor.retry();
    ASSERT_TRUE(pumpUntil([&] { return reports.size() == 3; }));
    monitor.retry();
    ASSERT_TRUE(pumpUntil([&] { return reports.size() == 4; }));
    EXPECT_EQ(reports, (std::vector<bool>{true, true, false, false}));
}

// Nothing probes an empty address; a retry there is answered at once, and the network stays
// available.
TEST(UrlMonitor, ARetryWithoutAnAddressAnswersAtTheNextPump) {
    CurlUrlMonitor monitor(LogSink{}, kQuick);
    int reports = 0;
    monitor.start("", [&] { ++reports; });
    monitor.pump();
    EXPECT_EQ(reports, 0);
    monitor.retry();
    monitor.pump();
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(monitor.available());
}

TEST(UrlMonitorSilentServer, GameRunsOnWhileTheProbeHangsThenShowsTheOverlay) {
    SilentServer silent;
    ASSERT_TRUE(silent.listening());
    MonitoredGame g(silent.url(), {100ms, 500ms, 1500ms});
    g.game.startUp();
    EXPECT_TRUE(g.monitor.available());

    ASSERT_TRUE(g.runUntil([&] { return g.overlayX() == kShown; }));
    EXPECT_TRUE(silent.hasCaller());
    // Had a frame waited on the request, the report would have come within the first frames.
    EXPECT_GT(g.frames, 20);
    EXPECT_TRUE(contains(g.world.logLines, silent.url() + " is unreachable: Timeout"));
}

TEST(UrlMonitorSilentServer, DestroyedPromptlyMidProbe) {
    SilentServer silent;
    ASSERT_TRUE(silent.listening());
    const ProbeTiming patient{1s, 60s, 60s};
    auto monitor = std::make_unique<CurlUrlMonitor>(LogSink{}, patient);
    bool reported = false;
    monitor->start(silent.url(), [&] { reported = true; });
    ASSERT_TRUE(waitFor([&] { return silent.hasCaller(); }));
    std::this_thread::sleep_for(100ms);  // the request is sent and waits for its answer

    const auto began = Clock::now();
    monitor.reset();
    // Well before the probe's own time-out would have ended it.
    EXPECT_LT(Clock::now() - began, patient.requestTimeout / 4);
    EXPECT_FALSE(reported);
}

TEST(UrlMonitor, RefusesWhatIsNotAnHttpAddressAndNeverProbesIt) {
    AnsweringServer server;
    ASSERT_TRUE(server.start());
    const std::string hostPort = server.url().substr(std::strlen("http://"));
    const std::vector<std::string> refused = {
        "ftp://" + hostPort,
        "gopher://" + hostPort,
        "file:///etc/passwd",
        "http://",
        "garbage",
        hostPort,  // libcurl alone would guess http:// for this
        server.url() + "a\nb",
        " " + server.url(),
    };
    for (const std::string& url : refused) {
        SCOPED_TRACE(escapeForLog(url));
        std::vector<std::string> log;
        bool reported = false;
        {
            CurlUrlMonitor monitor([&](std::string_view l) { log.emplace_back(l); }, kQuick);
            monitor.start(url, [&] { reported = true; });
            for (int i = 0; i < 4; ++i) {
                std::this_thread::sleep_for(kQuick.interval / 2);
                monitor.pump();
            }
            EXPECT_TRUE(monitor.available());
        }
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find('"' + escapeForLog(url) + '"'), std::string::npos) << log[0];
        EXPECT_NE(log[0].find("counts as available"), std::string::npos) << log[0];
        EXPECT_FALSE(reported);
    }
    EXPECT_EQ(server.connections(), 0);
}

}  // namespace
}  // namespace gt
