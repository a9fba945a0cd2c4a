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
#include "platform/common/small_file.h"

namespace gt {
namespace {

namespace fs = std::filesystem;

// A progress file is a few hundred bytes; anything far larger is not ours, and reading it
// whole at start-up would only waste memory.
constexpr std::size_t kMaxFileBytes = 1 << 20;
// Names tried for one moved-aside file before giving up, should the same second recur.
constexpr int kMaxAsideNames = 1000;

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

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

FileStore::FileStore(std::filesystem::path directory, LogSink log, Clock clock)
    : dir_(std::move(directory)),
      file_(dir_ / (std::string(kStoreName) + ".json")),
      log_(std::move(log)),
      clock_(std::move(clock)) {}

std::optional<Progress> FileStore::open() {
    try {
        std::string bytes;
        std::string reason;
        switch (readSmallFile(file_, kMaxFileBytes, bytes, reason)) {
            case FileRead::Missing:
                return std::nullopt;
            case FileRead::Failed:
                moveAside("could not be read (" + reason + ")");
                return std::nullopt;
            case FileRead::Ok:
                break;
        }
        if (bytes.empty()) return std::nullopt;
        DecodedProgress decoded = decodeProgress(bytes);
        if (!decoded.progress) {
            moveAside("does not hold progress data (not a JSON object)");
            return std::nullopt;
        }
        for (const std::string& repair : decoded.repairs) {
            say("progress file " + file_.string() + " repaired: " + repair);
        }
        if (decoded.repairs.empty()) onDisk_ = onDisk(std::move(bytes));
        return decoded.progress;
    } catch (const std::exception& e) {
        say("could not open progress file " + file_.string() + ": " + e.what());
    } catch (...) {
        say("could not open progress file " + file_.string());
    }
    // Whatever is there was not read: the first flush must move it aside, not replace it.
    brokenInPlace_ = true;
    return std::nullopt;
}

bool FileStore::flush(const Progress& progress) {
    try {
        return write(progress);
    } catch (const std::exception& e) {
        say("could not save progress to " + file_.string() + ": " + e.what());
    } catch (...) {
        say("could not save progress to " + file_.string());
    }
    return false;
}

void FileStore::moveAside(const std::string& reason) {
    fs::path aside;
    int err = 0;
    if (tryMoveAside(aside, err)) {
        say("progress file " + file_.string() + " " + reason + "; moved it to " + aside.string() +
            " and started from first-run progress");
        return;
    }
    brokenInPlace_ = true;
    say("progress file " + file_.string() + " " + reason + " and could not be moved to " +
        aside.string() + " (" + errorText(err) +
        "); started from first-run progress and will not replace it");
}

bool FileStore::tryMoveAside(std::filesystem::path& aside, int& err) const {
    const std::time_t now = clock_ ? clock_() : std::time(nullptr);
    std::tm local{};
    char stamp[32] = "00000000-000000";
    if (::localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = file_.string() + ".broken-" + stamp;
    for (int n = 1; n <= kMaxAsideNames; ++n) {
        aside = n == 1 ? base : base + "-" + std::to_string(n);
        if (renameNoReplace(file_.c_str(), aside.c_str()) == 0) return true;
        if (errno != EEXIST) {
            err = errno;
            return false;
        }
    }
    err = EEXIST;
    return false;
}

std::optional<FileStore::OnDisk> FileStore::onDisk(std::string bytes) const {
    struct stat st;
    if (::stat(file_.c_str(), &st) != 0) return std::nullopt;
    return OnDisk{std::move(bytes),
                  static_cast<std::uint64_t>(st.st_dev),
                  static_cast<std::uint64_t>(st.st_ino),
                  static_cast<std::int64_t>(st.st_size),
                  static_cast<std::int64_t>(st.st_mtim.tv_sec),
                  static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

bool FileStore::write(const Progress& progress) {
    const std::string target = file_.string();
    const std::string bytes = encodeProgress(progress);
    if (onDisk_ && !brokenInPlace_ && onDisk_->bytes == bytes) {
        if (const std::optional<OnDisk> now = onDisk({}); now && now->sameFile(*onDisk_)) {
            return true;
        }
    }
    onDisk_.reset();
    auto fail = [&](const std::string& step, int err) {
        say("could not save progress to " + target + ": " + step + ": " + errorText(err));
        return false;
    };

    if (brokenInPlace_) {
        fs::path aside;
        int err = 0;
        if (tryMoveAside(aside, err)) {
            say("moved unreadable progress file " + target + " to " + aside.string());
        } else if (err != ENOENT) {
            return fail("the unreadable file there could not be moved to " + aside.string(), err);
        }
        brokenInPlace_ = false;
    }

    if (!dir_.empty()) {
        std::error_code ec;
        fs::create_directories(dir_, ec);
        if (ec) return fail("creating directory " + dir_.string(), ec.value());
    }

    std::string temp = target + ".tmp-XXXXXX";
    // errno is taken at once below: building the message may allocate, and that may set it.
    const int raw = ::mkostemp(temp.data(), O_CLOEXEC);
    if (raw < 0) {
        const int err = errno;
        return fail("creating a temporary file in " + dir_.string(), err);
    }
    Fd fd(raw);
    auto failAndRemove = [&](const std::string& step, int err) {
        if (fd.get() >= 0) fd.close();
        ::unlink(temp.c_str());
        return fail(step, err);
    };

    if (!writeAll(fd.get(), bytes)) {
        const int err = errno;
        return failAndRemove("writing " + temp, err);
    }
    if (::fsync(fd.get()) != 0) {
        const int err = errno;
        return failAndRemove("syncing " + temp, err);
    }
    if (fd.close() != 0) {
        const int err = errno;
        return failAndRemove("closing " + temp, err);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        return failAndRemove("renaming " + temp + " over it", err);
    }

    // Without this the rename itself may not survive a power cut.
    const std::string dirName = dir_.empty() ? std::string(".") : dir_.string();
    const int dirRaw = ::open(dirName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirRaw < 0) {
        const int err = errno;
        return fail("opening directory " + dirName + " to sync it", err);
    }
    Fd dirFd(dirRaw);
    if (::fsync(dirFd.get()) != 0) {
        const int err = errno;
        return fail("syncing directory " + dirName, err);
    }
    onDisk_ = onDisk(bytes);
    return true;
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

}  // namespace gt
