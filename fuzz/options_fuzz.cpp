// The desktop program's command line over any words: it is either refused with a one-line
// reason or gives options the program can act on.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/levels/progress.h"
#include "fuzz/fuzz_check.h"
#include "platform/desktop/options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace gt::desktop;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The words of the command line, apart at NUL bytes as in argv.
    std::vector<std::string_view> args;
    if (!input.empty()) args = gt::fuzz::splitAtNul(input);
    const ParsedOptions parsed = parseOptions(args);
    if (!parsed.error.empty()) return 0;
    const Options& o = parsed.options;
    FUZZ_CHECK(o.levels.first >= 1 && o.levels.first <= o.levels.last &&
               o.levels.last <= gt::kLevelCount);
    FUZZ_CHECK(o.size.width >= 1 && o.size.height >= 1);
    FUZZ_CHECK((o.mode == Options::Mode::Screenshot) == !o.screenshot.empty() ||
               o.mode == Options::Mode::Help || o.mode == Options::Mode::Version);
    withOverrides(gt::Settings{}, o);
    return 0;
}
