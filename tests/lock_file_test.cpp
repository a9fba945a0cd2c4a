// The folder's lock where the file system has no flock: the lock file, whose owner it names,
// when it is stale, that only one taker at a time holds it, and the progress store on it.

#include "platform/desktop/lock_file.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/levels/progress.h"
#include "platform/desktop/file_store.h"
#include "platform/desktop/folder_lock.h"
#include "platform/desktop/lock_owner.h"
#include "tests/support/temp_dir.h"

// This binary's flock: the system's, or, while a test asks, that of a file system without
// locks (as the store race's preload does to the whole program).
static std::atomic<bool> gNoFlock{false};
extern "C" int flock(int fd, int operation) {
    if (gNoFlock) {
        errno = ENOLCK;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_flock, fd, operation));
}

// And its link(): while a test asks, that of a file system without hard links (FAT, some
// FUSE ones), where the lock file is made with O_EXCL instead.
static std::atomic<bool> gNoLinks{false};
extern "C" int link(const char* from, const char* to) {
    if (gNoLinks) {
        errno = EPERM;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_linkat, AT_FDCWD, from, AT_FDCWD, to, 0));
}

namespace gt::desktop {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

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

// Sets a file's times back by `seconds` from its own, which the file system's coarse clock
// stamped: a file made after it is then at least that much younger.
void ageBy(const fs::path& file, std::time_t seconds) {
    struct stat st {};
    ASSERT_EQ(::lstat(file.c_str(), &st), 0) << file;
    struct timespec then = st.st_mtim;
    then.tv_sec -= seconds;
    const struct timespec times[2] = {then, then};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0) << file;
}

// A process of this machine that has exited and been reaped: its pid is free.
LockOwner deadOwner() {
    LockOwner owner = thisProcess();
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    owner.pid = child;
    return owner;
}

// ---------------------------------------------------------------------------------------------
// The owner

TEST(LockOwner, IsWrittenAndReadBackWholeOrNotAtAll) {
    const LockOwner me = thisProcess();
    EXPECT_EQ(me.pid, ::getpid());
    EXPECT_FALSE(me.host.empty());
    EXPECT_FALSE(me.boot.empty()) << "a Linux machine has a boot id";
    EXPECT_GT(me.started, 0u);
    EXPECT_EQ(decodeOwner(encodeOwner(me)), me);
    const std::string whole = encodeOwner(me);
    const struct {
        const char* name;
        std::string text;
        bool readable;
    } table[] = {
        {"a later version's key", whole + "since 12\n", true},
        {"empty: being written", "", false},
        {"cut inside a line", whole.substr(0, whole.size() - 3), false},
        {"no start time", whole.substr(0, whole.find("started")), false},
        {"pid not a number", "pid x1\n" + whole.substr(whole.find('\n') + 1), false},
        {"pid 0", "pid 0\n" + whole.substr(whole.find('\n') + 1), false},
        {"not ours", "locked by cron\n", false},
    };
    for (const auto& row : table) {
        EXPECT_EQ(decodeOwner(row.text).has_value(), row.readable) << row.name;
    }
}

TEST(LockOwner, IsAliveOnlyAsTheVeryProcessOnThisMachine) {
    const LockOwner me = thisProcess();
    // A child that exited and was not reaped yet: a zombie still has its pid.
    const pid_t zombie = ::fork();
    if (zombie == 0) ::_exit(0);
    ASSERT_GT(zombie, 0);
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(zombie), &info, WEXITED | WNOWAIT), 0);

    auto changed = [&](auto change) {
        LockOwner owner = me;
        change(owner);
        return owner;
    };
    const struct {
        const char* name;
        LockOwner owner;
        Liveness expected;
    } table[] = {
        {"this process", me, Liveness::Alive},
        {"reaped", deadOwner(), Liveness::Dead},
        {"a zombie", changed([&](LockOwner& o) { o.pid = zombie; }), Liveness::Dead},
        {"its pid now a younger process's", changed([](LockOwner& o) { o.started -= 1; }),
         Liveness::Dead},
        {"its pid a process older than the owner", changed([](LockOwner& o) { o.started += 1; }),
         Liveness::Unknown},
        {"another machine", changed([](LockOwner& o) { o.host += "-other"; }), Liveness::Unknown},
        {"another machine, a dead pid here", changed([&](LockOwner& o) {
             o = deadOwner();
             o.host += "-other";
         }),
         Liveness::Unknown},
        {"before a reboot", changed([](LockOwner& o) { o.boot = "0-0-0"; }), Liveness::Unknown},
        {"another pid namespace", changed([](LockOwner& o) { o.pidSpace = "pid:[1]"; }),
         Liveness::Unknown},
        {"a machine that could not say", changed([](LockOwner& o) { o.boot.clear(); }),
         Liveness::Unknown},
    };
    for (const auto& row : table) EXPECT_EQ(livenessOf(row.owner, me), row.expected) << row.name;
    ::waitpid(zombie, nullptr, 0);
}

