// The progress record, its JSON form with key-by-key repair, and the desktop file store.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/levels/progress_json.h"
#include "platform/desktop/file_store.h"
#include "services/memory_store.h"
#include "services/progress_store.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace gt::desktop {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A player partway through: levels 1..10 finished with mixed hearts, 11 open, five hints.
Progress midGame() {
    Progress p = firstRunProgress();
    // The formula cycles through 4, 5 and 3: level 1 gets 4, level 2 gets 5, level 3 gets 3. The
    // tests below lean on these values, for example on level 3 not standing at 5 already.
    for (int level = 1; level <= 10; ++level) p.stats[level] = 3 + level % 3;
    p.stats[11] = kStatusOpen;
    p.hints = 5;
    return p;
}

// JSON for `p` with some stats entries and the hints value replaced by raw JSON text.
std::string jsonWith(const Progress& p, const std::map<int, std::string>& stats = {},
                     std::optional<std::string> hints = std::nullopt) {
    // Index 0 is written too, so the array has kLevelCount + 1 entries and an entry's index is its
    // level. Replacement text goes in unquoted and unchecked: {4, "9"} gives the number 9, {2,
    // "\"5\""} gives a string. That is how the tests build values that a Progress could not hold.
    // The text has no spaces, which UnknownKeysAreDroppedSilently counts on when it cuts it at a
    // fixed position.
    std::string text = "{\"stats\":[";
    for (int i = 0; i <= kLevelCount; ++i) {
        if (i > 0) text += ",";
        const auto it = stats.find(i);
        text += it != stats.end() ? it->second : std::to_string(p.stats[i]);
    }
    return text + "],\"hints\":" + hints.value_or(std::to_string(p.hints)) + "}";
}

// The stats array is the one array in the text, so the first ']' ends it. Cutting just after it
// drops the comma and the hints key together, and the added brace closes the object again.
std::string withoutHints(const Progress& p) {
    const std::string full = jsonWith(p);
    return full.substr(0, full.find(']') + 1) + "}";
}

// n counts entries, not levels: 55 is the right length, so 54 leaves out level 54 and 56 has one
// too many. Hints is 5 as in midGame(), so in the damage table stats alone differs from the base
// record.
std::string statsOfLength(int n) {
    std::string text = "{\"stats\":[";
    for (int i = 0; i < n; ++i) text += i == 0 ? "2" : ",2";
    return text + "],\"hints\":5}";
}

// ---------------------------------------------------------------------------------------------
// The record

TEST(ProgressTest, FirstRunOpensLevelOneOnlyWithThreeHints) {
    const Progress p = firstRunProgress();
    // Index 0 is no level, yet it holds 2 in a sound record; the decoder reports another value
    // there as a repair.
    EXPECT_EQ(p.stats[0], 2);
    EXPECT_EQ(p.stats[1], 2);
    for (int level = 2; level <= kLevelCount; ++level) EXPECT_EQ(p.stats[level], 1) << level;
    EXPECT_EQ(p.hints, 3);
    EXPECT_EQ(heartsTotal(p), 0);
}

TEST(ProgressTest, HeartsTotalCountsStatusMinusTwoAboveLocked) {
    const struct {
        int status;
        int hearts;
    } table[] = {{1, 0}, {2, 0}, {3, 1}, {4, 2}, {5, 3}};
    for (const auto& row : table) {
        Progress p = firstRunProgress();
        // fill() sets index 0 as well, but the expected total multiplies by kLevelCount alone.
        // Counting index 0 by mistake would make the total too high from status 3 upwards.
        // Statuses 1 and 2 both give 0, so a locked level must not count as minus one.
        p.stats.fill(row.status);
        EXPECT_EQ(heartsTotal(p), row.hearts * kLevelCount) << "every level at " << row.status;
    }
}

TEST(ProgressTest, HeartsTotalSkipsIndexZeroAndCountsTheLastLevel) {
    Progress p = firstRunProgress();
    // A 5 at index 0 would add 3 hearts if it were counted. With the last level at 5 and level 1
    // at 4 the total is 3 + 2 = 5, which also catches a loop that stops one level early.
    p.stats[0] = 5;
    EXPECT_EQ(heartsTotal(p), 0);
    p.stats[kLevelCount] = 5;
    p.stats[1] = 4;
    EXPECT_EQ(heartsTotal(p), 5);
    // midGame: four levels at 4, three at 5, three at 3.
    EXPECT_EQ(heartsTotal(midGame()), 4 * 2 + 3 * 3 + 3 * 1);
}

// ---------------------------------------------------------------------------------------------
// JSON

TEST(ProgressJsonTest, RoundTripKeepsTheRecordWithoutRepairs) {
    Progress allHearts = firstRunProgress();
    allHearts.stats.fill(5);
    // Index 0 has to go back to 2 after the fill, or the decoder would repair it and the record
    // would not come back without repairs.
    allHearts.stats[0] = 2;
    allHearts.hints = 0;
    Progress manyHints = midGame();
    // Zero and INT_MAX are the two ends of what hints may hold: the damage table below shows -4
    // and values beyond int being replaced by 3.
    manyHints.hints = INT_MAX;

    for (const Progress& p : {firstRunProgress(), midGame(), allHearts, manyHints}) {
        const std::string text = encodeProgress(p);
        const DecodedProgress decoded = decodeProgress(text);
        ASSERT_TRUE(decoded.progress) << text;
        EXPECT_EQ(*decoded.progress, p) << text;
        EXPECT_THAT(decoded.repairs, IsEmpty()) << text;
    }
}

