// The worker that keeps long searches off the frame path: only the latest job's result comes
// back, a job overtaken before it starts never runs, and waiting returns once the latest is done.
#include "game/background.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <vector>

namespace gt {
namespace {

TEST(Background, NothingRunsUntilAJobIsPosted) {
    Background<int> work;
    EXPECT_FALSE(work.busy());
    EXPECT_FALSE(work.take());
    work.wait();  // returns at once
}

TEST(Background, TheResultComesBackOnce) {
    Background<std::string> work;
    work.post([] { return std::string("done"); });
    work.wait();
    EXPECT_FALSE(work.busy());
    EXPECT_EQ(work.take(), "done");
    EXPECT_FALSE(work.take());
}

TEST(Background, OnlyTheLatestJobCounts) {
    Background<int> work;
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    std::promise<void> started;
    std::atomic<int> runs{0};
    // The first job holds the worker while two more are posted behind it.
    work.post([&, gate] {
        started.set_value();
        gate.wait();
        ++runs;
        return 1;
    });
    started.get_future().wait();
    work.post([&] {
        ++runs;
        return 2;
    });
    work.post([&] {
        ++runs;
        return 3;
    });
    EXPECT_TRUE(work.busy());
    EXPECT_FALSE(work.take()) << "no result while the latest job has not run";
    release.set_value();
    work.wait();
    EXPECT_EQ(work.take(), 3);
    EXPECT_EQ(runs, 2) << "the job overtaken before it started never ran";
    EXPECT_FALSE(work.take()) << "the overtaken first job's result was dropped";
}

TEST(Background, AJobPostedAfterAResultReplacesIt) {
    Background<int> work;
    work.post([] { return 1; });
    work.wait();
    work.post([] { return 2; });
    work.wait();
    EXPECT_EQ(work.take(), 2);
}

TEST(Background, EndingWhileAJobRunsWaitsForIt) {
    std::atomic<bool> finished{false};
    std::promise<void> started;
    {
        Background<int> work;
        work.post([&] {
            started.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            finished = true;
            return 0;
        });
        started.get_future().wait();
    }
    EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace gt
