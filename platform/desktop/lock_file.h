#pragma once
// A lock taken by making a file, for folders whose file system has no flock (some network
// ones): the file names its owner, is made whole in one link() (which old NFS does atomically
// too), and is cleared by the next taker once its owner is provably gone.

#include <sys/types.h>

#include <ctime>
#include <filesystem>
#include <string>

namespace gt::desktop {

inline constexpr const char* kLockFileName = "geartrain.lock";

// A lock whose owner cannot be asked (another machine, another pid namespace, a file that does
// not say) is cleared once it is this old. A save holds it for the few milliseconds of reading,
// merging and replacing a file of a few hundred bytes; a minute is thousands of those, and as
// long as a temporary file of a save is trusted to live. Longer would only keep the other
// machines from saving after a crash there.
inline constexpr std::time_t kLockStaleAfterSeconds = 60;

class LockFile {
  public:
    enum class State {
        Held,    // the lock file is ours
        Busy,    // another process holds it, alive or not provably dead
        Failed,  // no file could be made in the folder (error() says why)
    };

    // Tries once, without waiting, to take <folder>/<name>, clearing it first when it is
    // stale: its owner dead on this machine, or older than kLockStaleAfterSeconds and its owner
    // not seen alive. The age is measured by the file system's own clock (a file just made
    // there), so that another machine's clock does not count.
    explicit LockFile(const std::filesystem::path& folder, const char* name = kLockFileName);
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;
    // Removes the lock file while it is still this one.
    ~LockFile();

    State state() const { return state_; }
    int error() const { return error_; }
    // Set when taking it cleared a stale one: whose it was and why it went, for the log.
    const std::string& cleared() const { return cleared_; }
    // The lock file at the path is still the one this took. Another process that judged it
    // stale may have replaced it (a save stalled past the age above): a save checks before it
    // replaces the progress file, and gives way when it is not.
    bool stillHeld() const;

  private:
    void take(const std::filesystem::path& folder, const char* name);

    std::filesystem::path path_;
    State state_ = State::Failed;
    int error_ = 0;
    std::string cleared_;
    dev_t dev_ = 0;  // the lock file's identity while held
    ino_t ino_ = 0;
};

}  // namespace gt::desktop
