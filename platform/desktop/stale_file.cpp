#include "platform/desktop/stale_file.h"

#include <sys/stat.h>

#include <cctype>
#include <string>
#include <system_error>

namespace gt::desktop {
namespace {

namespace fs = std::filesystem;

bool allDigits(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// Any descriptor of any process we may look at that is this very file (same device, same
// inode). A process whose descriptors we may not read could still hold it; age covers that.
bool heldOpen(const struct stat& file, const fs::path& proc) {
    std::error_code ec;
    for (fs::directory_iterator p(proc, ec), end; !ec && p != end; p.increment(ec)) {
        if (!allDigits(p->path().filename().string())) continue;
        std::error_code fdEc;
        for (fs::directory_iterator fd(p->path() / "fd", fdEc), fdEnd; !fdEc && fd != fdEnd;
             fd.increment(fdEc)) {
            struct stat st;
            if (::stat(fd->path().c_str(), &st) != 0) continue;
            if (st.st_dev == file.st_dev && st.st_ino == file.st_ino) return true;
        }
    }
    return false;
}

}  // namespace

bool provablyStale(const struct stat& st, std::time_t now, const fs::path& proc) {
    if (now - st.st_mtime < kStaleAfterSeconds) return false;
    return !heldOpen(st, proc);
}

}  // namespace gt::desktop