TEST(ProgressJsonTest, EncodingIsOneReadableObject) {
    const std::string text = encodeProgress(firstRunProgress());
    EXPECT_EQ(text.front(), '{');
    // The exact spacing matters here: a space after the colon, none between the entries. The first
    // four entries are index 0, the open level 1 and the locked levels 2 and 3.
    EXPECT_THAT(text, HasSubstr("\"stats\": [2,2,1,1,"));
    EXPECT_THAT(text, HasSubstr("\"hints\": 3"));
    EXPECT_LT(text.find("\"stats\""), text.find("\"hints\""));
}

// One row of the damage table. The expected record is written as a change to midGame(), so a row
// names just what the repair alters, and a key it leaves alone must come through untouched. The
// outer size of lines is the exact number of repairs expected, in the order they are reported.
struct DamagedCase {
    const char* name;
    std::string text;
    std::function<void(Progress&)> repair;  // applied to midGame() to give the expected record
    std::vector<std::vector<std::string>> lines;  // per repair line, the words it must contain
};

// Each row is decoded and compared in two ways: the whole record must equal midGame() after the
// row's change, and the repair lines must match in number, order and key words. A repair that
// spills over to a neighbouring level or key therefore fails, and so does one made without a
// report.
TEST(ProgressJsonTest, DamagedKeysAreRepairedOneByOne) {
    const Progress base = midGame();
    const auto firstRunStats = [](Progress& p) { p.stats = firstRunProgress().stats; };
    // Makes the change for one level. The inner lambda copies level and value because it runs
    // later, in the loop below, when these parameters no longer exist.
    const auto status = [](int level, int value) {
        return [=](Progress& p) { p.stats[level] = value; };
    };
    const auto hints = [](int value) { return [=](Progress& p) { p.hints = value; }; };

    const DamagedCase table[] = {
        {"stats missing", R"({"hints":5})", firstRunStats, {{"stats", "missing"}}},
        {"stats a string", R"({"stats":"lots","hints":5})", firstRunStats, {{"stats", "\"lots\""}}},
        {"stats an object", R"({"stats":{"1":5},"hints":5})", firstRunStats, {{"stats", "object"}}},
        {"stats too short",
         statsOfLength(54),
         [](Progress& p) {
             // The 54 entries given cover index 0 to 53 and are kept as they are, all at 2. Level
             // 54 is the one without an entry and takes its first-run status, locked.
             p.stats.fill(2);
             p.stats[54] = 1;
         },
         {{"stats", "54 entries", "level 54", "first-run"}}},
        {"stats too long",
         statsOfLength(56),
         [](Progress& p) { p.stats.fill(2); },
         {{"stats", "56 entries", "dropped 1"}}},
        // Out of range is no clue to the status meant: the level's first run, never a win.
        {"status above 5", jsonWith(base, {{4, "9"}}), status(4, 1), {{"stats[4]", "9", "1"}}},
        {"status 0", jsonWith(base, {{12, "0"}}), status(12, 1), {{"stats[12]", "0"}}},
        {"status negative", jsonWith(base, {{54, "-3"}}), status(54, 1), {{"stats[54]", "-3"}}},
        {"status huge",
         jsonWith(base, {{8, "18446744073709551615"}}),
         status(8, 1),
         {{"stats[8]", "18446744073709551615"}}},
        {"status 1e300", jsonWith(base, {{8, "1e300"}}), status(8, 1), {{"stats[8]", "1e+300"}}},
        {"level 1 at 1e300", jsonWith(base, {{1, "1e300"}}), status(1, 2), {{"stats[1]", "2"}}},
        {"status too large for a double",
         jsonWith(base, {{10, "1e309"}}),
         status(10, 1),
         {{"stats[10]", "1e309", "too large"}}},
        {"status of 400 digits",
         jsonWith(base, {{11, std::string(400, '9')}}),
         status(11, 1),
         {{"stats[11]", "9999", "too large"}}},
        {"status very negative",
         jsonWith(base, {{9, "-9223372036854775808"}}),
         status(9, 1),
         {{"stats[9]", "-9223372036854775808"}}},
        {"status a fraction", jsonWith(base, {{3, "4.5"}}), status(3, 1), {{"stats[3]", "4.5"}}},
        {"status a whole float above 5",
         jsonWith(base, {{3, "9.0"}}),
         status(3, 1),
         {{"stats[3]", "9.0", "1"}}},
        {"status a string", jsonWith(base, {{2, "\"5\""}}), status(2, 1), {{"stats[2]", "\"5\""}}},
        {"status null", jsonWith(base, {{6, "null"}}), status(6, 1), {{"stats[6]", "null"}}},
        {"status true", jsonWith(base, {{7, "true"}}), status(7, 1), {{"stats[7]", "true"}}},
        {"status an array", jsonWith(base, {{5, "[5]"}}), status(5, 1), {{"stats[5]", "array"}}},
        {"level 1 locked", jsonWith(base, {{1, "1"}}), status(1, 2), {{"stats[1]", "1", "2"}}},
        {"level 1 not a number",
         jsonWith(base, {{1, "\"x\""}}),
         status(1, 2),
         {{"stats[1]", "\"x\"", "2"}}},
        {"index 0 not 2", jsonWith(base, {{0, "5"}}), [](Progress&) {}, {{"stats[0]", "5"}}},
        {"two bad statuses",
         jsonWith(base, {{4, "9"}, {20, "0"}}),
         [](Progress& p) {
             // Two bad entries give two repair lines, the lower level first; the good statuses
             // between them stay.
             p.stats[4] = 1;
             p.stats[20] = 1;
         },
         {{"stats[4]", "9"}, {"stats[20]", "0"}}},
        {"hints negative", jsonWith(base, {}, "-4"), hints(3), {{"hints", "-4", "3"}}},
        {"hints a string", jsonWith(base, {}, "\"many\""), hints(3), {{"hints", "\"many\""}}},
        {"hints a fraction", jsonWith(base, {}, "1.5"), hints(3), {{"hints", "1.5"}}},
        {"hints beyond int",
         jsonWith(base, {}, "99999999999"),
         hints(3),
         {{"hints", "99999999999", "3"}}},
        {"hints beyond int64",
         jsonWith(base, {}, "9223372036854775808"),
         hints(3),
         {{"hints", "9223372036854775808", "3"}}},
        {"hints too large for a double",
         jsonWith(base, {}, "1e309"),
         hints(3),
         {{"hints", "1e309", "too large", "3"}}},
        {"hints too negative for a double",
         jsonWith(base, {}, "-1.5E+400"),
         hints(3),
         {{"hints", "-1.5E+400", "3"}}},
        // At the limit: the largest double is a number, just above it is none.
        {"hints at the largest double",
         jsonWith(base, {}, "17976931348623157e292"),
         hints(3),
         {{"hints", "1.7976931348623157e+308", "3"}}},
        {"hints just above the largest double",
         jsonWith(base, {}, "17976931348623159e292"),
         hints(3),
         {{"hints", "17976931348623159e292", "too large", "3"}}},
        {"hints missing", withoutHints(base), hints(3), {{"hints", "missing"}}},
        {"bad stats, good hints kept",
         R"({"stats":7,"hints":9})",
         [&](Progress& p) {
             // The keys are repaired independently: a stats value of 7 costs the whole array, but
             // the 9 hints beside it are valid and stay. The 9 differs from both the base's 5 and
             // the first-run 3, so it can only have come from the text.
             firstRunStats(p);
             p.hints = 9;
         },
         {{"stats", "7"}}},
        {"empty object",
         "{}",
         [&](Progress& p) { p = firstRunProgress(); },
         {{"stats", "missing"}, {"hints", "missing"}}},
    };

    for (const DamagedCase& c : table) {
        SCOPED_TRACE(c.name);
        Progress expected = base;
        c.repair(expected);
        const DecodedProgress decoded = decodeProgress(c.text);
        ASSERT_TRUE(decoded.progress) << c.text;
        EXPECT_EQ(*decoded.progress, expected) << c.text;
        // This must stop the test on a mismatch, since the loop below indexes repairs by the
        // position in lines. An extra repair fails here as well as a missing one.
        ASSERT_EQ(decoded.repairs.size(), c.lines.size())
            << ::testing::PrintToString(decoded.repairs);
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            for (const std::string& word : c.lines[i]) {
                EXPECT_THAT(decoded.repairs[i], HasSubstr(word));
            }
        }
    }
}

