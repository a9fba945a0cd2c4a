// The share-code reader over any input: a code that reads stands for a board whose own code
// reads back to it; anything else is refused with one short sentence free of control bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/levels/share_code.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace gt;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const DecodedCode decoded = decodeShareCode(input);
    if (!decoded.ok()) {
        FUZZ_CHECK(!decoded.message.empty());
        FUZZ_CHECK(decoded.message.size() < 120);
        FUZZ_CHECK(!fuzz::hasControlByte(decoded.message));
        return 0;
    }
    FUZZ_CHECK(decoded.message.empty());
    const std::string code = encodeShareCode(decoded.level);
    FUZZ_CHECK(code.size() == static_cast<std::size_t>(kShareCodeLength));
    const DecodedCode again = decodeShareCode(code);
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(again.level.cell == decoded.level.cell);
    FUZZ_CHECK(again.level.orient == decoded.level.orient);
    // A code that reads is a board a level can have: the proof takes it without a fault of
    // its own, whatever it then says of the level.
    const OpenedCode opened = openShareCode(input);
    FUZZ_CHECK(opened.proof.has_value());
    FUZZ_CHECK(opened.ok() == opened.message().empty());
    return 0;
}
