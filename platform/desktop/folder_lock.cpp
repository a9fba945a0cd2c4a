#include "platform/desktop/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace gt::desktop {

FolderLock::FolderLock(const std::filesystem::path& folder, int waitMs)
    : fd_(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_.get() < 0) {
        error_ = errno;
        state_ = State::Failed;
        return;
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    bool flockWorks = true;
    for (;;) {
        int err = EWOULDBLOCK;
        if (flockWorks) {
            if (::flock(fd_.get(), LOCK_EX | LOCK_NB) == 0) {
                state_ = State::Held;
                return;
            }
            err = errno;
            if (err == EINTR) continue;
            // ENOLCK, EOPNOTSUPP, or EBADF where locks are emulated with fcntl and want a
            // descriptor open for writing, which a folder cannot have.
            flockWorks = err == EWOULDBLOCK;
        }
        if (!flockWorks) {
            file_.reset();  // a busy try before holds nothing
            file_.emplace(folder);
            switch (file_->state()) {
                case LockFile::State::Held:
                    state_ = State::Held;
                    return;
                case LockFile::State::Failed:
                    // No file can be made there: a save fails on its own temporary file, and
                    // says why; a read-only folder is still read.
                    error_ = file_->error();
                    file_.reset();
                    state_ = State::Unsupported;
                    return;
                case LockFile::State::Busy:
                    break;
            }
        }
        if (Clock::now() >= deadline) {
            error_ = err;
            state_ = State::Busy;
            file_.reset();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool FolderLock::stillHeld() const {
    if (state_ != State::Held) return false;
    return !file_ || file_->stillHeld();
}

}  // namespace gt::desktop
