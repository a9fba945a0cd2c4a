/*
 * Backs the fuzz targets with a lazily made temporary folder and two byte-level text helpers that
 * keep no state.
 */
#include "fuzz/fuzz_check.h"

#include <stdlib.h>
#include <unistd.h>

#include <stdexcept>
#include <system_error>

namespace gt::fuzz {
namespace {

struct Scratch {
    std::filesystem::path path;
    Scratch() {
        std::error_code ec;
        const std::filesystem::path shm = "/dev/shm";
        const std::filesystem::path root =
            std::filesystem::is_directory(shm, ec) && ::access(shm.c_str(), W_OK) == 0
                ? shm
                : std::filesystem::temp_directory_path();
        // mkdtemp overwrites the X's in place, so the pattern must be a writable string.
        std::string pattern = (root / "geartrain-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~Scratch() {
        // The error code keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

const std::filesystem::path& scratchFolder() {
    static const Scratch scratch;
    return scratch.path;
}

std::vector<std::string_view> splitAtNul(std::string_view data) {
    std::vector<std::string_view> parts;
    // N NULs give N + 1 parts, views into data: "a\0b\0" yields "a", "b", "", and empty input one
    // empty part.
    for (;;) {
        const auto nul = data.find('\0');
        parts.push_back(data.substr(0, nul));
        if (nul == std::string_view::npos) return parts;
        data.remove_prefix(nul + 1);
    }
}

bool hasControlByte(std::string_view text) {
    for (const char c : text) {
        // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and
        // count as control bytes.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    }
    return false;
}

}  // namespace gt::fuzz
