// The progress decoder and the merge of two copies' records: any text gives either no record
// or a sound one, which encodes and decodes back unchanged; a merge stays sound, and a copy
// alone on the file writes exactly its own record.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/levels/progress.h"
#include "core/levels/progress_json.h"
#include "core/levels/progress_merge.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace gt;

void checkSound(const Progress& p) {
    FUZZ_CHECK(p.stats[0] == kStatusOpen);
    FUZZ_CHECK(p.stats[1] >= kStatusOpen);
    for (int level = 1; level <= kLevelCount; ++level) {
        FUZZ_CHECK(p.stats[level] >= kStatusLocked && p.stats[level] <= kStatusThreeHearts);
    }
    FUZZ_CHECK(p.hints >= 0);
    FUZZ_CHECK(heartsTotal(p) >= 0 && heartsTotal(p) <= 3 * kLevelCount);
}

std::optional<Progress> decodeChecked(std::string_view text) {
    const DecodedProgress decoded = decodeProgress(text);
    if (!decoded.progress) {
        FUZZ_CHECK(decoded.repairs.empty());
        return std::nullopt;
    }
    checkSound(*decoded.progress);
    for (const std::string& line : decoded.repairs) {
        FUZZ_CHECK(line.size() < 200);  // a value is shown cut short, however large
        FUZZ_CHECK(line.find('\n') == std::string::npos);
    }
    const DecodedProgress again = decodeProgress(encodeProgress(*decoded.progress));
    FUZZ_CHECK(again.progress == decoded.progress);
    FUZZ_CHECK(again.repairs.empty() && !again.dropsValues);
    return decoded.progress;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Up to three records, apart at NUL bytes: base, mine and theirs of a merge.
    const auto parts = fuzz::splitAtNul(input);
    std::optional<Progress> records[3];
    for (std::size_t i = 0; i < parts.size() && i < 3; ++i) records[i] = decodeChecked(parts[i]);
    const Progress base = records[0].value_or(firstRunProgress());
    const Progress mine = records[1].value_or(base);
    const Progress theirs = records[2].value_or(base);
    const Progress merged = mergeProgress(base, mine, theirs);
    checkSound(merged);
    FUZZ_CHECK(mergeProgress(base, mine, base) == mine);
    return 0;
}
