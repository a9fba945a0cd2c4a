#pragma once
// What the fuzz targets share: a check that stops the run on a broken promise, and a scratch
// folder of the process's own for the targets that need real files.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace gt::fuzz {

// Unlike assert, kept in every build: a broken promise is what the fuzzer is looking for.
#define FUZZ_CHECK(condition)                                                                    \
    do {                                                                                         \
        if (!(condition)) {                                                                      \
            std::fprintf(stderr, "%s:%d: broken promise: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                        \
        }                                                                                        \
    } while (0)

// A folder made once per process, in memory where the system has /dev/shm, removed at exit.
const std::filesystem::path& scratchFolder();

// The parts of `data` between NUL bytes.
std::vector<std::string_view> splitAtNul(std::string_view data);

// Whether `text` holds a byte below 0x20 or DEL: what must never reach a terminal raw.
bool hasControlByte(std::string_view text);

}  // namespace gt::fuzz
