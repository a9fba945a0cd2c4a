#pragma once
// Desktop progress store: one JSON file, replaced atomically on every flush, and moved aside
// rather than lost when it cannot be read. Copies of the game sharing the file merge into it.

#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>

#include "services/progress_store.h"

namespace gt::desktop {

class FolderLock;

class FileStore : public ProgressStore {
  public:
    // Supplies the time stamped into the name of a file moved aside; tests fix it.
    using Clock = std::function<std::time_t()>;

    // Keeps <directory>/zynhutei88.json. Nothing is touched until open() or flush().
    FileStore(std::filesystem::path directory, LogSink log, Clock clock = {});

    // No file or an empty file: std::nullopt, nothing logged. A file that cannot be read or
    // parsed is renamed to <file>.broken-YYYYMMDD-HHMMSS[-N] and std::nullopt returned. A
    // damaged record comes back repaired, each repair logged. Temporary files that an
    // interrupted save left beside the file are removed: under the folder's lock (flock, or
    // its lock file) all of them, where no lock can be had only those provably stale
    // (provablyStale); so are a lock file's takers' own files, when provably stale.
    std::optional<Progress> open() override;

    // Under a lock on the folder: reads the file as it is now, merges into it what changed here
    // since this store last read or wrote it (planSave; mergeProgress: another copy's wins
    // stay), and replaces it with replaceFile, the file and its folder synced. A file that
    // cannot be read is moved aside first, and one whose repair would drop values is kept as a
    // copy under the same kind of name. A symlink at the file's path is written through: its
    // target is replaced, in the target's folder. On failure the old file is left as it was,
    // one line is logged and false returned. Never throws.
    bool flush(const Progress& progress) override;
    std::string failure() const override { return failure_; }
    // The folder's lock was held by another copy (or its lock file taken over during this
    // flush): the flush gave way at once instead of waiting for it.
    bool busy() const override { return busy_; }

    const std::filesystem::path& path() const { return file_; }

  private:
    void moveAside(const std::filesystem::path& target, const std::string& reason);
    bool tryMoveAside(const std::filesystem::path& target, std::filesystem::path& aside,
                      int& err) const;
    bool tryKeepCopy(const std::filesystem::path& target, const std::string& bytes,
                     std::filesystem::path& aside, int& err) const;
    std::string asideBase(const std::filesystem::path& target) const;
    void removeStaleTemporaries(const std::filesystem::path& target);
    bool write(const Progress& progress);
    void sayCleared(const FolderLock& lock) const;
    void say(const std::string& line) const;

    std::filesystem::path dir_;
    std::filesystem::path file_;
    LogSink log_;
    std::string failure_;  // why the last flush failed
    bool busy_ = false;
    bool busyTold_ = false;  // the log has the busy folder already
    Clock clock_;
    // What this store last read from or wrote to the file: what changed since is what a flush
    // merges into the file as it is then. Before open() nothing was read, and a flush writes
    // its record as it is.
    std::optional<Progress> base_;
};

// Where the game keeps its data: $GEARTRAIN_DATA_DIR, else $XDG_DATA_HOME/geartrain, else
// $HOME/.local/share/geartrain. Empty or relative XDG_DATA_HOME values are ignored, as the XDG
// base directory rules say. Without a home directory the result is empty.
std::filesystem::path dataDirectory();

}  // namespace gt::desktop
