// levelcheck eval's line reader over any input, line by line as eval reads it: a board gives
// one result line, anything else a short message free of control bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "tools/levelcheck/eval_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace gt;
    using levelcheck::LineKind;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const bool orient = size % 2 == 0;
    GearBoard board;
    std::string out, error;
    for (;;) {
        const auto end = input.find('\n');
        const std::string_view line = input.substr(0, end);
        out.clear();
        error.clear();
        switch (levelcheck::evalLine(line, orient, board, out, error)) {
            case LineKind::Skipped:
                FUZZ_CHECK(out.empty() && error.empty());
                break;
            case LineKind::Evaluated:
                FUZZ_CHECK(out.starts_with("jammed=") && out.back() == '\n');
                FUZZ_CHECK(out.find('\n') == out.size() - 1);
                break;
            case LineKind::Malformed:
                FUZZ_CHECK(out.empty() && !error.empty());
                FUZZ_CHECK(error.size() < 200);
                FUZZ_CHECK(!fuzz::hasControlByte(error));
                break;
        }
        if (end == std::string_view::npos) return 0;
        input.remove_prefix(end + 1);
    }
}