// ---------------------------------------------------------------------------------------------
// The lock file

// Each case twice: the lock file made by link(), and by O_EXCL where there are no hard links.
class LockFileTest : public ::testing::TestWithParam<bool> {
  protected:
    LockFileTest() { gNoLinks = !GetParam(); }
    ~LockFileTest() override { gNoLinks = false; }
    const fs::path& dir() const { return temp.path(); }
    fs::path lockPath() const { return dir() / kLockFileName; }
    // A lock file that `owner` left, `age` seconds ago.
    void leftBy(const std::optional<LockOwner>& owner, std::time_t age) {
        writeBytes(lockPath(), owner ? encodeOwner(*owner) : std::string());
        ageBy(lockPath(), age);
    }

    TempDir temp;
};

TEST_P(LockFileTest, IsTakenNamingItsOwnerAndGoesWithIt) {
    {
        const LockFile lock(dir());
        ASSERT_EQ(lock.state(), LockFile::State::Held) << std::strerror(lock.error());
        EXPECT_TRUE(lock.stillHeld());
        EXPECT_EQ(decodeOwner(readBytes(lockPath())), thisProcess());
        EXPECT_THAT(lock.cleared(), IsEmpty());
        EXPECT_THAT(namesIn(dir()), ElementsAre(kLockFileName)) << "the taker's own file went";
        // Another taker, even of this very process, finds it busy and takes nothing.
        const LockFile other(dir());
        EXPECT_EQ(other.state(), LockFile::State::Busy);
        EXPECT_FALSE(other.stillHeld());
    }
    EXPECT_THAT(namesIn(dir()), IsEmpty()) << "released, nothing left behind";
    EXPECT_EQ(LockFile(dir()).state(), LockFile::State::Held) << "and free again";
}

// Which lock a killed or vanished owner left is cleared, and which stays however old it is.
TEST_P(LockFileTest, IsClearedOnlyWhenItsOwnerIsProvablyGone) {
    LockOwner remote = thisProcess();
    remote.host += "-other";
    LockOwner reused = thisProcess();
    reused.started -= 1;
    const struct {
        const char* name;
        std::optional<LockOwner> owner;  // nothing: an empty file
        std::time_t age;
        bool cleared;
        const char* why;
    } table[] = {
        {"a dead pid here, just now", deadOwner(), 0, true, "which is gone"},
        {"a pid taken by a younger process", reused, 0, true, "which is gone"},
        {"this live process, an hour old", thisProcess(), 3600, false, ""},
        {"another machine's, just now", remote, 0, false, ""},
        {"another machine's, a second short of the bound", remote, kLockStaleAfterSeconds - 1,
         false, ""},
        {"another machine's, at the bound", remote, kLockStaleAfterSeconds, true, "untouched for"},
        {"one being written", std::nullopt, 0, false, ""},
        {"one whose taker died writing it, an hour old", std::nullopt, 3600, true,
         "an owner it does not name"},
    };
    for (const auto& row : table) {
        leftBy(row.owner, row.age);
        {
            const LockFile lock(dir());
            EXPECT_EQ(lock.state(), row.cleared ? LockFile::State::Held : LockFile::State::Busy)
                << row.name;
            EXPECT_THAT(lock.cleared(), HasSubstr(row.why)) << row.name;
            if (row.cleared) {
                EXPECT_EQ(decodeOwner(readBytes(lockPath())), thisProcess()) << row.name;
            }
        }
        EXPECT_EQ(fs::exists(lockPath()), !row.cleared) << row.name << ": a busy lock stays";
        fs::remove(lockPath());
        EXPECT_THAT(namesIn(dir()), IsEmpty()) << row.name;
    }
}

