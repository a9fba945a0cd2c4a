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
    for (;;) {
        if (::flock(fd_.get(), LOCK_EX | LOCK_NB) == 0) {
            state_ = State::Held;
            return;
        }
        const int err = errno;
        if (err == EINTR) continue;
        if (err != EWOULDBLOCK) {
            // ENOLCK, EOPNOTSUPP, or EBADF where locks are emulated with fcntl and want a
            // descriptor open for writing, which a folder cannot have.
            error_ = err;
            state_ = State::Unsupported;
            return;
        }
        if (Clock::now() >= deadline) {
            error_ = err;
            state_ = State::Busy;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace gt::desktop
