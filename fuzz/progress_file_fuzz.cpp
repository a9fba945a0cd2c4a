// The desktop progress store over any file: opening it never loses what it held (a file that
// cannot be read, or whose repair drops values, is kept byte for byte beside the new one), and
// the first save after it writes exactly the record the game holds.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/levels/progress.h"
#include "core/levels/progress_json.h"
#include "fuzz/fuzz_check.h"
#include "platform/desktop/file_store.h"

namespace {

using namespace gt;
namespace fs = std::filesystem;

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const fs::path dir = fuzz::scratchFolder() / "data";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const fs::path file = dir / "zynhutei88.json";
    std::ofstream(file, std::ios::binary) << bytes;

    std::vector<std::string> log;
    const auto sink = [&](std::string_view line) {
        FUZZ_CHECK(line.find('\n') == std::string_view::npos);
        log.emplace_back(line);
    };
    desktop::FileStore store(dir, sink, [] { return std::time_t{1700000000}; });
    const std::optional<Progress> opened = store.open();
    const DecodedProgress decoded = decodeProgress(bytes);
    FUZZ_CHECK(opened == decoded.progress || (bytes.empty() && !opened));

    // The game wins the first level still open with three hearts and opens the next.
    Progress p = opened.value_or(firstRunProgress());
    for (int level = 1; level <= kLevelCount; ++level) {
        if (p.stats[level] == kStatusOpen) {
            p.stats[level] = kStatusThreeHearts;
            if (level < kLevelCount && p.stats[level + 1] == kStatusLocked) {
                p.stats[level + 1] = kStatusOpen;
            }
            break;
        }
    }
    FUZZ_CHECK(store.flush(p));
    FUZZ_CHECK(desktop::FileStore(dir, {}).open() == p);

    // Whatever was there and is not in the record now is kept, once, exactly as it was.
    const bool mustKeep = !bytes.empty() && (!decoded.progress || decoded.dropsValues);
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name == "zynhutei88.json") continue;
        FUZZ_CHECK(name.starts_with("zynhutei88.json.broken-"));
        FUZZ_CHECK(readBytes(entry.path()) == bytes);
        ++kept;
    }
    FUZZ_CHECK(kept == (mustKeep ? 1 : 0));
    return 0;
}
