#pragma once
// Replacing a file whole, so that a reader finds the old bytes or the new, never a part: the
// progress store, window.conf and screenshots all go through here.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace gt {

enum class Durability {
    // No sync: after a power cut the file may be empty or torn. For state the game can lose
    // without harm, whose reader ignores a file it cannot read.
    None,
    // The new bytes reach the disk before the rename: after a power cut the old file or the
    // new, each whole. The rename itself may still be lost.
    Whole,
    // And the folder after the rename: once replaceFile returns, the new file survives a power
    // cut. For the player's progress.
    Lasting,
};

enum class Permissions {
    OwnerOnly,  // 0600
    Everyone,   // 0666 less the umask, like any file the player makes
};

// Where a writer puts the new file's bytes. Each write goes out whole (short writes and EINTR
// are retried) or fails; after the first failure every write fails, and that failure is the one
// reported.
class FileSink {
  public:
    explicit FileSink(int fd) : fd_(fd) {}

    bool write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }
    bool write(const void* data, std::size_t size);
    // A failure the writer found itself (an encoder's error), in its own words.
    void fail(std::string cause);

    bool failed() const { return error_ != 0 || !cause_.empty(); }
    int error() const { return error_; }  // errno of the failed write; 0 for fail()
    const std::string& cause() const { return cause_; }

  private:
    int fd_;
    int error_ = 0;
    std::string cause_;
};

struct ReplaceResult {
    std::filesystem::path path;  // the target
    // Empty on success. Else what failed, naming the file it failed on ("writing
    // /d/f.tmp-a1B2c3"), and why: the system's word for errno ("No space left on device"), the
    // writer's own, or that the folder does not exist.
    std::string step;
    std::string cause;
    int error = 0;  // errno behind `cause`; 0 on success or when the writer named its cause
    // The target holds the new bytes: set once the rename is done, even when syncing the folder
    // then failed.
    bool replaced = false;

    bool ok() const { return cause.empty(); }
    // "cannot write PATH: CAUSE" (or, when only the folder's sync failed, that the file was
    // written but may not last); empty on success.
    std::string message() const;
};

// Runs `writer` on a temporary file beside `target` (a name no other call shares, the target's
// own with ".tmp-" and six characters), optionally syncs it, renames it over `target` and
// optionally syncs the folder. The folder must exist. A writer returning false, a write that
// fails (a full disk) or any later step leaves `target` as it was and no temporary file; so
// does a writer that throws, and the exception goes on. A symlink at `target` is replaced, not
// written through. Never throws otherwise.
using FileWriter = std::function<bool(FileSink&)>;
ReplaceResult replaceFile(const std::filesystem::path& target, const FileWriter& writer,
                          Durability durability, Permissions permissions = Permissions::OwnerOnly);
// The same for bytes already at hand.
ReplaceResult replaceFile(const std::filesystem::path& target, std::string_view bytes,
                          Durability durability, Permissions permissions = Permissions::OwnerOnly);

// Whether `name` is the name of a temporary file of replaceFile beside a file named
// `targetName`: for clearing those that a killed process left.
bool isTemporaryName(std::string_view name, std::string_view targetName);

}  // namespace gt