// A player with levels 1..30 finished and 31 open, as the store would write it.
Progress thirtyFinished() {
    Progress p = firstRunProgress();
    // Ten levels each land on 3, 4 and 5, so the record is worth 10 * (1 + 2 + 3) = 60 hearts.
    // Level 31 is open and adds none.
    for (int level = 1; level <= 30; ++level) p.stats[level] = 3 + level % 3;
    p.stats[31] = kStatusOpen;
    p.hints = 2;
    return p;
}

// The stats array of `p` cut to `entries`, or followed by extra ones.
std::string statsCutTo(const Progress& p, int entries) {
    // Entries past the last level are written as 5, the best status, so one that wrongly found its
    // way into the record would show up as a win. The test on i also keeps p.stats from being read
    // past its end.
    std::string text = "{\"stats\":[";
    for (int i = 0; i < entries; ++i) {
        if (i > 0) text += ",";
        text += std::to_string(i <= kLevelCount ? p.stats[i] : 5);
    }
    return text + "],\"hints\":" + std::to_string(p.hints) + "}";
}

// An entry belongs to the level of its index, whatever the array's length. With 31 entries, index
// 0 to 30 survive and level 31, open in the original, falls back to locked. With a single entry
// even level 1 is missing, and it comes back as open, its first-run status.
TEST(ProgressJsonTest, AStatsArrayOfTheWrongLengthKeepsEveryStatusAtItsLevel) {
    const Progress p = thirtyFinished();
    const struct {
        int entries;
        bool drops;
    } table[] = {{54, false}, {56, true}, {70, true}, {31, false}, {1, false}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.entries);
        const DecodedProgress decoded = decodeProgress(statsCutTo(p, row.entries));
        ASSERT_TRUE(decoded.progress);
        Progress expected = p;
        // The first index without an entry equals the number of entries, so the fallback starts
        // there. For 56 and 70 entries the loop does not run and the record is expected back
        // whole.
        for (int level = row.entries; level <= kLevelCount; ++level) {
            expected.stats[level] = firstRunProgress().stats[level];
        }
        EXPECT_EQ(*decoded.progress, expected);
        EXPECT_EQ(heartsTotal(*decoded.progress), heartsTotal(expected));
        ASSERT_EQ(decoded.repairs.size(), 1u) << ::testing::PrintToString(decoded.repairs);
        // The message uses the singular for one entry, hence the two endings.
        EXPECT_THAT(decoded.repairs[0], HasSubstr(std::to_string(row.entries) +
                                                  (row.entries == 1 ? " entry" : " entries")));
        EXPECT_EQ(decoded.dropsValues, row.drops);
    }
}

