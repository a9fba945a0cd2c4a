// The progress file shared: two copies of the game on one folder, a save file that is a
// symlink, temporary files left by a killed save, and repairs that must not cost the original.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/levels/progress.h"
#include "core/levels/progress_json.h"
#include "core/levels/progress_merge.h"
#include "platform/desktop/file_store.h"
#include "platform/desktop/stale_file.h"
#include "tests/support/temp_dir.h"

namespace gt::desktop {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// First-run progress with the given levels at the given statuses.
Progress with(std::initializer_list<std::pair<int, int>> statuses, int hints = kFirstRunHints) {
    Progress p = firstRunProgress();
    for (const auto& [level, status] : statuses) p.stats[level] = status;
    p.hints = hints;
    return p;
}

// ---------------------------------------------------------------------------------------------
// The merge

TEST(ProgressMerge, WhatThisCopyChangedGoesOntoTheFileAsItIsNow) {
    const Progress base = with({{1, 5}, {2, 3}, {3, 2}}, 3);
    const struct {
        const char* name;
        Progress mine, theirs, expected;
    } table[] = {
        {"alone on the file", with({{1, 5}, {2, 4}, {3, 2}}, 2), base,
         with({{1, 5}, {2, 4}, {3, 2}}, 2)},
        {"wins on both sides are kept", with({{1, 5}, {2, 3}, {3, 4}, {4, 2}}, 3),
         with({{1, 5}, {2, 5}, {3, 2}, {7, 3}}, 3),
         with({{1, 5}, {2, 5}, {3, 4}, {4, 2}, {7, 3}}, 3)},
        {"the same level won on both: the better", with({{1, 5}, {2, 4}, {3, 2}}, 3),
         with({{1, 5}, {2, 5}, {3, 2}}, 3), with({{1, 5}, {2, 5}, {3, 2}}, 3)},
        {"a level raised here over a lower one there", with({{1, 5}, {2, 5}, {3, 2}}, 3),
         with({{1, 5}, {2, 4}, {3, 2}}, 3), with({{1, 5}, {2, 5}, {3, 2}}, 3)},
        {"a hint taken on each side is taken twice", with({{1, 5}, {2, 3}, {3, 2}}, 2),
         with({{1, 5}, {2, 3}, {3, 2}}, 2), with({{1, 5}, {2, 3}, {3, 2}}, 1)},
        {"hints never below zero", with({{1, 5}, {2, 3}, {3, 2}}, 0),
         with({{1, 5}, {2, 3}, {3, 2}}, 1), with({{1, 5}, {2, 3}, {3, 2}}, 0)},
        {"a reset here wins over the other's wins", with({}, 3), with({{1, 5}, {2, 5}, {3, 5}}, 3),
         with({}, 3)},
        {"a reset there stays: only what this copy raised goes on",
         with({{1, 5}, {2, 3}, {3, 4}}, 3), with({}, 3), with({{3, 4}}, 3)},
    };
    for (const auto& row : table) {
        EXPECT_EQ(mergeProgress(base, row.mine, row.theirs), row.expected) << row.name;
    }
}

// The same with the record's count of resets, and this copy's wins as events.
Progress counted(Progress p, int resets, std::vector<StatusRaise> unsaved = {}) {
    p.resets = resets;
    p.unsaved = std::move(unsaved);
    return p;
}

Progress resetAt(Progress p, std::int64_t at) {
    p.resetAt = at;
    return p;
}

// A reset is what the player did, not what the statuses suggest: it holds on the file whatever
// this copy had read, and a win here holds on the file whatever another copy reset.
TEST(ProgressMerge, ResetsAndWinsAreEventsAppliedToTheFileAsItIsNow) {
    const Progress wonFive = with({{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 2}});
    const struct {
        const char* name;
        Progress base, mine, theirs, expected;
    } table[] = {
        {"a reset here with nothing above first run: the other copy's wins go", firstRunProgress(),
         counted(firstRunProgress(), 1), wonFive, counted(firstRunProgress(), 1)},
        {"a second reset here, after the other won again", counted(firstRunProgress(), 1),
         counted(firstRunProgress(), 2), counted(with({{1, 4}, {2, 2}}), 1),
         counted(firstRunProgress(), 2)},
        {"the count grows by this copy's resets over the file's", firstRunProgress(),
         counted(firstRunProgress(), 1), counted(wonFive, 3), counted(firstRunProgress(), 4)},
        {"a reset there, then a win here on a level won before it", wonFive,
         counted(wonFive, 0, {{2, 5}, {3, kStatusOpen}}), counted(firstRunProgress(), 1),
         counted(with({{2, 5}, {3, 2}}), 1)},
        {"a reset there: what this copy won before it stays gone", wonFive, wonFive,
         counted(firstRunProgress(), 1), counted(firstRunProgress(), 1)},
        {"a reset there goes after the wins here made before it, not those made after",
         with({{1, 5}, {2, 2}}), counted(wonFive, 0, {{3, 5, 1000}, {4, 2, 1000}, {5, 4, 3000}}),
         resetAt(counted(firstRunProgress(), 1), 2000), resetAt(counted(with({{5, 4}}), 1), 2000)},
        {"a reset there: what this copy raised since it read goes too, unless won as an event",
         with({{1, 5}, {2, 2}}), with({{1, 5}, {2, 5}, {3, 2}}), counted(firstRunProgress(), 1),
         counted(firstRunProgress(), 1)},
        {"a win here never lowers a better status there", firstRunProgress(),
         counted(with({{1, 3}, {2, 2}}), 0, {{1, 3}, {2, kStatusOpen}}), with({{1, 5}, {2, 4}}),
         with({{1, 5}, {2, 4}})},
        {"wins here after a reset here", wonFive,
         counted(with({{1, 4}, {2, 2}}), 1, {{1, 4}, {2, kStatusOpen}}), wonFive,
         counted(with({{1, 4}, {2, 2}}), 1)},
    };
    for (const auto& row : table) {
        EXPECT_EQ(mergeProgress(row.base, row.mine, row.theirs), row.expected) << row.name;
    }
}

TEST(ProgressMerge, ResultsOfSharedLevelsAndDailyPuzzlesAreKeptFromBothSides) {
    Progress base = with({{1, 5}}, 3);
    base.daily = {{"2025-03-13", 2}};
    Progress mine = base, theirs = base;
    mine.daily["2025-03-14"] = 3;  // today's puzzle won here
    mine.shared["CCTHVNG"] = 1;
    theirs.shared["CCTHVNG"] = 2;  // and better there
    theirs.daily["2025-03-12"] = 1;
    const Progress merged = mergeProgress(base, mine, theirs);
    EXPECT_EQ(merged.daily, (std::map<std::string, int>{
                                {"2025-03-12", 1}, {"2025-03-13", 2}, {"2025-03-14", 3}}));
    EXPECT_EQ(merged.shared, (std::map<std::string, int>{{"CCTHVNG", 2}}));

    // A reset here keeps them too.
    Progress reset = with({}, 3);
    reset.daily = mine.daily;
    EXPECT_EQ(mergeProgress(base, reset, theirs).daily.at("2025-03-14"), 3);
}

// ---------------------------------------------------------------------------------------------
// The file store

class SharedStoreTest : public ::testing::Test {
  protected:
    FileStore store(const fs::path& directory) {
        return FileStore(
            directory, [this](std::string_view line) { log.emplace_back(line); },
            [] { return std::time_t{1700000000}; });
    }
    FileStore store() { return store(dir()); }
    const fs::path& dir() const { return temp.path(); }
    fs::path file() const { return dir() / "zynhutei88.json"; }
    // The name a file kept aside takes first under the fixed clock, in this time zone.
    std::string asideBase() const {
        const std::time_t at = 1700000000;
        std::tm local{};
        char stamp[32] = "";
        ::localtime_r(&at, &local);
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        return file().string() + ".broken-" + stamp;
    }

