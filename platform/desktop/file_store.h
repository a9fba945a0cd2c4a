#pragma once
// Desktop progress store: one JSON file, replaced atomically on every flush, and moved aside
// rather than lost when it cannot be read.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "services/progress_store.h"

namespace gt {

class FileStore : public ProgressStore {
  public:
    // Supplies the time stamped into the name of a file moved aside; tests fix it.
    using Clock = std::function<std::time_t()>;

    // Keeps <directory>/zynhutei88.json. Nothing is touched until open() or flush().
    FileStore(std::filesystem::path directory, LogSink log, Clock clock = {});

    // No file or an empty file: std::nullopt, nothing logged. A file that cannot be read or
    // parsed is renamed to <file>.broken-YYYYMMDD-HHMMSS[-N] and std::nullopt returned. A
    // damaged record comes back repaired, each repair logged.
    std::optional<Progress> open() override;

    // Temporary file, fsync, rename over the old file, fsync of the directory. On failure the
    // old file is left as it was, one line is logged and false returned. Never throws. The same
    // record again, while the file is still the one this store last read or wrote, is not
    // written again.
    bool flush(const Progress& progress) override;

    const std::filesystem::path& path() const { return file_; }

  private:
    // The bytes this store last found or left in the file, and which file that was. The game
    // flushes as it ends, mostly what is there already, and the syncs of a write can take a
    // good part of a second on a busy disk.
    struct OnDisk {
        std::string bytes;
        std::uint64_t device = 0, inode = 0;
        std::int64_t size = 0, modifiedSec = 0, modifiedNsec = 0;
        bool sameFile(const OnDisk& o) const {
            return device == o.device && inode == o.inode && size == o.size &&
                   modifiedSec == o.modifiedSec && modifiedNsec == o.modifiedNsec;
        }
    };
    std::optional<OnDisk> onDisk(std::string bytes) const;

    void moveAside(const std::string& reason);
    bool tryMoveAside(std::filesystem::path& aside, int& err) const;
    bool write(const Progress& progress);
    void say(const std::string& line) const;

    std::filesystem::path dir_;
    std::filesystem::path file_;
    LogSink log_;
    Clock clock_;
    // Set when a file that could not be read is still in place: flush must move it aside
    // before writing, never replace the only copy.
    bool brokenInPlace_ = false;
    std::optional<OnDisk> onDisk_;
};

// Where the game keeps its data: $GEARTRAIN_DATA_DIR, else $XDG_DATA_HOME/geartrain, else
// $HOME/.local/share/geartrain. Empty or relative XDG_DATA_HOME values are ignored, as the XDG
// base directory rules say. Without a home directory the result is empty.
std::filesystem::path dataDirectory();

}  // namespace gt