TEST(ProgressJsonTest, WholeNumbersAreAcceptedInAnySpelling) {
    // Each spelling has the value five: 50e-1 is 50 / 10 and 0.5e1 is 0.5 * 10. A number is judged
    // by its value, not by whether it is written with a point or an exponent; 4.5 in the damage
    // table is refused because it is not whole.
    for (const char* five : {"5.0", "5e0", "5E+0", "50e-1", "0.5e1", "5.000"}) {
        // Hints is spelled 5.0 in each round too, so both keys are covered. midGame() has level 3
        // at 3, so a 5 there can only have been read from the text.
        const DecodedProgress decoded = decodeProgress(jsonWith(midGame(), {{3, five}}, "5.0"));
        ASSERT_TRUE(decoded.progress) << five;
        Progress expected = midGame();
        expected.stats[3] = 5;
        EXPECT_EQ(*decoded.progress, expected) << five;
        EXPECT_THAT(decoded.repairs, IsEmpty()) << five;
        EXPECT_FALSE(decoded.dropsValues) << five;
    }
}

// Only a repair that replaces what the file held drops a value; filling in what is missing
// loses nothing.
TEST(ProgressJsonTest, ARepairDropsValuesOnlyWhenItReplacesWhatWasFound) {
    const Progress base = midGame();
    const struct {
        const char* name;
        std::string text;
        bool drops;
    } table[] = {
        {"sound", jsonWith(base), false},
        {"hints missing", withoutHints(base), false},
        {"stats missing", R"({"hints":5})", false},
        {"empty object", "{}", false},
        {"stats short", statsOfLength(40), false},
        {"stats long", statsOfLength(56), true},
        {"stats not an array", R"({"stats":"lots","hints":5})", true},
        {"status out of range", jsonWith(base, {{4, "9"}}), true},
        {"status not a number", jsonWith(base, {{4, "\"5\""}}), true},
        {"level 1 locked", jsonWith(base, {{1, "1"}}), true},
        {"hints negative", jsonWith(base, {}, "-4"), true},
        {"hints a fraction", jsonWith(base, {}, "1.5"), true},
        {"hints too large for a double", jsonWith(base, {}, "1e309"), true},
    };
    for (const auto& row : table) {
        const DecodedProgress decoded = decodeProgress(row.text);
        ASSERT_TRUE(decoded.progress) << row.name;
        // The file store depends on this flag: before a save replaces a repaired file it keeps a
        // copy of the original if values were dropped, and makes none if something was merely
        // missing. A wrong false here would cost the player the original.
        EXPECT_EQ(decoded.dropsValues, row.drops) << row.name;
    }
}

TEST(ProgressJsonTest, UnknownKeysAreDroppedSilently) {
    // The text from jsonWith starts with {"stats": which is 9 characters, so substr(9) begins at
    // the '[' and a new start with an extra key can be put in front. The unknown key comes first,
    // so the decoder has to get past it to reach the known ones.
    const std::string text =
        R"({"colour":"red","stats":)" + jsonWith(midGame()).substr(9, std::string::npos);
    const DecodedProgress decoded = decodeProgress(text);
    ASSERT_TRUE(decoded.progress) << text;
    EXPECT_EQ(*decoded.progress, midGame());
    EXPECT_THAT(decoded.repairs, IsEmpty());
}

TEST(ProgressJsonTest, TextThatIsNotAnObjectGivesNoRecord) {
    // Being no JSON object is what separates these from the damaged records above: {} still gives
    // a first-run record with two repairs, while none of these gives a record at all. A valid
    // object is refused too when it is cut in half or followed by a second one.
    const std::string valid = encodeProgress(midGame());
    for (const std::string& text :
         {std::string(), std::string("  \n"), std::string("progress"), std::string("[2,2,1]"),
          std::string("42"), std::string("null"), std::string("\"stats\""),
          valid.substr(0, valid.size() / 2), valid + "{}", std::string("{\"hints\":3,}"),
          std::string("\xff\xfe{}", 4)}) {
        EXPECT_FALSE(decodeProgress(text).progress) << text;
    }
}