    TempDir temp;
    std::vector<std::string> log;
};

// A record with 30 levels finished, its stats array one entry long or short: the store keeps
// all 30, and when the repair drops anything the original is kept beside the file.
TEST_F(SharedStoreTest, AWrongLengthStatsArrayLosesNoWinAndTheOriginalIsKept) {
    Progress thirty = firstRunProgress();
    for (int level = 1; level <= 30; ++level) thirty.stats[level] = 5;
    thirty.stats[31] = kStatusOpen;
    const std::string good = encodeProgress(thirty);
    const std::string stats = good.substr(good.find('[') + 1, good.find(']') - good.find('[') - 1);
    const struct {
        const char* name;
        std::string text;
        bool keptAside;
    } table[] = {
        {"one short", "{\"stats\":[" + stats.substr(0, stats.rfind(',')) + "],\"hints\":3}", false},
        {"one long", "{\"stats\":[" + stats + ",5],\"hints\":3}", true},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        TempDir scratch;
        writeBytes(scratch.path() / "zynhutei88.json", row.text);
        FileStore s = store(scratch.path());
        const auto opened = s.open();
        ASSERT_TRUE(opened);
        EXPECT_EQ(heartsTotal(*opened), 90);
        EXPECT_EQ(readBytes(scratch.path() / "zynhutei88.json"), row.text);

        Progress later = *opened;
        later.stats[31] = 4;
        EXPECT_TRUE(s.flush(later));
        EXPECT_TRUE(s.flush(later));
        EXPECT_EQ(store(scratch.path()).open(), later);
        const std::vector<std::string> names = namesIn(scratch.path());
        if (row.keptAside) {
            ASSERT_EQ(names.size(), 2u);
            EXPECT_EQ(readBytes(scratch.path() / names[1]), row.text) << names[1];
            EXPECT_TRUE(names[1].starts_with("zynhutei88.json.broken-")) << names[1];
        } else {
            EXPECT_THAT(names, ElementsAre("zynhutei88.json"));
        }
    }
}

TEST_F(SharedStoreTest, ARepairedFileWhoseCopyCannotBeMadeIsNeverReplaced) {
    const std::string damaged = "{\"stats\":\"lots of wins\",\"hints\":3}";
    writeBytes(file(), damaged);
    FileStore s = store();
    ASSERT_TRUE(s.open());
    // Every name a copy could take is taken, by folders.
    const std::string base = asideBase();
    fs::create_directory(base);
    for (int n = 2; n <= 1000; ++n) fs::create_directory(base + "-" + std::to_string(n));
    log.clear();
    EXPECT_FALSE(s.flush(with({{2, 5}})));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_THAT(log[0], HasSubstr("could not be kept"));
    EXPECT_EQ(readBytes(file()), damaged);

    fs::remove(base + "-1000");
    EXPECT_TRUE(s.flush(with({{2, 5}})));
    EXPECT_EQ(readBytes(base + "-1000"), damaged);
    EXPECT_EQ(store().open(), with({{2, 5}}));
}

// Two copies of the game on one folder, each saving as it goes: neither loses a win, a hint
// taken in either is gone from both, and a reset in one holds.
TEST_F(SharedStoreTest, TwoCopiesOnOneFolderLoseNothingToEachOther) {
    FileStore first = store();
    FileStore second = store();
    EXPECT_FALSE(first.open());
    EXPECT_FALSE(second.open());

    ASSERT_TRUE(first.flush(with({{1, 5}, {2, 4}, {3, 2}}, 2)));  // won 1 and 2, took a hint
    ASSERT_TRUE(second.flush(with({{1, 3}, {2, 2}}, 3)));         // won 1, less well
    EXPECT_EQ(store().open(), with({{1, 5}, {2, 4}, {3, 2}}, 2));

    ASSERT_TRUE(second.flush(with({{1, 3}, {2, 5}, {3, 2}}, 2)));  // won 2 better, a hint
    ASSERT_TRUE(first.flush(with({{1, 5}, {2, 4}, {3, 4}, {4, 2}}, 2)));
    EXPECT_EQ(store().open(), with({{1, 5}, {2, 5}, {3, 4}, {4, 2}}, 1));

    // The first copy resets; the second, still showing its wins, then wins level 9.
    ASSERT_TRUE(first.flush(with({}, 2)));
    EXPECT_EQ(store().open(), with({}, 1));
    ASSERT_TRUE(second.flush(with({{1, 3}, {2, 5}, {3, 2}, {9, 5}}, 2)));
    EXPECT_EQ(store().open(), with({{9, 5}}, 1));
    EXPECT_THAT(log, IsEmpty());
}

// Through the file: copy A opens a fresh folder, B wins levels 1-5, A resets and quits; B, still
// showing its wins, replays level 1, and A resets once more.
TEST_F(SharedStoreTest, AResetHoldsOnTheFileWhateverThisCopyHadRead) {
    FileStore a = store();
    FileStore b = store();
    EXPECT_FALSE(a.open());
    EXPECT_FALSE(b.open());
    Progress bView = with({{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 2}});
    ASSERT_TRUE(b.flush(bView));

    ASSERT_TRUE(a.flush(counted(firstRunProgress(), 1)));
    EXPECT_EQ(store().open(), counted(firstRunProgress(), 1));

    // B's level 1 again: saved though its own view shows it won before, with what it opens.
    bView.unsaved = {{1, 5}, {2, kStatusOpen}};
    ASSERT_TRUE(b.flush(bView));
    bView.unsaved.clear();
    EXPECT_EQ(store().open(), counted(with({{1, 5}, {2, 2}}), 1));

    ASSERT_TRUE(a.flush(counted(firstRunProgress(), 2)));
    EXPECT_EQ(store().open(), counted(firstRunProgress(), 2));
    // B saves again (a hint, say): none of its old wins comes back.
    bView.hints = 2;
    ASSERT_TRUE(b.flush(bView));
    EXPECT_EQ(store().open(), counted(with({}, 2), 2));
    EXPECT_THAT(log, IsEmpty());
}

// A file from before resets were counted reads as none made, and gains the key only at the first.
TEST_F(SharedStoreTest, AFileWithoutACountOfResetsReadsAsNoneYet) {
    std::string stats = "[2,5,2";
    for (int level = 3; level <= kLevelCount; ++level) stats += ",1";
    writeBytes(file(), "{\"stats\":" + stats + "],\"hints\":3}");
    FileStore s = store();
    const auto opened = s.open();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->resets, 0);
    EXPECT_THAT(log, IsEmpty()) << "a missing count is no repair";
    ASSERT_TRUE(s.flush(*opened));
    EXPECT_THAT(readBytes(file()), Not(HasSubstr("resets")));
    ASSERT_TRUE(s.flush(counted(firstRunProgress(), 1)));
    EXPECT_THAT(readBytes(file()), HasSubstr("\"resets\": 1"));
}

