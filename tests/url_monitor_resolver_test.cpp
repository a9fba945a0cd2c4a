// The connectivity monitor when the system's name lookup hangs, as it does behind a DNS server
// that never answers. This program carries its own getaddrinfo, which the dynamic linker puts
// in front of the C library's for libcurl too: for one name it blocks until the test lets it go.
#include <gtest/gtest.h>
#include <netdb.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/url_monitor.h"

namespace {

constexpr const char* kStuckHost = "stuck-lookup.invalid";

// A proxy named by the environment would be looked up in place of the host.
const bool kNoProxy = [] {
    ::setenv("no_proxy", "*", 1);
    ::setenv("NO_PROXY", "*", 1);
    return true;
}();

// The lookups in progress and the ones finished; `released` lets them all go.
struct Lookups {
    std::mutex mutex;
    std::condition_variable changed;
    int entered = 0;
    int returned = 0;
    bool released = false;
};
Lookups lookups;

}  // namespace

// Only ever "not found": nothing in this program needs a real answer.
extern "C" int getaddrinfo(const char* node, const char*, const addrinfo*, addrinfo**) {
    if (!node || std::strcmp(node, kStuckHost) != 0) return EAI_NONAME;
    std::unique_lock lock(lookups.mutex);
    ++lookups.entered;
    lookups.changed.notify_all();
    // Long past any wait of the test, so that a monitor that waits for the lookup fails the
    // test instead of hanging it.
    lookups.changed.wait_for(lock, std::chrono::seconds(20), [] { return lookups.released; });
    ++lookups.returned;
    lookups.changed.notify_all();
    return EAI_AGAIN;
}

namespace gt {
namespace {

using namespace std::chrono_literals;

class StuckLookup : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::lock_guard lock(lookups.mutex);
        lookups.released = false;
    }
    // Every lookup let go and returned, so that libcurl's own threads have ended before the
    // next test, and before the leak check at exit.
    void TearDown() override {
        std::unique_lock lock(lookups.mutex);
        lookups.released = true;
        lookups.changed.notify_all();
        lookups.changed.wait(lock, [] { return lookups.returned == lookups.entered; });
        lock.unlock();
        std::this_thread::sleep_for(100ms);  // past libcurl's few lines after the call returns
    }

    static bool waitForLookups(int count) {
        std::unique_lock lock(lookups.mutex);
        return lookups.changed.wait_for(lock, 10s, [&] { return lookups.entered >= count; });
    }
    static bool stillStuck() {
        const std::lock_guard lock(lookups.mutex);
        return lookups.returned < lookups.entered;
    }
};

// Mid-lookup, and after the probe gave up on a lookup that still hangs: either way the game's
// close must not wait for it.
TEST_F(StuckLookup, TheMonitorEndsWithoutWaitingForTheLookup) {
    struct Case {
        const char* name;
        ProbeTiming timing;
        std::chrono::milliseconds before;  // from the first lookup to the end of the monitor
    };
    const Case cases[] = {
        {"mid-lookup", {1s, 60s, 60s}, 50ms},
        {"after the probe's time-out", {100ms, 150ms, 200ms}, 600ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const int before = lookups.entered;
        auto monitor = std::make_unique<CurlUrlMonitor>(LogSink{}, c.timing);
        monitor->start(std::string("http://") + kStuckHost + "/", [] {});
        ASSERT_TRUE(waitForLookups(before + 1));
        std::this_thread::sleep_for(c.before);
        monitor.reset();
        EXPECT_TRUE(stillStuck());
        TearDown();
    }
}

// A lookup that hangs counts as no connection once the probe's time runs out; the hung lookup
// does not hold the next reports back.
TEST_F(StuckLookup, AHungLookupIsReportedAsUnreachable) {
    std::vector<std::string> log;
    CurlUrlMonitor monitor([&](std::string_view l) { log.emplace_back(l); }, {100ms, 150ms, 200ms});
    int reports = 0;
    monitor.start(std::string("http://") + kStuckHost + "/", [&] { ++reports; });
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (reports == 0 && std::chrono::steady_clock::now() < deadline) {
        monitor.pump();
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(reports, 1);
    EXPECT_FALSE(monitor.available());
    EXPECT_TRUE(stillStuck());
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("is unreachable"), std::string::npos) << log.back();
}

}  // namespace
}  // namespace gt