// ---------------------------------------------------------------------------------------------
// Both stores keep what was flushed, so the fake can stand in for the file store in tests.

struct MemoryStoreKind {
    // Both accessors give the same object, because what a memory store was given lives in the
    // object itself; a new one would have nothing to reopen.
    MemoryStore store;
    ProgressStore& first() { return store; }
    ProgressStore& reopened() { return store; }
};

// Reopening builds a new FileStore on the same folder, so what it returns must have come from the
// disk and not from the old object's memory. The "data" folder does not exist at first, which
// makes a missing folder part of the contract. The next call to either accessor destroys the
// store, so a returned reference must not be kept across calls.
struct FileStoreKind {
    TempDir dir;
    std::unique_ptr<FileStore> store;
    ProgressStore& first() { return reopened(); }
    ProgressStore& reopened() {
        store = std::make_unique<FileStore>(dir.path() / "data", LogSink{});
        return *store;
    }
};

template <class Kind>
class StoreContractTest : public ::testing::Test {
  protected:
    // The test body reaches this as this->kind: the base class depends on the template parameter,
    // so the plain name would not be found.
    Kind kind;
};

using StoreKinds = ::testing::Types<MemoryStoreKind, FileStoreKind>;
TYPED_TEST_SUITE(StoreContractTest, StoreKinds);

TYPED_TEST(StoreContractTest, NeverFlushedOpensEmptyAndTheLastFlushOpensAgain) {
    EXPECT_FALSE(this->kind.first().open());
    // The second record raises level 11 from 2 to 4 and is otherwise the same, so getting it back
    // proves that the second flush took effect and not just the first.
    Progress later = midGame();
    later.stats[11] = 4;
    EXPECT_TRUE(this->kind.first().flush(midGame()));
    EXPECT_TRUE(this->kind.first().flush(later));
    EXPECT_EQ(this->kind.reopened().open(), later);
}

TEST(MemoryStoreTest, RecordsFlushesAndCanFail) {
    MemoryStore store(midGame());
    // A failing flush is still counted and its record remembered in lastFlushed, but the stored
    // record stays, so open() returns midGame(). Tests can thus see what was attempted apart from
    // what was saved.
    store.failFlushes = true;
    EXPECT_FALSE(store.flush(firstRunProgress()));
    EXPECT_EQ(store.flushes, 1);
    EXPECT_EQ(store.lastFlushed, firstRunProgress());
    EXPECT_EQ(store.open(), midGame());
    EXPECT_EQ(store.opens, 1);
}

// ---------------------------------------------------------------------------------------------
// FileStore

std::string readBytes(const fs::path& path) {
    // A file that cannot be opened gives an empty string, just as an empty file does. Comparing
    // with non-empty text therefore also shows that the file is there.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // ASSERT_TRUE leaves this helper only; the calling test runs on, though it is marked as
    // failed.
    ASSERT_TRUE(out.good()) << path;
}

// zynhutei88.json.broken-YYYYMMDD-HHMMSS, optionally followed by -N.
bool isAsideName(std::string_view name) {
    constexpr std::string_view prefix = "zynhutei88.json.broken-";
    if (name.substr(0, prefix.size()) != prefix) return false;
    name.remove_prefix(prefix.size());
    // The check for an empty string is needed because all_of is true for an empty range; without
    // it a name ending in a bare '-' would pass.
    const auto digits = [](std::string_view s) {
        return !s.empty() &&
               std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // The stamp is 8 digits, a dash and 6 digits, 15 characters together. The length is tested
    // first because the later parts read name[8] and take a substring from 9, which a shorter name
    // does not have.
    if (name.size() < 15 || !digits(name.substr(0, 8)) || name[8] != '-' ||
        !digits(name.substr(9, 6))) {
        return false;
    }
    name.remove_prefix(15);
    return name.empty() || (name[0] == '-' && digits(name.substr(1)));
}

class FileStoreTest : public ::testing::Test {
  protected:
    // Each call makes a new store with no memory of earlier ones, which stands for a new run of
    // the game. The clock is fixed, so files moved aside in one test compete for the same name.
    // The log callback holds a pointer to the fixture, so a store must not outlive it.
    FileStore store(const fs::path& directory) {
        return FileStore(
            directory, [this](std::string_view line) { log.emplace_back(line); },
            [] { return std::time_t{1700000000}; });
    }
    FileStore store() { return store(dir()); }
    const fs::path& dir() const { return temp.path(); }
    fs::path file() const { return dir() / "zynhutei88.json"; }

    // File names in the directory, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(dir())) {
            out.push_back(entry.path().filename().string());
        }
        // The directory gives its entries in no fixed order. Sorted, zynhutei88.json comes before
        // zynhutei88.json.broken-..., since a name sorts before longer names that begin with it;
        // tests that look at after[1] rely on this.
        std::sort(out.begin(), out.end());
        return out;
    }

    TempDir temp;
    std::vector<std::string> log;
};

