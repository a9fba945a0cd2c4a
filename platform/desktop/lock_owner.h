#pragma once
// Who holds a lock file, as its taker writes it in, and whether that process still runs: a copy
// killed while it held the lock must not keep every other copy from saving.

#include <optional>
#include <string>
#include <string_view>

namespace gt::desktop {

struct LockOwner {
    long pid = 0;
    std::string host;      // the machine's name
    std::string boot;      // the kernel's boot id: the same name after a reboot is not the same
    std::string pidSpace;  // the pid namespace: a container's pid 12 is not the host's
    // When the process started, in clock ticks since boot: a pid taken by a younger process
    // after the owner died is not the owner.
    unsigned long long started = 0;

    bool operator==(const LockOwner&) const = default;
};

// This process, as it would write itself into a lock file.
LockOwner thisProcess();

// The text of a lock file, one "key value" a line; decodeOwner reads it back, and gives nothing
// for a file that lacks any of them (one being written, or not ours).
std::string encodeOwner(const LockOwner& owner);
std::optional<LockOwner> decodeOwner(std::string_view text);

enum class Liveness {
    Alive,    // the very process runs, on this machine
    Dead,     // on this machine, and gone: no such pid, a zombie, or a younger process at it
    Unknown,  // another machine, boot or pid namespace: nothing here can tell
};

// Judged against `here` (this process's machine, boot and pid namespace).
Liveness livenessOf(const LockOwner& owner, const LockOwner& here);

// When the process `pid` started (as LockOwner::started) and whether it has exited without
// being reaped; nothing when it cannot be read.
struct ProcessStart {
    unsigned long long started = 0;
    bool zombie = false;
};
std::optional<ProcessStart> processStart(long pid);

}  // namespace gt::desktop
