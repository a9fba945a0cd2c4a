// The page's own logic, on the desktop: its settings from the address and its keys.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/web/page_keys.h"
#include "platform/web/query_settings.h"

namespace gt::web {
namespace {

TEST(QuerySettings, NothingIsMonitoredUnlessTheAddressNamesAPage) {
    struct Case {
        const char* query;
        std::string monitored;
        std::size_t problems;
    };
    const std::vector<Case> cases = {
        // The page's own origin is not probed either: the game plays offline.
        {"", "", 0},
        {"?utm_source=x", "", 0},
        {"?monitoredUrl=https%3A%2F%2Fexample.org%2Fping", "https://example.org/ping", 0},
        // The later good value wins; other parameters of the address are left alone.
        {"?utm_source=x&monitoredUrl=http://b.example/&monitoredUrl=http://c.example/",
         "http://c.example/", 0},
        // A later empty value turns the monitoring off again.
        {"?monitoredUrl=http://b.example/&monitoredUrl=", "", 0},
        // A bad value keeps the one before it and is told.
        {"?monitoredUrl=http://b.example/&monitoredUrl=ftp://x", "http://b.example/", 1},
        {"?monitoredUrl=http%3", "", 1},
        {"?monitoredUrl", "", 1},
        {"?monitoredUrl=http://a%0a.example/", "", 1},
    };
    for (const Case& c : cases) {
        const PageSettings s = settingsFromQuery(c.query);
        EXPECT_EQ(s.settings.monitoredUrl, c.monitored) << c.query;
        EXPECT_EQ(s.problems.size(), c.problems) << c.query;
    }
}

TEST(QuerySettings, EveryKeyOfTheSettingsFileAndTheHouseAdvertsSwitch) {
    const PageSettings s = settingsFromQuery(
        "analyticsTrackingId=UA-1&bannerAdUnitId=b+1&interstitialAdUnitId=i%201&houseAds=1");
    EXPECT_EQ(s.settings.analyticsTrackingId, "UA-1");
    EXPECT_EQ(s.settings.bannerAdUnitId, "b 1");
    EXPECT_EQ(s.settings.interstitialAdUnitId, "i 1");
    EXPECT_TRUE(s.houseAds);
    EXPECT_FALSE(settingsFromQuery("houseAds=0").houseAds);
    EXPECT_FALSE(settingsFromQuery("").houseAds);
}

TEST(QuerySettings, PercentDecoding) {
    std::string out;
    EXPECT_TRUE(decodeQueryPart("a%2Fb+c%7e", out));
    EXPECT_EQ(out, "a/b c~");
    EXPECT_FALSE(decodeQueryPart("a%2", out));
    EXPECT_FALSE(decodeQueryPart("a%zz", out));
    EXPECT_FALSE(decodeQueryPart("%", out));
}

TEST(PageKeys, TheKeysOfPlayByTheBrowsersNames) {
    struct Case {
        KeyPress press;
        std::optional<Key> key;
    };
    const Case cases[] = {
        {{"Tab"}, Key::Next},
        {{"Tab", true}, Key::Previous},
        {{"Tab", false, false, true}, Key::Next},  // a held Tab steps on
        {{"ArrowUp"}, Key::Up},
        {{"ArrowDown"}, Key::Down},
        {{"ArrowLeft"}, Key::Left},
        {{"ArrowRight", false, false, true}, Key::Right},
        {{"Enter"}, Key::Press},
        {{" "}, Key::Press},
        {{"Enter", false, false, true}, std::nullopt},  // held: not dropped at once
        {{"Escape"}, Key::Escape},
        {{"Escape", false, false, true}, std::nullopt},
        {{"PageUp"}, Key::PageUp},
        {{"PageDown"}, Key::PageDown},
        {{"Tab", false, true}, std::nullopt},  // Ctrl+Tab is the browser's
        {{"Enter", false, true}, std::nullopt},
        {{"a"}, std::nullopt},
        {{"Spacebar"}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keyOfPlay(c.press), c.key)
            << "'" << c.press.key << "' shift " << c.press.shift << " shortcut " << c.press.shortcut
            << " repeat " << c.press.repeat;
    }
}

}  // namespace
}  // namespace gt::web
