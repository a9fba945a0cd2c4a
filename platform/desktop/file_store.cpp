#include "platform/desktop/file_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/levels/progress_json.h"
#include "platform/common/replace_file.h"
#include "platform/common/small_file.h"
#include "platform/desktop/folder_lock.h"
#include "platform/desktop/lock_file.h"
#include "platform/desktop/save_plan.h"
#include "platform/desktop/stale_file.h"

namespace gt::desktop {
namespace {

namespace fs = std::filesystem;

// A progress file is a few hundred bytes; anything far larger is not ours, and reading it
// whole at start-up would only waste memory.
constexpr std::size_t kMaxFileBytes = 1 << 20;
// Names tried for one moved-aside file before giving up, should the same second recur.
constexpr int kMaxAsideNames = 1000;
// A save never waits for the folder: another copy saving holds it for milliseconds, a stopped
// copy for ever, and the game's thread must not freeze either way. The game tries again later.
constexpr int kLockWaitMs = 0;
// As many links as the kernel itself follows before ELOOP.
constexpr int kMaxLinks = 40;

std::string errorText(int err) {
    return std::generic_category().message(err);
}

// rename() that fails with EEXIST instead of replacing `to`.
int renameNoReplace(const char* from, const char* to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    // Some file systems do not know the flag; fall back to looking first.
    if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
    struct stat st;
    if (::lstat(to, &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    if (errno != ENOENT) return -1;
    return ::rename(from, to);
}

// Where a chain of symlinks at `file` ends: the file a save must replace, so that the links
// stay. `file` itself when it is no symlink, and when the chain loops, cannot be read or ends
// at something that is not a regular file (a folder, a device): the read then fails and the
// link itself is moved aside, never what it points at.
fs::path linkTarget(const fs::path& file) {
    fs::path at = file;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat st;
        if (::lstat(at.c_str(), &st) != 0) return errno == ENOENT && hop > 0 ? at : file;
        if (!S_ISLNK(st.st_mode)) return S_ISREG(st.st_mode) ? at : file;
        std::error_code ec;
        const fs::path next = fs::read_symlink(at, ec);
        if (ec || next.empty()) return file;
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    return file;
}

}  // namespace

FileStore::FileStore(std::filesystem::path directory, LogSink log, Clock clock)
    : dir_(std::move(directory)),
      file_(dir_ / (std::string(kStoreName) + ".json")),
      log_(std::move(log)),
      clock_(std::move(clock)) {}

std::optional<Progress> FileStore::open() {
    base_ = firstRunProgress();
    try {
        const fs::path target = linkTarget(file_);
        removeStaleTemporaries(target);
        std::string bytes;
        std::string reason;
        switch (readSmallFile(target, kMaxFileBytes, bytes, reason)) {
            case FileRead::Missing:
                return std::nullopt;
            case FileRead::Failed:
                moveAside(target, "could not be read (" + reason + ")");
                return std::nullopt;
            case FileRead::Ok:
                break;
        }
        if (bytes.empty()) return std::nullopt;
        DecodedProgress decoded = decodeProgress(bytes);
        if (!decoded.progress) {
            moveAside(target, "does not hold progress data (not a JSON object)");
            return std::nullopt;
        }
        for (const std::string& repair : decoded.repairs) {
            say("progress file " + file_.string() + " repaired: " + repair);
        }
        base_ = *decoded.progress;
        return decoded.progress;
    } catch (const std::exception& e) {
        say("could not open progress file " + file_.string() + ": " + e.what());
    } catch (...) {
        say("could not open progress file " + file_.string());
    }
    // Whatever is there was not read; the first flush reads it again, and moves it aside rather
    // than replace it if it still cannot be read.
    return std::nullopt;
}

bool FileStore::flush(const Progress& progress) {
    failure_.clear();
    busy_ = false;
    try {
        const bool ok = write(progress);
        if (!busy_) busyTold_ = false;
        if (ok) return true;
        if (!failure_.empty()) return false;
    } catch (const std::exception& e) {
        say("could not save progress to " + file_.string() + ": " + e.what());
        failure_ = e.what();
    } catch (...) {
        say("could not save progress to " + file_.string());
    }
    if (failure_.empty()) failure_ = "the file could not be written";
    return false;
}

void FileStore::moveAside(const fs::path& target, const std::string& reason) {
    fs::path aside;
    int err = 0;
    if (tryMoveAside(target, aside, err)) {
        say("progress file " + target.string() + " " + reason + "; moved it to " + aside.string() +
            " and started from first-run progress");
        return;
    }
    say("progress file " + target.string() + " " + reason + " and could not be moved to " +
        aside.string() + " (" + errorText(err) +
        "); started from first-run progress and will not replace it");
}

std::string FileStore::asideBase(const fs::path& target) const {
    const std::time_t now = clock_ ? clock_() : std::time(nullptr);
    std::tm local{};
    char stamp[32] = "00000000-000000";
    if (::localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return target.string() + ".broken-" + stamp;
}

// Tries <base>, <base>-2, ... with `place`, which returns 0 or -1 with errno EEXIST when the
// name is taken.
template <class Place>
bool placeUnderFreeName(const std::string& base, fs::path& aside, int& err, Place place) {
    for (int n = 1; n <= kMaxAsideNames; ++n) {
        aside = n == 1 ? base : base + "-" + std::to_string(n);
        if (place(aside.c_str()) == 0) return true;
        if (errno != EEXIST) {
            err = errno;
            return false;
        }
    }
    err = EEXIST;
    return false;
}

bool FileStore::tryMoveAside(const fs::path& target, fs::path& aside, int& err) const {
    return placeUnderFreeName(asideBase(target), aside, err,
                              [&](const char* to) { return renameNoReplace(target.c_str(), to); });
}

// A second name for the file (a hard link: the very bytes, at once); where the file system has
// no hard links, a copy of the bytes read.
bool FileStore::tryKeepCopy(const fs::path& target, const std::string& bytes, fs::path& aside,
                            int& err) const {
    const std::string base = asideBase(target);
    if (placeUnderFreeName(base, aside, err,
                           [&](const char* to) { return ::link(target.c_str(), to); })) {
        return true;
    }
    if (err != EPERM && err != EOPNOTSUPP && err != EMLINK && err != EXDEV) return false;
    return placeUnderFreeName(base, aside, err, [&](const char* to) {
        const int raw = ::open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (raw < 0) return -1;
        Fd fd(raw);
        FileSink sink(fd.get());
        if (!sink.write(bytes) || ::fsync(fd.get()) != 0) {
            const int failed = sink.failed() ? sink.error() : errno;
            const int saved = failed == EEXIST ? EIO : failed;
            ::unlink(to);
            errno = saved;
            return -1;
        }
        return fd.close();
    });
}

void FileStore::removeStaleTemporaries(const fs::path& target) {
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return;
    // Our own saves hold this lock while their temporary file exists: any found under it was
    // left by a save that was killed. Busy, another copy is saving: its file is live.
    const FolderLock lock(folder, kLockWaitMs);
    if (lock.state() == FolderLock::State::Busy || lock.state() == FolderLock::State::Failed) {
        return;
    }
    // Without locks another copy may be writing one now: only the provably dead go.
    const bool locked = lock.state() == FolderLock::State::Held;
    sayCleared(lock);
    const std::time_t now = std::time(nullptr);  // against the file system's own times
    const std::string targetName = target.filename().string();
    std::vector<std::string> removed;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // A taker's own file beside the lock file lives outside the lock, for a moment.
        const bool ofLock = isTemporaryName(name, kLockFileName);
        if (!ofLock && !isTemporaryName(name, targetName)) continue;
        struct stat st;
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if ((ofLock || !locked) && !provablyStale(st, now)) continue;
        if (::unlink(it->path().c_str()) == 0) removed.push_back(name);
    }
    if (removed.empty()) return;
    std::string names;
    for (const std::string& name : removed) names += (names.empty() ? "" : ", ") + name;
    say("removed " + std::to_string(removed.size()) + " temporary file" +
        (removed.size() == 1 ? "" : "s") + " of an interrupted save from " + folder.string() +
        ": " + names);
}

bool FileStore::write(const Progress& progress) {
    // `cause` stands for errno's text when the step failed for another reason.
    auto fail = [&](const std::string& step, int err, const std::string& cause = {}) {
        say("could not save progress to " + file_.string() + ": " + step + ": " +
            (cause.empty() ? errorText(err) : cause));
        failure_ = err != 0 ? errorText(err) : cause;
        return false;
    };

    if (!dir_.empty()) {
        std::error_code ec;
        fs::create_directories(dir_, ec);
        if (ec) return fail("creating directory " + dir_.string(), ec.value());
    }

    const fs::path target = linkTarget(file_);
    const fs::path folder = target.parent_path();
    const std::string folderName = folder.empty() ? std::string(".") : folder.string();
    // Told once for a run of them: the game tries again every second while a copy that was
    // stopped holds the folder.
    auto giveWay = [&] {
        busy_ = true;
        failure_ = "another copy of the game is saving there";
        if (!busyTold_) say("could not save progress to " + file_.string() + ": " + failure_);
        busyTold_ = true;
        return false;
    };
    const FolderLock lock(folder, kLockWaitMs);
    switch (lock.state()) {
        case FolderLock::State::Held:
        case FolderLock::State::Unsupported:
            break;
        case FolderLock::State::Busy:
            return giveWay();
        case FolderLock::State::Failed:
            return fail("opening directory " + folderName, lock.error());
    }
    sayCleared(lock);

    std::string bytes;
    std::string reason;
    const FileRead read = readSmallFile(target, kMaxFileBytes, bytes, reason);
    const SavePlan plan = planSave(read, bytes, reason, base_, progress);
    fs::path aside;
    int err = 0;
    switch (plan.first) {
        case SavePlan::First::Nothing:
            break;
        case SavePlan::First::KeepCopy:
            if (!tryKeepCopy(target, bytes, aside, err)) {
                return fail("the repaired file there could not be kept as " + aside.string(), err);
            }
            say("kept progress file " + target.string() + " as " + aside.string() +
                " before replacing its repaired values");
            break;
        case SavePlan::First::MoveAside:
            if (tryMoveAside(target, aside, err)) {
                say("moved unreadable progress file " + target.string() + " (" + plan.unreadable +
                    ") to " + aside.string());
            } else if (err != ENOENT) {  // ENOENT: gone since it was read, nothing in the way
                return fail("the unreadable file there (" + plan.unreadable +
                                ") could not be moved to " + aside.string(),
                            err);
            }
            break;
    }
    if (!plan.write) {
        base_ = progress;
        return true;
    }

    // A lock file taken over by a copy that judged this save dead (stalled past the lock's
    // age) is theirs now: this save gives way rather than rename over what they write.
    bool lost = false;
    const ReplaceResult saved = replaceFile(
        target,
        [&](FileSink& sink) {
            if (!sink.write(plan.bytes)) return false;
            lost = !lock.stillHeld() && lock.state() == FolderLock::State::Held;
            return !lost;
        },
        Durability::Lasting);
    if (lost) return giveWay();
    // Once renamed the file holds the record, even when syncing the folder then failed.
    if (saved.replaced) base_ = progress;
    if (!saved.ok()) return fail(saved.step, saved.error, saved.cause);
    return true;
}

void FileStore::sayCleared(const FolderLock& lock) const {
    const std::string whose = lock.cleared();
    if (!whose.empty()) say("cleared the lock file of " + whose + " in " + dir_.string());
}

void FileStore::say(const std::string& line) const {
    if (!log_) return;
    try {
        log_(line);
    } catch (...) {
        // A failing log must not turn a logged failure into a lost save.
    }
}

std::filesystem::path dataDirectory() {
    if (const char* dir = std::getenv("GEARTRAIN_DATA_DIR"); dir && *dir) return dir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute()) {
        return fs::path(xdg) / "geartrain";
    }
    const std::string home = homeDirectory();
    if (home.empty()) return {};
    return fs::path(home) / ".local" / "share" / "geartrain";
}

}  // namespace gt::desktop
