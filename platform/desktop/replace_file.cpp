/*
 * Replaces a file in one step as readers see it: the bytes go to a temporary file, which is then
 * renamed over the target, so the path leads to the old contents or the new, not to a half-written
 * mix. Each failure puts the step and the system's error text in why and returns false.
 */
#include "platform/desktop/replace_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/common/small_file.h"

namespace gt {

bool replaceFile(const std::filesystem::path& file, std::string_view bytes, std::string& why) {
    auto failed = [&](const std::string& step, int err) {
        why = step + ": " + std::generic_category().message(err);
        return false;
    };
    if (file.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec) return failed("creating " + file.parent_path().string(), ec.value());
    }
    // Made in the target's own folder because rename cannot cross file systems. mkostemp
    // overwrites the X's in place, so temp then holds the real name.
    std::string temp = file.string() + ".tmp-XXXXXX";
    // errno is taken before any message is built: building one may allocate, and that may set it.
    const int raw = ::mkostemp(temp.data(), O_CLOEXEC);
    if (raw < 0) {
        const int err = errno;
        return failed("creating a temporary file beside " + file.string(), err);
    }
    Fd fd(raw);
    auto failedAndRemoved = [&](const std::string& step, int err) {
        ::unlink(temp.c_str());
        return failed(step, err);
    };
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            const int err = errno;
            if (err == EINTR) continue;
            return failedAndRemoved("writing " + temp, err);
        }
        done += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only at close, so this comes before the rename,
    // while the old file is still in place.
    if (fd.close() != 0) {
        const int err = errno;
        return failedAndRemoved("closing " + temp, err);
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const int err = errno;
        return failedAndRemoved("renaming " + temp + " over " + file.string(), err);
    }
    return true;
}

}  // namespace gt
