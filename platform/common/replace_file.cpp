#include "platform/common/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <system_error>
#include <utility>

#include "platform/common/small_file.h"

namespace gt {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::size_t kRandomChars = 6;
// Names tried before giving up; a clash takes another process drawing the same six characters
// for the same file at the same moment.
constexpr int kNameTries = 100;

std::string systemText(int err) {
    return std::generic_category().message(err);
}

// Six letters and digits. O_EXCL makes the name ours alone; the drawing only makes a clash rare
// between copies of the game and threads writing beside the same file.
std::string randomChars(std::uint64_t& state) {
    static constexpr std::string_view kChars =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    state += 0x9E3779B97F4A7C15u;  // splitmix64
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    z ^= z >> 31;
    std::string out;
    for (std::size_t i = 0; i < kRandomChars; ++i, z /= kChars.size()) {
        out += kChars[z % kChars.size()];
    }
    return out;
}

std::uint64_t freshSeed() {
    static std::atomic<std::uint64_t> calls{0};
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    return (static_cast<std::uint64_t>(::getpid()) << 32) ^ static_cast<std::uint64_t>(now) ^
           (calls.fetch_add(1) * 0xD1B54A32D192ED03u);
}

// The temporary file, removed on every way out (a failed step, a throwing writer) until it has
// been renamed over the target.
class Temporary {
  public:
    Temporary(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    ~Temporary() {
        if (fd_.get() >= 0) fd_.close();
        if (!renamed_) ::unlink(path_.c_str());
    }
    const std::string& path() const { return path_; }
    int fd() const { return fd_.get(); }
    int close() { return fd_.close(); }
    void renamed() { renamed_ = true; }

  private:
    std::string path_;
    Fd fd_;
    bool renamed_ = false;
};

}  // namespace

bool FileSink::write(const void* data, std::size_t size) {
    if (failed()) return false;
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, at, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            return false;
        }
        if (n == 0) {  // no progress and no error: give up rather than spin
            error_ = EIO;
            return false;
        }
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void FileSink::fail(std::string cause) {
    if (failed()) return;
    cause_ = cause.empty() ? "the writer gave up" : std::move(cause);
}

std::string ReplaceResult::message() const {
    if (ok()) return {};
    if (replaced) {
        return "wrote " + path.string() + " but it may not last a power cut: " + step + ": " +
               cause;
    }
    return "cannot write " + path.string() + ": " + cause;
}

ReplaceResult replaceFile(const fs::path& target, const FileWriter& writer, Durability durability,
                          Permissions permissions) {
    ReplaceResult result;
    result.path = target;
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    auto failed = [&](std::string step, int err, std::string cause = {}) {
        result.step = std::move(step);
        result.error = err;
        result.cause = cause.empty() ? systemText(err) : std::move(cause);
        return result;
    };

    // Made with open(), not mkstemp(), so that the mode (and with it the umask) is ours to give.
    const mode_t mode = permissions == Permissions::Everyone ? 0666 : 0600;
    std::uint64_t seed = freshSeed();
    std::string temp;
    int raw = -1;
    int err = EEXIST;
    for (int n = 0; raw < 0 && err == EEXIST && n < kNameTries; ++n) {
        temp = target.string() + std::string(kTemporaryMark) + randomChars(seed);
        raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        // errno is taken at once: building the next name may allocate, and that may set it.
        if (raw < 0) err = errno;
    }
    if (raw < 0) {
        std::error_code ec;
        if (err == ENOENT && !fs::exists(folder, ec)) {
            return failed("creating a temporary file in " + folder.string(), err,
                          "the folder " + folder.string() + " does not exist");
        }
        return failed("creating a temporary file in " + folder.string(), err);
    }
    Temporary file(temp, raw);

    FileSink sink(file.fd());
    const bool wrote = writer(sink);
    if (!wrote && !sink.failed()) sink.fail({});
    if (sink.failed()) return failed("writing " + temp, sink.error(), sink.cause());

    if (durability != Durability::None && ::fsync(file.fd()) != 0) {
        err = errno;
        return failed("syncing " + temp, err);
    }
    if (file.close() != 0) {
        err = errno;
        return failed("closing " + temp, err);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        err = errno;
        return failed("renaming " + temp + " over " + target.string(), err);
    }
    file.renamed();
    result.replaced = true;

    if (durability == Durability::Lasting) {
        // Without this the rename itself may not survive a power cut.
        const Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.get() < 0) {
            err = errno;
            return failed("opening directory " + folder.string(), err);
        }
        if (::fsync(dir.get()) != 0) {
            err = errno;
            return failed("syncing directory " + folder.string(), err);
        }
    }
    return result;
}

ReplaceResult replaceFile(const fs::path& target, std::string_view bytes, Durability durability,
                          Permissions permissions) {
    return replaceFile(
        target, [bytes](FileSink& sink) { return sink.write(bytes); }, durability, permissions);
}

bool isTemporaryName(std::string_view name, std::string_view targetName) {
    return name.size() == targetName.size() + kTemporaryMark.size() + kRandomChars &&
           name.starts_with(targetName) &&
           name.substr(targetName.size()).starts_with(kTemporaryMark);
}

}  // namespace gt