// Taken over by another process that judged it stale, it is theirs: the old holder sees so and
// leaves their file alone as it goes.
TEST_P(LockFileTest, ATakenOverLockIsNoLongerHeld) {
    std::optional<LockFile> lock(std::in_place, dir());
    ASSERT_EQ(lock->state(), LockFile::State::Held);
    writeBytes(dir() / "theirs", "pid 1\n");
    ASSERT_EQ(::rename((dir() / "theirs").c_str(), lockPath().c_str()), 0);
    EXPECT_FALSE(lock->stillHeld());
    lock.reset();
    EXPECT_EQ(readBytes(lockPath()), "pid 1\n");
}

// A copy killed with kill -9 while it holds the lock: the next taker clears it at once.
TEST_P(LockFileTest, ACopyKilledHoldingItLeavesOneTheNextTakerClears) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        const LockFile lock(dir());
        const char held = lock.state() == LockFile::State::Held ? 'y' : 'n';
        if (::write(ready[1], &held, 1) != 1 || held != 'y') ::_exit(1);
        for (;;) ::pause();
    }
    char held = 0;
    const bool told = ::read(ready[0], &held, 1) == 1;
    // Whatever it told, it is killed before anything here can fail and leave it running.
    const bool busyMeanwhile = LockFile(dir()).state() == LockFile::State::Busy;
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_TRUE(told && held == 'y');
    EXPECT_TRUE(busyMeanwhile) << "its owner still ran";
    ASSERT_TRUE(fs::exists(lockPath()));
    const LockFile lock(dir());
    ASSERT_EQ(lock.state(), LockFile::State::Held);
    EXPECT_THAT(lock.cleared(), HasSubstr("process " + std::to_string(child)));
}

// Takers racing, threads and processes at once: a count kept in a file, read and written back
// under the lock with a pause between, loses no step only if no two ever hold it together.
TEST_P(LockFileTest, OnlyOneTakerAtATimeHoldsIt) {
    const fs::path counter = dir() / "count";
    writeBytes(counter, "0");
    constexpr int kProcesses = 3, kThreads = 2, kSteps = 40;
    auto steps = [&] {
        for (int done = 0; done < kSteps;) {
            const LockFile lock(dir());
            if (lock.state() == LockFile::State::Busy) {
                std::this_thread::yield();
                continue;
            }
            if (lock.state() != LockFile::State::Held) std::abort();
            const int n = std::stoi(readBytes(counter));
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            std::ofstream(counter, std::ios::trunc) << n + 1;
            ++done;
        }
    };
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t child = ::fork();
        if (child == 0) {
            std::vector<std::thread> threads;
            for (int t = 0; t < kThreads; ++t) threads.emplace_back(steps);
            for (std::thread& t : threads) t.join();
            ::_exit(0);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = -1;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(readBytes(counter), std::to_string(kProcesses * kThreads * kSteps));
    EXPECT_THAT(namesIn(dir()), ElementsAre("count"));
}

INSTANTIATE_TEST_SUITE_P(MadeBy, LockFileTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "Link" : "ExclusiveCreate";
                         });

// ---------------------------------------------------------------------------------------------
// The folder's lock and the store on a file system without flock

class WithoutFlockTest : public ::testing::Test {
  protected:
    WithoutFlockTest() { gNoFlock = true; }
    ~WithoutFlockTest() override { gNoFlock = false; }
    FileStore store() {
        return FileStore(dir(), [this](std::string_view line) { log.emplace_back(line); });
    }
    const fs::path& dir() const { return temp.path(); }
    Progress with(std::initializer_list<std::pair<int, int>> statuses) {
        Progress p = firstRunProgress();
        for (const auto& [level, status] : statuses) p.stats[level] = status;
        return p;
    }

    TempDir temp;
    std::vector<std::string> log;
};

TEST_F(WithoutFlockTest, TheFolderIsLockedByTheFileAndOnlyWhereFlockFails) {
    {
        const FolderLock lock(dir(), 0);
        ASSERT_EQ(lock.state(), FolderLock::State::Held);
        EXPECT_TRUE(lock.byFile());
        EXPECT_GE(lock.fd(), 0);
        EXPECT_TRUE(fs::exists(dir() / kLockFileName));
        EXPECT_EQ(FolderLock(dir(), 0).state(), FolderLock::State::Busy);
        // A short wait gives way too: the holder still holds it at the end.
        EXPECT_EQ(FolderLock(dir(), 20).state(), FolderLock::State::Busy);
    }
    EXPECT_THAT(namesIn(dir()), IsEmpty());
    gNoFlock = false;
    const FolderLock lock(dir(), 0);
    ASSERT_EQ(lock.state(), FolderLock::State::Held);
    EXPECT_FALSE(lock.byFile()) << "flock first";
    EXPECT_THAT(namesIn(dir()), IsEmpty());
}