TEST_F(FileStoreTest, NoFileOrAnEmptyFileIsAFirstRun) {
    EXPECT_FALSE(store().open());
    writeBytes(file(), "");
    EXPECT_FALSE(store().open());
    // An empty file counts as no progress, not as damage: nothing is logged and, unlike unparsable
    // text, it is not moved aside.
    EXPECT_THAT(log, IsEmpty());
    EXPECT_THAT(names(), ElementsAre("zynhutei88.json"));
}

TEST_F(FileStoreTest, FlushCreatesTheDirectoryAndLeavesOnlyTheFile) {
    const fs::path nested = dir() / "a" / "b";
    EXPECT_TRUE(store(nested).flush(firstRunProgress()));
    EXPECT_TRUE(store(nested).flush(midGame()));
    EXPECT_EQ(store(nested).open(), midGame());
    // The bytes on disk are exactly what encodeProgress returns, with nothing added by the store.
    EXPECT_EQ(readBytes(nested / "zynhutei88.json"), encodeProgress(midGame()));
    std::vector<std::string> inNested;
    for (const auto& e : fs::directory_iterator(nested))
        inNested.push_back(e.path().filename().string());
    EXPECT_THAT(inNested, ElementsAre("zynhutei88.json"));
    EXPECT_THAT(log, IsEmpty());
}

// The game flushes as it ends, mostly a record already on disk: that costs no write, but a
// file someone else has changed or removed since is written again.
TEST_F(FileStoreTest, TheSameRecordAgainIsNotWrittenAgain) {
    // Gives the file's inode number, or 0 if there is no file. Since a write puts a new file in
    // place, an unchanged number shows that nothing was written, which comparing contents could
    // not show.
    auto inode = [&] {
        struct stat st {};
        return ::stat(file().c_str(), &st) == 0 ? st.st_ino : ino_t{0};
    };
    FileStore s = store();
    ASSERT_TRUE(s.flush(midGame()));
    const ino_t first = inode();
    ASSERT_TRUE(s.flush(midGame()));
    EXPECT_EQ(inode(), first);  // every write renames a new file into place

    // Read by a later run, then flushed unchanged as that run ends.
    FileStore later = store();
    // Opening gives this store the record it compares later flushes with, so the flush after it
    // has nothing new to save although this object has never written.
    ASSERT_EQ(later.open(), midGame());
    ASSERT_TRUE(later.flush(midGame()));
    EXPECT_EQ(inode(), first);

    Progress changed = midGame();
    changed.hints = 1;
    ASSERT_TRUE(later.flush(changed));
    EXPECT_NE(inode(), first);
    EXPECT_EQ(store().open(), changed);

    // Replaced behind its back by another copy that reset: with nothing new here, the reset
    // holds and nothing is written.
    writeBytes(dir() / "other", encodeProgress(firstRunProgress()));
    fs::rename(dir() / "other", file());
    const ino_t replaced = inode();
    // The store last saved this same record, so it brings no change of its own: the file's 3 hints
    // stay and do not go back to 1, and the wins are not put back. The flush still returns true,
    // since nothing is left unsaved.
    ASSERT_TRUE(later.flush(changed));
    EXPECT_EQ(inode(), replaced);
    EXPECT_EQ(store().open(), firstRunProgress());
    // Removed: written again.
    fs::remove(file());
    // With the file gone there is nothing to merge with, so the whole record is written even
    // though it has not changed since the last save.
    ASSERT_TRUE(later.flush(changed));
    EXPECT_EQ(store().open(), changed);
    EXPECT_THAT(log, IsEmpty());
}

TEST_F(FileStoreTest, DamagedRecordIsRepairedEachRepairLoggedFileUntouched) {
    const std::string damaged = jsonWith(midGame(), {{4, "9"}}, "-1");
    writeBytes(file(), damaged);
    // Out of range is no clue to what was meant: the first-run values, never a win.
    Progress expected = midGame();
    expected.stats[4] = kStatusLocked;
    expected.hints = kFirstRunHints;
    EXPECT_EQ(store().open(), expected);
    // Two keys are damaged, so two lines are logged, stats before hints. The size is asserted
    // first because the checks below index into the log.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_THAT(log[0], HasSubstr(file().string()));
    EXPECT_THAT(log[0], HasSubstr("stats[4]"));
    EXPECT_THAT(log[1], HasSubstr("hints"));
    // open() repairs the record it returns, not the file; the damaged text stays on disk until
    // something is flushed.
    EXPECT_EQ(readBytes(file()), damaged);
}

