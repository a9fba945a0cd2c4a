/*
 * Reads a file's head up to a byte limit and looks up the home directory. readFileHead checks and
 * reads through one Fd, which closes the descriptor on every return; readSmallFile builds on it
 * and turns a file over the limit into a failure.
 */
#include "platform/common/small_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace gt {

Fd::~Fd() {
    if (fd_ >= 0) ::close(fd_);
}

// fd_ is cleared whatever the result, so the destructor does not close the number again.
int Fd::close() {
    const int r = ::close(fd_);
    fd_ = -1;
    return r;
}

FileRead readFileHead(const std::filesystem::path& file, std::size_t maxBytes, std::string& bytes,
                      bool& more, std::string& reason) {
    more = false;
    const auto failed = [&](std::string why) {
        reason = std::move(why);
        return FileRead::Failed;
    };
    // O_NONBLOCK: a FIFO left at our path must not hang start-up.
    const int raw = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (raw < 0) {
        if (errno == ENOENT) return FileRead::Missing;
        return failed(std::generic_category().message(errno));
    }
    Fd fd(raw);
    struct stat st;
    // Asks the open descriptor, not the path, so the file checked is the file read.
    if (::fstat(fd.get(), &st) != 0) return failed(std::generic_category().message(errno));
    if (S_ISDIR(st.st_mode)) return failed("it is a directory");
    if (!S_ISREG(st.st_mode)) return failed("it is not a regular file");
    char buffer[4096];
    for (;;) {
        // One byte past the limit is asked for, to tell a full file from a longer one: at maxBytes
        // 4, a 4-byte file ends with more false, a 5-byte one is cut to 4 with more true.
        const std::size_t want = std::min(sizeof buffer, maxBytes + 1 - bytes.size());
        const ssize_t n = ::read(fd.get(), buffer, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            return failed(std::generic_category().message(errno));
        }
        if (n == 0) return FileRead::Ok;
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (bytes.size() > maxBytes) {
            bytes.resize(maxBytes);
            more = true;
            return FileRead::Ok;
        }
    }
}

FileRead readSmallFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& bytes,
                       std::string& reason) {
    bool more = false;
    const FileRead read = readFileHead(file, maxBytes, bytes, more, reason);
    if (read == FileRead::Ok && more) {
        bytes.clear();
        reason = "it is larger than " + std::to_string(maxBytes) + " bytes";
        return FileRead::Failed;
    }
    return read;
}

std::string homeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A zero return with found null means no entry. pw_dir points into buffer, so it is copied
    // into the result before buffer goes.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir) {
        return found->pw_dir;
    }
    return {};
}

}  // namespace gt
