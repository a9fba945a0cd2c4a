// The settings loader over any file: every value it takes is one --set would take too, every
// message is one line free of control bytes, and it never reads past its limit.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/common/setting_rules.h"
#include "platform/common/settings_file.h"

namespace {

using namespace gt;

void checkTaken(const std::string& value, const std::string& byDefault, std::string_view key) {
    if (value == byDefault) return;
    Settings fresh;
    std::string why;
    FUZZ_CHECK(applySetting(fresh, key, value, why));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = fuzz::scratchFolder() / "settings.conf";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::size_t messages = 0;
    const Settings s = loadSettings(file, [&](std::string_view line) {
        FUZZ_CHECK(!fuzz::hasControlByte(line));
        ++messages;
    });
    const Settings d;
    checkTaken(s.analyticsTrackingId, d.analyticsTrackingId, "analyticsTrackingId");
    checkTaken(s.bannerAdUnitId, d.bannerAdUnitId, "bannerAdUnitId");
    checkTaken(s.interstitialAdUnitId, d.interstitialAdUnitId, "interstitialAdUnitId");
    checkTaken(s.monitoredUrl, d.monitoredUrl, "monitoredUrl");
    // At most one message a line, and one for a file cut short.
    FUZZ_CHECK(messages <= 2 + static_cast<std::size_t>(
                                   std::count(data, data + size, static_cast<std::uint8_t>('\n'))));
    return 0;
}
