#pragma once
// An exclusive lock on a folder, held while one copy of the game reads, merges and replaces the
// progress file in it, so that two copies never interleave those steps.

#include <filesystem>
#include <string>

#include "platform/common/small_file.h"

namespace gt::desktop {

class FolderLock {
  public:
    enum class State {
        Held,         // this process holds the lock
        Unsupported,  // the file system has no locks (some network ones): going on without
        Busy,         // another process held it for the whole wait
        Failed,       // the folder could not be opened
    };

    // Opens `folder` and waits up to `waitMs` for flock(LOCK_EX) on it. The lock goes with the
    // descriptor: closing it, or the process dying, releases it; no lock file is ever left.
    FolderLock(const std::filesystem::path& folder, int waitMs);

    State state() const { return state_; }
    int error() const { return error_; }  // errno behind Failed or Unsupported
    // The open folder, for an fsync after a rename in it; -1 unless Held or Unsupported.
    int fd() const { return fd_.get(); }

  private:
    Fd fd_;
    State state_ = State::Failed;
    int error_ = 0;
};

}  // namespace gt::desktop