// Another process holds the lock file: a save gives way at once and says so, once; a lock file
// whose owner was killed is cleared by the next save, and said.
TEST_F(WithoutFlockTest, ASaveGivesWayToALiveHolderAndClearsADeadOnes) {
    FileStore s = store();
    ASSERT_TRUE(s.flush(with({{1, 5}})));
    log.clear();
    writeBytes(dir() / kLockFileName, encodeOwner(thisProcess()));
    EXPECT_FALSE(s.flush(with({{1, 5}, {2, 4}})));
    EXPECT_TRUE(s.busy());
    EXPECT_THAT(s.failure(), HasSubstr("another copy of the game is saving"));
    EXPECT_FALSE(s.flush(with({{1, 5}, {2, 4}})));
    ASSERT_EQ(log.size(), 1u) << "one line for a run of busy saves";

    writeBytes(dir() / kLockFileName, encodeOwner(deadOwner()));
    ASSERT_TRUE(s.flush(with({{1, 5}, {2, 4}})));
    EXPECT_FALSE(s.busy());
    ASSERT_EQ(log.size(), 2u) << ::testing::PrintToString(log);
    EXPECT_THAT(log[1], HasSubstr("cleared the lock file of process"));
    EXPECT_EQ(store().open(), with({{1, 5}, {2, 4}}));
    EXPECT_THAT(namesIn(dir()), ElementsAre("zynhutei88.json"));
}

// A save whose lock file another process took over (judging it stale: a save stalled past the
// lock's age) gives way before it replaces the file rather than write over theirs. The takeover
// comes as the save tells of moving an unreadable file aside, in the middle of its steps.
TEST_F(WithoutFlockTest, ASaveWhoseLockWasTakenOverGivesWay) {
    writeBytes(dir() / "zynhutei88.json", "not a record");
    const fs::path lock = dir() / kLockFileName;
    FileStore s(dir(), [&](std::string_view line) {
        log.emplace_back(line);
        if (line.find("moved unreadable progress file") == std::string_view::npos) return;
        writeBytes(dir() / "theirs", "pid 1\n");
        ASSERT_EQ(::rename((dir() / "theirs").c_str(), lock.c_str()), 0);
    });
    EXPECT_FALSE(s.flush(with({{1, 5}})));
    EXPECT_TRUE(s.busy());
    EXPECT_FALSE(fs::exists(dir() / "zynhutei88.json")) << "nothing written over their lock";
    EXPECT_EQ(readBytes(lock), "pid 1\n") << "their lock file stays theirs";
    fs::remove(lock);
    ASSERT_TRUE(s.flush(with({{1, 5}})));
    EXPECT_EQ(store().open(), with({{1, 5}}));
}

// Two threads, each its own store on the folder, saving after every level won: the lock file
// keeps their read, merge and rename apart as flock does.
TEST_F(WithoutFlockTest, TwoCopiesSavingAtOnceLoseNoWin) {
    auto play = [this](int firstLevel, int lastLevel) {
        FileStore s(dir(), {});
        Progress p = s.open().value_or(firstRunProgress());
        for (int level = firstLevel; level <= lastLevel; ++level) {
            p.stats[level] = 5;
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

// Under the lock file every temporary file of a save is dead, as under flock; a taker's own
// file beside the lock lives outside it, and goes only once provably stale.
TEST_F(WithoutFlockTest, StartUpClearsTemporariesUnderTheLockFile) {
    ASSERT_TRUE(store().flush(with({{2, 5}})));
    const std::string lockTemp = std::string(kLockFileName) + ".tmp-a1B2c3";
    const std::string oldLockTemp = std::string(kLockFileName) + ".tmp-d4E5f6";
    writeBytes(dir() / "zynhutei88.json.tmp-a1B2c3", "{\"stats\":[2,2");
    writeBytes(dir() / lockTemp, encodeOwner(thisProcess()));
    writeBytes(dir() / oldLockTemp, encodeOwner(deadOwner()));
    ageBy(dir() / oldLockTemp, 3600);
    log.clear();
    EXPECT_EQ(store().open(), with({{2, 5}}));
    EXPECT_THAT(namesIn(dir()), ElementsAre(lockTemp, "zynhutei88.json"));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_THAT(log[0], HasSubstr("removed 2 temporary files")) << ::testing::PrintToString(log);
}

}  // namespace
}  // namespace gt::desktop
