// Short seeded runs of the monkey: thousands of random events through the real input path, the
// invariants checked after each, and every screen reached. scripts/monkey runs it for millions.
#include "tests/support/monkey.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace gt {
namespace {

TEST(Monkey, RandomPlayKeepsEveryInvariantAndReachesEveryScreen) {
    std::set<std::string> reached;
    for (std::uint64_t seed : {4, 5, 6, 7}) {
        Monkey monkey(seed);
        EXPECT_EQ(monkey.run(12000), 12000);
        ASSERT_EQ(monkey.failure(), "") << "seed " << seed;
        EXPECT_GT(monkey.levelsWon(), 54) << "seed " << seed;
        reached.insert(monkey.reached().begin(), monkey.reached().end());
    }
    for (const char* screen : {"main menu", "level select", "in-level menu", "options",
                               "reset question", "moves out", "no hints", "heart gate", "offline",
                               "story", "score", "level 1", "level 54", "level 55", "editor"}) {
        EXPECT_TRUE(reached.contains(screen)) << screen << " was never reached";
    }
}

}  // namespace
}  // namespace gt
