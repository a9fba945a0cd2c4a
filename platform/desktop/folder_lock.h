#pragma once
// An exclusive lock on a folder, held while one copy of the game reads, merges and replaces the
// progress file in it, so that two copies never interleave those steps.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/common/small_file.h"
#include "platform/desktop/lock_file.h"

namespace gt::desktop {

class FolderLock {
  public:
    enum class State {
        Held,         // this process holds the lock
        Unsupported,  // neither flock nor a lock file can be had there: going on without
        Busy,         // another process held it for the whole wait
        Failed,       // the folder could not be opened
    };

    // Opens `folder` and waits up to `waitMs` for flock(LOCK_EX) on it. The lock goes with the
    // descriptor: closing it, or the process dying, releases it; no lock file is ever left.
    // Where the file system has no flock (ENOLCK, EOPNOTSUPP: some network ones) the lock is a
    // LockFile in the folder instead, removed again when this goes; one a killed copy left is
    // cleared by the next taker.
    FolderLock(const std::filesystem::path& folder, int waitMs);

    State state() const { return state_; }
    int error() const { return error_; }  // errno behind Failed or Unsupported
    // The open folder, for an fsync after a rename in it; -1 unless Held or Unsupported.
    int fd() const { return fd_.get(); }
    // Held by a lock file rather than by flock.
    bool byFile() const { return file_.has_value(); }
    // Whose stale lock file taking this one cleared, for the log; empty for none.
    std::string cleared() const { return file_ ? file_->cleared() : std::string(); }
    // Still this process's: always while flock holds it; a lock file another process judged
    // stale and took over is not (see LockFile::stillHeld).
    bool stillHeld() const;

  private:
    Fd fd_;
    State state_ = State::Failed;
    int error_ = 0;
    std::optional<LockFile> file_;
};

}  // namespace gt::desktop
