#include "platform/desktop/lock_owner.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/common/small_file.h"

namespace gt::desktop {
namespace {

// /proc's files are a line or two; a lock file a few short lines.
constexpr std::size_t kMaxProcBytes = 4096;

std::string firstLine(const std::filesystem::path& file) {
    std::string bytes;
    std::string reason;
    if (readSmallFile(file, kMaxProcBytes, bytes, reason) != FileRead::Ok) return {};
    return bytes.substr(0, bytes.find('\n'));
}

template <class Number>
bool parseNumber(std::string_view text, Number& out) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

std::string hostName() {
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

std::string pidSpace() {
    std::error_code ec;
    const std::filesystem::path link = std::filesystem::read_symlink("/proc/self/ns/pid", ec);
    return ec ? std::string() : link.string();
}

}  // namespace

std::optional<ProcessStart> processStart(long pid) {
    const std::string stat = firstLine("/proc/" + std::to_string(pid) + "/stat");
    // "pid (name) state ppid ...": the name may hold spaces and parentheses, so the fields are
    // counted from the last ')'. The state is field 3, the start time field 22.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::string_view rest = std::string_view(stat).substr(close + 1);
    ProcessStart out;
    for (int field = 3; field <= 22; ++field) {
        const std::size_t begin = rest.find_first_not_of(' ');
        if (begin == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(begin);
        const std::string_view value = rest.substr(0, rest.find(' '));
        rest.remove_prefix(value.size());
        if (field == 3) out.zombie = value == "Z" || value == "X";
        if (field == 22 && !parseNumber(value, out.started)) return std::nullopt;
    }
    return out;
}

LockOwner thisProcess() {
    LockOwner me;
    me.pid = ::getpid();
    me.host = hostName();
    me.boot = firstLine("/proc/sys/kernel/random/boot_id");
    me.pidSpace = pidSpace();
    if (const auto start = processStart(me.pid)) me.started = start->started;
    return me;
}

std::string encodeOwner(const LockOwner& owner) {
    return "pid " + std::to_string(owner.pid) + "\nhost " + owner.host + "\nboot " + owner.boot +
           "\npidspace " + owner.pidSpace + "\nstarted " + std::to_string(owner.started) + "\n";
}

std::optional<LockOwner> decodeOwner(std::string_view text) {
    LockOwner owner;
    int seen = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // A line without its end is one still being written.
        if (end == std::string_view::npos) return std::nullopt;
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        const std::size_t space = line.find(' ');
        if (space == std::string_view::npos) return std::nullopt;
        const std::string_view key = line.substr(0, space);
        const std::string_view value = line.substr(space + 1);
        bool ok = true;
        if (key == "pid") {
            ok = parseNumber(value, owner.pid) && owner.pid > 0;
        } else if (key == "host") {
            owner.host = value;
        } else if (key == "boot") {
            owner.boot = value;
        } else if (key == "pidspace") {
            owner.pidSpace = value;
        } else if (key == "started") {
            ok = parseNumber(value, owner.started);
        } else {
            continue;  // a later version's key
        }
        if (!ok) return std::nullopt;
        ++seen;
    }
    if (seen != 5) return std::nullopt;
    return owner;
}

Liveness livenessOf(const LockOwner& owner, const LockOwner& here) {
    // An empty name is one that could not be read: no proof of the same machine.
    if (owner.host.empty() || owner.boot.empty() || owner.pidSpace.empty()) {
        return Liveness::Unknown;
    }
    if (owner.host != here.host || owner.boot != here.boot || owner.pidSpace != here.pidSpace) {
        return Liveness::Unknown;
    }
    if (owner.pid <= 0 || owner.pid > INT_MAX) return Liveness::Unknown;
    // kill() sees every process, where /proc may hide other users' (hidepid).
    if (::kill(static_cast<pid_t>(owner.pid), 0) != 0 && errno == ESRCH) return Liveness::Dead;
    const std::optional<ProcessStart> now = processStart(owner.pid);
    if (!now) return Liveness::Unknown;
    if (now->zombie || now->started > owner.started) return Liveness::Dead;
    // Older than the owner: not what the lock says; age decides.
    return now->started == owner.started ? Liveness::Alive : Liveness::Unknown;
}

}  // namespace gt::desktop
