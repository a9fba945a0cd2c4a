#include "platform/desktop/lock_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/common/replace_file.h"
#include "platform/common/small_file.h"
#include "platform/desktop/lock_owner.h"

namespace gt::desktop {
namespace {

namespace fs = std::filesystem;

// A lock file is a few short lines; more is not ours.
constexpr std::size_t kMaxLockBytes = 4096;
// Rounds of link, look and clear: each ends when the lock file changed under us meanwhile
// (its holder let it go, another taker cleared it), which only a busy folder does.
constexpr int kRounds = 4;
constexpr int kNameTries = 100;

// Six letters and digits after ".tmp-", as replaceFile names its own: the start-up sweep of
// temporaries knows them.
std::string uniqueSuffix() {
    static std::atomic<std::uint64_t> calls{0};
    static constexpr std::string_view kChars =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::uint64_t z =
        (static_cast<std::uint64_t>(::getpid()) << 32) ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        ((calls.fetch_add(1) + 1) * 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;  // splitmix64's mixing
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    z ^= z >> 31;
    std::string out = ".tmp-";
    for (int i = 0; i < 6; ++i, z /= kChars.size()) out += kChars[z % kChars.size()];
    return out;
}

// Where the file system cannot link, O_EXCL makes the lock file instead (NFS since v3 has it
// atomic too); the owner is written after it is made, so a reader may find it empty for a
// moment, and an empty one goes by age alone.
bool noHardLinks(int err) {
    return err == EPERM || err == EOPNOTSUPP || err == ENOSYS || err == EMLINK;
}

bool writeOwner(int fd, const std::string& text) {
    FileSink sink(fd);
    return sink.write(text);
}

bool sameFile(const struct stat& a, dev_t dev, ino_t ino) {
    return a.st_dev == dev && a.st_ino == ino;
}

// Nanoseconds from b's change to a's.
std::int64_t nsBetween(const struct timespec& a, const struct timespec& b) {
    return (std::int64_t{a.tv_sec} - b.tv_sec) * 1'000'000'000 + (a.tv_nsec - b.tv_nsec);
}

}  // namespace

LockFile::LockFile(const fs::path& folder, const char* name) {
    take(folder, name);
}

LockFile::~LockFile() {
    if (stillHeld()) ::unlink(path_.c_str());
}

bool LockFile::stillHeld() const {
    if (state_ != State::Held) return false;
    struct stat st;
    return ::lstat(path_.c_str(), &st) == 0 && sameFile(st, dev_, ino_);
}

void LockFile::take(const fs::path& folder, const char* name) {
    path_ = (folder.empty() ? fs::path(".") : folder) / name;
    const auto fail = [this](int err) {
        state_ = State::Failed;
        error_ = err;
    };
    const auto held = [this](const struct stat& st) {
        state_ = State::Held;
        dev_ = st.st_dev;
        ino_ = st.st_ino;
    };

    // Our own file, whole before anyone can see it at the lock's name: linked there to take a
    // free lock, renamed over a stale one, and in any case the file system's clock.
    const LockOwner me = thisProcess();
    const std::string text = encodeOwner(me);
    std::string unique;
    int raw = -1;
    for (int n = 0; raw < 0 && n < kNameTries; ++n) {
        unique = path_.string() + uniqueSuffix();
        raw = ::open(unique.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
        if (raw < 0 && errno != EEXIST) return fail(errno);
    }
    if (raw < 0) return fail(EEXIST);
    struct Unique {
        std::string path;
        bool keep = false;
        ~Unique() {
            if (!keep) ::unlink(path.c_str());
        }
    } guard{unique};
    struct stat mine;
    {
        Fd fd(raw);
        if (!writeOwner(fd.get(), text) || ::fstat(fd.get(), &mine) != 0) return fail(errno);
        if (fd.close() != 0) return fail(errno);
    }

    bool links = true;
    for (int round = 0; round < kRounds; ++round) {
        int err = 0;
        if (links) {
            if (::link(unique.c_str(), path_.c_str()) == 0) return held(mine);
            err = errno;
            // Over NFS a link can be made and reported failed (a retried request): the count
            // of names of our file tells.
            struct stat again;
            if (::lstat(unique.c_str(), &again) == 0 && again.st_nlink == 2) return held(mine);
            if (noHardLinks(err)) links = false;
        }
        if (!links) {
            const int made =
                ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
            if (made >= 0) {
                Fd fd(made);
                struct stat st;
                if (::fstat(fd.get(), &st) != 0 || !writeOwner(fd.get(), text)) {
                    const int why = errno;
                    ::unlink(path_.c_str());
                    return fail(why);
                }
                return held(st);
            }
            err = errno;
        }
        if (err != EEXIST) return fail(err);

        // Someone's lock is there: read whose, from the very file whose age is taken.
        const int there = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (there < 0) {
            if (errno == ENOENT) continue;  // let go meanwhile
            state_ = State::Busy;           // not ours to read, nor to clear
            return;
        }
        struct stat st;
        std::string bytes;
        {
            Fd fd(there);
            if (::fstat(fd.get(), &st) != 0) {
                state_ = State::Busy;
                return;
            }
            char buffer[kMaxLockBytes];
            const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
            if (n > 0) bytes.assign(buffer, static_cast<std::size_t>(n));
        }
        const std::optional<LockOwner> owner = decodeOwner(bytes);
        const Liveness liveness = owner ? livenessOf(*owner, me) : Liveness::Unknown;
        const std::int64_t age = nsBetween(mine.st_mtim, st.st_mtim);
        const bool old = age >= std::int64_t{kLockStaleAfterSeconds} * 1'000'000'000;
        if (liveness == Liveness::Alive || (liveness == Liveness::Unknown && !old)) {
            state_ = State::Busy;
            return;
        }
        // Stale. Replaced in one rename, so that the name is never free for two takers at
        // once; and only while it is still the file judged.
        struct stat now;
        if (::lstat(path_.c_str(), &now) != 0 || !sameFile(now, st.st_dev, st.st_ino)) continue;
        if (::rename(unique.c_str(), path_.c_str()) != 0) return fail(errno);
        guard.keep = true;
        cleared_ = (owner ? "process " + std::to_string(owner->pid) + " on " + owner->host
                          : std::string("an owner it does not name")) +
                   (liveness == Liveness::Dead
                        ? ", which is gone"
                        : ", untouched for " + std::to_string(age / 1'000'000'000) + " s");
        return held(mine);
    }
    state_ = State::Busy;
}

}  // namespace gt::desktop
