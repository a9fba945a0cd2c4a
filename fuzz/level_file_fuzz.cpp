// The level-file reader over any input: a file loads, proven, and its level line loads again to
// the same level; or it is refused, each fault a short line that names the file and holds no
// control byte, however long or raw the file's fields.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/levels/level_file.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace gt;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const LevelFileLoad load = loadLevelFile("f.level", input);
    FUZZ_CHECK(load.file.has_value() == load.errors.empty());
    for (const std::string& error : load.errors) {
        FUZZ_CHECK(error.starts_with("f.level:"));
        FUZZ_CHECK(error.size() < 300);  // 40 bytes shown, each at most \xHH
        FUZZ_CHECK(!fuzz::hasControlByte(error));
    }
    if (!load.file) return 0;
    const LevelFile& file = *load.file;
    FUZZ_CHECK(file.number >= 1);
    const LevelFileLoad again = loadLevelFile("f.level", levelLineText(file.number, file.level));
    FUZZ_CHECK(again.file.has_value());
    FUZZ_CHECK(again.file->number == file.number);
    FUZZ_CHECK(again.file->level.cell == file.level.cell);
    FUZZ_CHECK(again.file->level.two == file.level.two);
    FUZZ_CHECK(again.file->level.orient == file.level.orient);
    return 0;
}