// A copy stopped while it holds the folder: a save gives way at once and says so, once.
TEST_F(SharedStoreTest, ASaveNeverWaitsForTheFolderLock) {
    FileStore s = store();
    ASSERT_TRUE(s.flush(with({{1, 5}})));
    log.clear();
    {
        const int held = ::open(dir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
        EXPECT_FALSE(s.flush(with({{1, 5}, {2, 4}})));
        EXPECT_TRUE(s.busy());
        EXPECT_THAT(s.failure(), HasSubstr("another copy of the game is saving"));
        EXPECT_FALSE(s.flush(with({{1, 5}, {2, 4}})));
        ::close(held);
    }
    ASSERT_EQ(log.size(), 1u) << "one line for a run of busy saves";
    EXPECT_THAT(log[0], HasSubstr("another copy of the game is saving"));
    ASSERT_TRUE(s.flush(with({{1, 5}, {2, 4}})));
    EXPECT_FALSE(s.busy());
    EXPECT_EQ(store().open(), with({{1, 5}, {2, 4}}));
}

// The same at full speed: two threads, each its own store on the folder, saving after every
// level won. Without the lock around read, merge and rename, one overwrites the other.
TEST_F(SharedStoreTest, TwoCopiesSavingAtOnceLoseNoWin) {
    auto play = [this](int firstLevel, int lastLevel) {
        FileStore s(dir(), {});
        Progress p = s.open().value_or(firstRunProgress());
        for (int level = firstLevel; level <= lastLevel; ++level) {
            p.stats[level] = 5;
            // A save gives way while the other holds the folder; the game tries again later.
            while (!s.flush(p)) {
                ASSERT_TRUE(s.busy()) << s.failure();
                std::this_thread::yield();
            }
        }
    };
    std::thread a(play, 2, 28);
    std::thread b(play, 29, 54);
    a.join();
    b.join();
    const auto stored = store().open();
    ASSERT_TRUE(stored);
    for (int level = 2; level <= kLevelCount; ++level) EXPECT_EQ(stored->stats[level], 5) << level;
    EXPECT_THAT(namesIn(dir()), ElementsAre("zynhutei88.json"));
}

TEST_F(SharedStoreTest, TemporaryFilesOfAKilledSaveGoAtStart) {
    ASSERT_TRUE(store().flush(with({{2, 5}})));
    for (const char* stale : {"zynhutei88.json.tmp-a1B2c3", "zynhutei88.json.tmp-XXXXXX"}) {
        writeBytes(dir() / stale, "{\"stats\":[2,2");
    }
    // Not ours, or not a file: left alone.
    writeBytes(dir() / "zynhutei88.json.tmp-longer-name", "theirs");
    writeBytes(dir() / "other.json.tmp-a1B2c3", "theirs");
    fs::create_directory(dir() / "zynhutei88.json.tmp-d1r3c7");
    EXPECT_EQ(store().open(), with({{2, 5}}));
    EXPECT_THAT(namesIn(dir()),
                ElementsAre("other.json.tmp-a1B2c3", "zynhutei88.json",
                            "zynhutei88.json.tmp-d1r3c7", "zynhutei88.json.tmp-longer-name"));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_THAT(log[0], HasSubstr("removed 2 temporary files"));
}

// Where the folder cannot be locked a temporary file may be another copy's save in progress:
// only one untouched for a minute and held open by no process counts as left by a kill.
TEST_F(SharedStoreTest, WithoutLocksOnlyProvablyDeadTemporaryFilesCount) {
    const fs::path tmp = dir() / "zynhutei88.json.tmp-a1B2c3";
    writeBytes(tmp, "{\"stats\":[2,2");
    const std::time_t now = std::time(nullptr);
    auto agedBy = [&](std::time_t seconds) {
        const struct timespec times[2] = {{now - seconds, 0}, {now - seconds, 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, tmp.c_str(), times, 0), 0);
        struct stat st {};
        EXPECT_EQ(::lstat(tmp.c_str(), &st), 0);
        return st;
    };
    const struct {
        const char* name;
        std::time_t age;
        bool heldOpen, stale;
    } table[] = {
        {"just written", 0, false, false},
        {"a second short of a minute", kStaleAfterSeconds - 1, false, false},
        {"a minute old and closed", kStaleAfterSeconds, false, true},
        {"an hour old and closed", 3600, false, true},
        {"an hour old but still open", 3600, true, false},
    };
    for (const auto& row : table) {
        const int fd = row.heldOpen ? ::open(tmp.c_str(), O_RDONLY | O_CLOEXEC) : -1;
        const struct stat st = agedBy(row.age);
        EXPECT_EQ(provablyStale(st, now), row.stale) << row.name;
        if (fd >= 0) ::close(fd);
    }
    // Where no process can be looked at, age alone decides.
    EXPECT_TRUE(provablyStale(agedBy(3600), now, dir() / "no-proc"));
}

// A save file that is a symlink (a player keeping progress in a synced folder) stays one: the
// save replaces its target, in the target's folder, through any chain of links.
TEST_F(SharedStoreTest, ASymlinkedSaveIsWrittenThroughTheLink) {
    const fs::path synced = dir() / "synced";
    fs::create_directories(synced / "deeper");
    fs::create_directories(dir() / "data");
    writeBytes(synced / "deeper" / "progress.json", encodeProgress(with({{2, 3}})));
    fs::create_symlink("deeper/progress.json", synced / "link");
    fs::create_symlink("../synced/link", dir() / "data" / "zynhutei88.json");
    writeBytes(synced / "deeper" / "progress.json.tmp-Ab12Cd", "stale");

    FileStore s = store(dir() / "data");
    EXPECT_EQ(s.open(), with({{2, 3}}));
    EXPECT_TRUE(s.flush(with({{2, 5}, {3, 4}})));
    EXPECT_TRUE(fs::is_symlink(dir() / "data" / "zynhutei88.json"));
    EXPECT_TRUE(fs::is_symlink(synced / "link"));
    EXPECT_EQ(readBytes(synced / "deeper" / "progress.json"),
              encodeProgress(with({{2, 5}, {3, 4}})));
    EXPECT_THAT(namesIn(synced / "deeper"), ElementsAre("progress.json"));
    EXPECT_THAT(namesIn(dir() / "data"), ElementsAre("zynhutei88.json"));

    // A link whose target is not there yet: the save makes the target.
    fs::create_directories(dir() / "fresh");
    fs::create_symlink(synced / "new.json", dir() / "fresh" / "zynhutei88.json");
    EXPECT_TRUE(store(dir() / "fresh").flush(with({{2, 4}})));
    EXPECT_EQ(store(dir() / "fresh").open(), with({{2, 4}}));
    EXPECT_TRUE(fs::is_symlink(dir() / "fresh" / "zynhutei88.json"));
    EXPECT_TRUE(fs::is_regular_file(synced / "new.json"));
}

// A link to something that is not a file is moved aside itself; what it points at is never
// moved or written.
TEST_F(SharedStoreTest, ALinkToSomethingThatIsNotAFileIsMovedAsideNotItsTarget) {
    const fs::path folder = dir() / "a folder";
    fs::create_directory(folder);
    writeBytes(folder / "inside", "keep me");
    fs::create_directories(dir() / "data");
    fs::create_symlink(folder, dir() / "data" / "zynhutei88.json");

    FileStore s = store(dir() / "data");
    EXPECT_FALSE(s.open());
    EXPECT_TRUE(s.flush(with({{2, 5}})));
    EXPECT_EQ(readBytes(folder / "inside"), "keep me");
    EXPECT_THAT(namesIn(folder), ElementsAre("inside"));
    const std::vector<std::string> names = namesIn(dir() / "data");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(fs::is_symlink(dir() / "data" / names[1])) << names[1];
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir() / "data" / "zynhutei88.json")));
}

}  // namespace
}  // namespace gt::desktop
