/*
 * Encodes a cairo surface through a write callback into an exclusively created temporary file,
 * which takes the final name only once its bytes are synced and closed. Errors travel back as
 * errno values: the callback stores its own in the sink, because cairo's status cannot carry it,
 * and the caller turns it into text.
 */
#include "platform/cairo/png_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace gt {
namespace {

// Where cairo's PNG writer sends its bytes; the first failure's errno is kept, since cairo
// itself only reports "error while writing to output stream".
struct Sink {
    int fd;
    int error = 0;
};

cairo_status_t writeToSink(void* closure, const unsigned char* data, unsigned int length) {
    // A write may be short: if 4096 of 10000 bytes go out, the loop advances the pointer and
    // retries with 5904.
    Sink& sink = *static_cast<Sink*>(closure);
    while (length > 0) {
        const ssize_t n = ::write(sink.fd, data, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            sink.error = errno;
            return CAIRO_STATUS_WRITE_ERROR;
        }
        data += n;
        length -= static_cast<unsigned int>(n);
    }
    return CAIRO_STATUS_SUCCESS;
}

std::string systemText(int err) {
    return std::generic_category().message(err);
}

}  // namespace

std::string writePngFile(cairo_surface_t* image, const std::string& path) {
    const std::string failed = "cannot write " + path + ": ";
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // Made with open(), not mkstemp(), so that the picture gets the umask's permissions.
    std::string temp;
    int fd = -1;
    // Only a name already taken moves on to the next number; any other error would recur, so it
    // ends the search.
    for (int n = 0; fd < 0 && n < 100; ++n) {
        temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(n);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        // Saved first, since the folder check below may overwrite errno.
        const int err = errno;
        std::error_code ec;
        if (err == ENOENT && !folder.empty() && !std::filesystem::exists(folder, ec)) {
            return failed + "the folder " + folder.string() + " does not exist";
        }
        return failed + systemText(err);
    }
    auto fail = [&](int err) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return failed + systemText(err);
    };
    Sink sink{fd};
    const cairo_status_t status = cairo_surface_write_to_png_stream(image, writeToSink, &sink);
    if (status != CAIRO_STATUS_SUCCESS) {
        // Zero here means the failure arose in cairo, not in a write, so cairo's own text is used.
        if (sink.error != 0) return fail(sink.error);
        ::close(fd);
        ::unlink(temp.c_str());
        return failed + cairo_status_to_string(status);
    }
    if (::fsync(fd) != 0) return fail(errno);
    const int closed = ::close(fd);
    // Cleared even when close failed, so that fail() only unlinks and cannot close a reused
    // descriptor number.
    fd = -1;
    if (closed != 0) return fail(errno);
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail(errno);
    return {};
}

}  // namespace gt
