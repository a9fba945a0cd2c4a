// The results of levels from outside the 54 in the progress file: kept under their own keys,
// left alone by the repair of the rest, absent from a record that has none so that a file
// written before they existed reads and writes as it did, and their own bad entries repaired.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/levels/progress_json.h"
#include "platform/desktop/file_store.h"
#include "tests/support/temp_dir.h"

namespace gt {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A player partway through, with two shared levels and three days behind them.
Progress withResults() {
    Progress p = firstRunProgress();
    for (int level = 1; level <= 6; ++level) p.stats[level] = 3 + level % 3;
    p.stats[7] = kStatusOpen;
    p.hints = 4;
    p.shared = {{"CCTHVNG", 3}, {"3G89X8Y", 1}};
    p.daily = {{"2025-03-13", 2}, {"2025-03-14", 3}, {"2024-02-29", 1}};
    return p;
}

// The record of withResults() without its outside results, as the game wrote it before it had
// any, byte for byte.
constexpr std::string_view kWrittenBefore =
    "{\n  \"stats\": [2,4,5,3,4,5,3,2,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,"
    "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1],\n  \"hints\": 4\n}\n";

TEST(OutsideResultsJson, ARecordWrittenBeforeThemReadsAndWritesAsItDid) {
    const DecodedProgress decoded = decodeProgress(kWrittenBefore);
    ASSERT_TRUE(decoded.progress);
    EXPECT_THAT(decoded.repairs, IsEmpty());
    EXPECT_TRUE(decoded.progress->shared.empty());
    EXPECT_TRUE(decoded.progress->daily.empty());
    Progress expected = withResults();
    expected.shared.clear();
    expected.daily.clear();
    EXPECT_EQ(*decoded.progress, expected);
    EXPECT_EQ(encodeProgress(*decoded.progress), kWrittenBefore);
}

TEST(OutsideResultsJson, TheyComeBackAndOlderReadersFindTheirKeysWhereTheyWere) {
    const std::string text = encodeProgress(withResults());
    EXPECT_THAT(text, HasSubstr(",\n  \"shared\": {\"3G89X8Y\": 1, \"CCTHVNG\": 3}"));
    EXPECT_THAT(
        text,
        HasSubstr(",\n  \"daily\": {\"2024-02-29\": 1, \"2025-03-13\": 2, \"2025-03-14\": 3}"));
    // What came before them is as it was: the new keys only follow it.
    EXPECT_TRUE(text.starts_with(kWrittenBefore.substr(0, kWrittenBefore.size() - 3))) << text;
    const DecodedProgress decoded = decodeProgress(text);
    ASSERT_TRUE(decoded.progress);
    EXPECT_THAT(decoded.repairs, IsEmpty());
    EXPECT_EQ(*decoded.progress, withResults());
}

TEST(OutsideResultsJson, TheRepairOfTheRestLeavesThemAlone) {
    // Stats and hints both damaged: the outside results are kept whole.
    std::string text = encodeProgress(withResults());
    text.replace(text.find("[2,4,5"), 6, "[2,9,5");
    text.replace(text.find("\"hints\": 4"), 10, "\"hints\": \"x\"");
    const DecodedProgress decoded = decodeProgress(text);
    ASSERT_TRUE(decoded.progress);
    EXPECT_EQ(decoded.repairs.size(), 2u) << ::testing::PrintToString(decoded.repairs);
    EXPECT_EQ(decoded.progress->shared, withResults().shared);
    EXPECT_EQ(decoded.progress->daily, withResults().daily);

    // And with no stats at all.
    const DecodedProgress bare =
        decodeProgress(R"({"shared": {"CCTHVNG": 2}, "daily": {"2025-01-01": 3}})");
    ASSERT_TRUE(bare.progress);
    EXPECT_EQ(bare.progress->stats, firstRunProgress().stats);
    EXPECT_EQ(bare.progress->shared.at("CCTHVNG"), 2);
    EXPECT_EQ(bare.progress->daily.at("2025-01-01"), 3);
}

TEST(OutsideResultsJson, TheirOwnBadEntriesAreRepairedOneByOne) {
    const struct {
        const char* name;
        const char* text;
        std::map<std::string, int> shared, daily;
        std::vector<const char*> repairs;  // a word of each repair line, in order
    } cases[] = {
        {"hearts above 3", R"({"shared": {"CCTHVNG": 7}})", {{"CCTHVNG", 3}}, {}, {"set to 3"}},
        {"hearts below 1",
         R"({"daily": {"2025-03-14": 0}})",
         {},
         {{"2025-03-14", 1}},
         {"set to 1"}},
        {"hearts huge",
         R"({"shared": {"CCTHVNG": 18446744073709551615}})",
         {{"CCTHVNG", 3}},
         {},
         {"set to 3"}},
        {"hearts a string",
         R"({"shared": {"CCTHVNG": "3", "3G89X8Y": 2}})",
         {{"3G89X8Y", 2}},
         {},
         {"expected hearts"}},
        {"hearts a fraction", R"({"daily": {"2025-03-14": 2.5}})", {}, {}, {"expected hearts"}},
        {"a code that fails its check",
         R"({"shared": {"CCTHVNF": 3}})",
         {},
         {},
         {"not a share code"}},
        {"a code as a player typed it",
         R"({"shared": {"ccth-vng": 2, "CCTHVNG": 1}})",
         {{"CCTHVNG", 2}},
         {},
         {"kept as CCTHVNG"}},
        {"no such day",
         R"({"daily": {"2025-02-29": 3, "yesterday": 1}})",
         {},
         {},
         {"not a date", "not a date"}},
        {"not an object",
         R"({"shared": [3], "daily": "lots"})",
         {},
         {},
         {"shared: found an array", "daily: found \"lots\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedProgress decoded = decodeProgress(c.text);
        ASSERT_TRUE(decoded.progress);
        EXPECT_EQ(decoded.progress->shared, c.shared);
        EXPECT_EQ(decoded.progress->daily, c.daily);
        std::vector<std::string> outside;
        for (const std::string& r : decoded.repairs) {
            if (r.starts_with("shared") || r.starts_with("daily")) outside.push_back(r);
        }
        ASSERT_EQ(outside.size(), c.repairs.size()) << ::testing::PrintToString(decoded.repairs);
        for (std::size_t i = 0; i < outside.size(); ++i) {
            EXPECT_THAT(outside[i], HasSubstr(c.repairs[i]));
        }
    }
}

TEST(OutsideResultsFile, TheFileStoreKeepsThemAndLeavesAnOlderFileAsItWas) {
    TempDir dir;
    const auto file = dir.path() / "zynhutei88.json";
    std::vector<std::string> log;
    const auto store = [&] {
        return desktop::FileStore(dir.path(), [&](std::string_view l) { log.emplace_back(l); });
    };
    std::ofstream(file) << kWrittenBefore;
    const std::optional<Progress> before = store().open();
    ASSERT_TRUE(before);
    EXPECT_THAT(log, IsEmpty());
    ASSERT_TRUE(store().flush(*before));
    std::stringstream bytes;
    bytes << std::ifstream(file).rdbuf();
    EXPECT_EQ(bytes.str(), kWrittenBefore) << "nothing new is written where there is nothing new";

    ASSERT_TRUE(store().flush(withResults()));
    EXPECT_EQ(store().open(), withResults());
    EXPECT_THAT(log, IsEmpty());
}

}  // namespace
}  // namespace gt