TEST_F(FileStoreTest, UnparsableFilesAreMovedAsideAndNeverOverwritten) {
    // The clock is fixed, so every file moved aside here wants the same name.
    const std::vector<std::string> broken = {
        "not json at all",
        "[2,2,1]",
        std::string("\0\x01\xff", 3),
        std::string((1 << 20) + 1, ' ') + encodeProgress(midGame()),
    };
    // The last entry is a valid record behind more than 1 MiB of spaces. JSON allows leading
    // spaces, so it is the size that makes the store refuse it.
    for (const std::string& bytes : broken) {
        writeBytes(file(), bytes);
        // Clearing the log in each round makes log[0] after the loop the line about the last file,
        // which the final check uses.
        log.clear();
        EXPECT_FALSE(store().open());
        EXPECT_FALSE(fs::exists(file()));
        ASSERT_EQ(log.size(), 1u);
        EXPECT_THAT(log[0], HasSubstr(file().string()));
    }

    const std::vector<std::string> asides = names();
    ASSERT_EQ(asides.size(), broken.size());
    std::vector<std::string> kept;
    for (const std::string& name : asides) {
        EXPECT_TRUE(isAsideName(name)) << name;
        kept.push_back(readBytes(dir() / name));
    }
    for (const std::string& bytes : broken) {
        // Exactly one copy of each content must remain. A count of 0 would mean that a later file
        // had replaced it under the name they all want.
        EXPECT_EQ(std::count(kept.begin(), kept.end(), bytes), 1) << "lost " << bytes.substr(0, 20);
    }

    // The last one's line names where it went.
    const auto last = std::find(kept.begin(), kept.end(), broken.back()) - kept.begin();
    // kept was filled in the order of asides, so a position in one is valid in the other.
    EXPECT_THAT(log[0], HasSubstr((dir() / asides[static_cast<std::size_t>(last)]).string()));
}

TEST_F(FileStoreTest, UnreadableFileIsMovedAsideAndTheNextFlushSucceeds) {
    // Each leaves something at the file's path that cannot be read as a file; a FIFO must not
    // hang start-up either.
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
    } table[] = {
        {"directory",
         [](const fs::path& p) {
             fs::create_directory(p);
             writeBytes(p / "inside", "keep me");
         }},
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"symlink loop", [](const fs::path& p) { fs::create_symlink(p.filename(), p); }},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        // A new folder for each row means that whatever is found in it afterwards comes from that
        // row alone.
        TempDir scratch;
        const fs::path path = scratch.path() / "zynhutei88.json";
        row.make(path);
        log.clear();
        EXPECT_FALSE(store(scratch.path()).open());
        ASSERT_EQ(log.size(), 1u);
        std::vector<fs::path> after;
        for (const auto& e : fs::directory_iterator(scratch.path())) after.push_back(e.path());
        ASSERT_EQ(after.size(), 1u);
        // The one entry left has a new name, so the object was moved and not deleted, and the path
        // is free for the flush below. The log line must give both the old path and the new one.
        EXPECT_NE(after[0], path);
        EXPECT_THAT(log[0], HasSubstr(path.string()));
        EXPECT_THAT(log[0], HasSubstr(after[0].string()));

        EXPECT_TRUE(store(scratch.path()).flush(midGame()));
        EXPECT_EQ(store(scratch.path()).open(), midGame());
    }
}

TEST_F(FileStoreTest, BrokenFileThatCannotBeMovedAsideIsNeverReplaced) {
    writeBytes(file(), "garbage one");
    ASSERT_FALSE(store().open());
    // The first broken file has been moved and nothing else is in the folder, so its new name is
    // the only one here.
    const std::string base = names().at(0);  // the name the fixed clock gives
    // The store tries the plain name and -2 .. -1000; take them all.
    for (int n = 2; n <= 1000; ++n) writeBytes(dir() / (base + "-" + std::to_string(n)), "");

    writeBytes(file(), "garbage two");
    log.clear();
    FileStore s = store();
    EXPECT_FALSE(s.open());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_THAT(log[0], HasSubstr(file().string()));
    // Saving now would destroy "garbage two", which has no copy anywhere, so the flush has to fail
    // and leave the file as it is.
    EXPECT_FALSE(s.flush(midGame()));
    EXPECT_EQ(readBytes(file()), "garbage two");

    fs::remove(dir() / (base + "-1000"));
    // The same store tries the move again on the next flush. One free name is enough: the broken
    // file goes to -1000 and the new record takes its place.
    EXPECT_TRUE(s.flush(midGame()));
    EXPECT_EQ(readBytes(dir() / (base + "-1000")), "garbage two");
    EXPECT_EQ(store().open(), midGame());
}

TEST_F(FileStoreTest, FailedWriteLogsTheReasonAndKeepsTheOldFile) {
    ASSERT_TRUE(store().flush(firstRunProgress()));
    bool saved = true;
    {
        // Works as root too, unlike a read-only directory; the write fails part-way.
        FileSizeLimit limit(16);
        // The encoded record is longer than 16 bytes, so the write stops with EFBIG. The result is
        // carried out of the block and checked after it, when the limit object is gone.
        saved = store().flush(midGame());
    }
    EXPECT_FALSE(saved);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_THAT(log[0], HasSubstr(file().string()));
    EXPECT_THAT(log[0], HasSubstr(std::strerror(EFBIG)));
    // The old record survives because a save goes to a temporary file that is renamed only once it
    // is complete. The list of names below shows that the partial file was removed too.
    EXPECT_EQ(store().open(), firstRunProgress());
    EXPECT_THAT(names(), ElementsAre("zynhutei88.json"));
}

TEST_F(FileStoreTest, DirectoryThatCannotBeMadeLogsTheReason) {
    writeBytes(dir() / "plain", "a file, not a directory");
    // A component of the path is a plain file, so the folder cannot be created and the system
    // reports ENOTDIR. The log must name the folder that failed as well as the reason.
    EXPECT_FALSE(store(dir() / "plain" / "geartrain").flush(midGame()));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_THAT(log[0], HasSubstr((dir() / "plain" / "geartrain").string()));
    EXPECT_THAT(log[0], HasSubstr(std::strerror(ENOTDIR)));
    EXPECT_EQ(readBytes(dir() / "plain"), "a file, not a directory");
}

// Something that cannot be read, found at the file's path when saving (here a folder made
// after start-up), is moved aside whole, never replaced; the save then goes through.
TEST_F(FileStoreTest, UnreadableFileFoundAtASaveIsMovedAsideFirst) {
    FileStore s = store();
    // Opening comes first, while nothing is at the path, so it is the flush that meets the folder
    // and has to deal with it without any warning from start-up.
    EXPECT_FALSE(s.open());
    fs::create_directory(file());
    writeBytes(file() / "inside", "keep me");
    EXPECT_TRUE(s.flush(midGame()));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_THAT(log[0], HasSubstr("moved unreadable progress file"));
    const std::vector<std::string> after = names();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_TRUE(isAsideName(after[1])) << after[1];
    EXPECT_EQ(readBytes(dir() / after[1] / "inside"), "keep me");
    EXPECT_EQ(store().open(), midGame());
}

TEST_F(FileStoreTest, ThrowingLogSinkDoesNotEscape) {
    FileStore throwing(dir() / "plain" / "x",
                       [](std::string_view) { throw std::runtime_error("log"); });
    writeBytes(dir() / "plain", "");
    // The folder would lie inside a plain file, so the flush fails and calls the sink, which
    // throws. The inner check needs a false result, the outer one needs the exception to stay
    // inside the store.
    EXPECT_NO_THROW(EXPECT_FALSE(throwing.flush(midGame())));
}

// ---------------------------------------------------------------------------------------------
// dataDirectory()

class DataDirectoryTest : public ::testing::Test {
  protected:
    static constexpr const char* kVars[] = {"GEARTRAIN_DATA_DIR", "XDG_DATA_HOME", "HOME"};

    void SetUp() override {
        for (const char* var : kVars) {
            const char* value = std::getenv(var);
            // The value is copied into a string because the pointer from getenv may no longer be
            // valid once the variable is changed. A variable that was not set is stored as
            // nullopt, which is different from one set to an empty string.
            saved_[var] = value ? std::optional<std::string>(value) : std::nullopt;
        }
    }
    void TearDown() override {
        // Variables belong to the whole process, so without this the values of one test would
        // still be there for the next. Those that were not set before are removed again, not left
        // empty.
        for (const auto& [var, value] : saved_) set(var.c_str(), value);
    }
    static void set(const char* var, const std::optional<std::string>& value) {
        // No value removes the variable and an empty string sets it to empty; the table below
        // needs both cases.
        if (value) {
            ::setenv(var, value->c_str(), 1);
        } else {
            ::unsetenv(var);
        }
    }

  private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(DataDirectoryTest, ResolvesOverrideThenXdgThenHome) {
    using V = std::optional<std::string>;
    const V unset;
    // The override is taken as given, even when relative, and gets no "geartrain" added.
    // XDG_DATA_HOME counts only as an absolute path, so "xdg/relative" is passed over in favour of
    // HOME. An empty variable is treated like one that is not set.
    const struct {
        V data, xdg, home;
        fs::path expected;
    } table[] = {
        {"/games/gt", "/xdg", "/home/p", "/games/gt"},
        {"rel/dir", "/xdg", "/home/p", "rel/dir"},
        {"", "/xdg", "/home/p", "/xdg/geartrain"},
        {unset, "/xdg", "/home/p", "/xdg/geartrain"},
        {unset, "xdg/relative", "/home/p", "/home/p/.local/share/geartrain"},
        {unset, "", "/home/p", "/home/p/.local/share/geartrain"},
        {unset, unset, "/home/p", "/home/p/.local/share/geartrain"},
    };
    // Each row sets or removes all three variables, so nothing is left over from the row before.
    for (const auto& row : table) {
        set("GEARTRAIN_DATA_DIR", row.data);
        set("XDG_DATA_HOME", row.xdg);
        set("HOME", row.home);
        EXPECT_EQ(dataDirectory(), row.expected)
            << row.data.value_or("(unset)") << " " << row.xdg.value_or("(unset)") << " "
            << row.home.value_or("(unset)");
    }
}

TEST_F(DataDirectoryTest, WithoutHomeFallsBackToThePasswordEntry) {
    set("GEARTRAIN_DATA_DIR", std::nullopt);
    set("XDG_DATA_HOME", std::nullopt);
    set("HOME", std::nullopt);
    // What to expect depends on the machine: the account running the test may have no password
    // entry or no home folder in it. In that case the result must be an empty path, not a guessed
    // folder.
    const passwd* entry = ::getpwuid(::getuid());
    if (!entry || !entry->pw_dir || !*entry->pw_dir) {
        EXPECT_EQ(dataDirectory(), fs::path());
    } else {
        EXPECT_EQ(dataDirectory(), fs::path(entry->pw_dir) / ".local" / "share" / "geartrain");
    }
}

}  // namespace
}  // namespace gt::desktop
