// The page's own logic, on the desktop: its settings from the address and its pointers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/web/pointer_input.h"
#include "platform/web/query_settings.h"

namespace gt::web {
namespace {

TEST(QuerySettings, TheOriginIsTheDefaultProbeAndTheAddressGoesOverIt) {
    struct Case {
        const char* query;
        const char* origin;
        std::string monitored;
        std::size_t problems;
    };
    const std::vector<Case> cases = {
        {"", "http://127.0.0.1:8000", "http://127.0.0.1:8000/", 0},
        {"?monitoredUrl=https%3A%2F%2Fexample.org%2Fping", "http://a.example",
         "https://example.org/ping", 0},
        // The later good value wins; other parameters of the address are left alone.
        {"?utm_source=x&monitoredUrl=http://b.example/&monitoredUrl=http://c.example/",
         "https://a.example", "http://c.example/", 0},
        // A bad value keeps the one before it and is told.
        {"?monitoredUrl=ftp://x", "https://a.example", "https://a.example/", 1},
        {"?monitoredUrl=http%3", "https://a.example", "https://a.example/", 1},
        {"?monitoredUrl", "https://a.example", "https://a.example/", 1},
        {"?monitoredUrl=http://a%0a.example/", "https://a.example", "https://a.example/", 1},
        // A page opened from a file has no origin a probe can reach: the game's own default.
        {"", "null", Settings{}.monitoredUrl, 0},
    };
    for (const Case& c : cases) {
        const PageSettings s = settingsFromQuery(c.query, c.origin);
        EXPECT_EQ(s.settings.monitoredUrl, c.monitored) << c.query;
        EXPECT_EQ(s.problems.size(), c.problems) << c.query;
    }
}

TEST(QuerySettings, EveryKeyOfTheSettingsFileAndTheHouseAdvertsSwitch) {
    const PageSettings s = settingsFromQuery(
        "analyticsTrackingId=UA-1&bannerAdUnitId=b+1&interstitialAdUnitId=i%201&houseAds=1", "");
    EXPECT_EQ(s.settings.analyticsTrackingId, "UA-1");
    EXPECT_EQ(s.settings.bannerAdUnitId, "b 1");
    EXPECT_EQ(s.settings.interstitialAdUnitId, "i 1");
    EXPECT_TRUE(s.houseAds);
    EXPECT_FALSE(settingsFromQuery("houseAds=0", "").houseAds);
    EXPECT_FALSE(settingsFromQuery("", "").houseAds);
}

TEST(QuerySettings, PercentDecoding) {
    std::string out;
    EXPECT_TRUE(decodeQueryPart("a%2Fb+c%7e", out));
    EXPECT_EQ(out, "a/b c~");
    EXPECT_FALSE(decodeQueryPart("a%2", out));
    EXPECT_FALSE(decodeQueryPart("a%zz", out));
    EXPECT_FALSE(decodeQueryPart("%", out));
}

using Kind = PointerCommand::Kind;
using Source = PointerInput::Source;

// A phone of 390 x 844 CSS pixels at 3 device pixels each: the stage (640 x 1136) is 1170
// device pixels wide, 1.828 to a stage unit, with a bar of a device pixel above and below.
PointerInput phone() {
    PointerInput in;
    in.setView({1170, 2532}, 3);
    return in;
}

TEST(PointerInput, CssPixelsMapThroughTheLetterboxOfTheDevicePixels) {
    PointerInput in = phone();
    const auto down = in.down(Source::Finger, 7, 195, 422, 0);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].kind, Kind::Down);
    EXPECT_NEAR(down[0].at.x, 320, 1e-9);  // the middle of the screen is the stage's middle
    EXPECT_NEAR(down[0].at.y, 568, 1e-9);
    const auto corner = in.move(Source::Finger, 7, 0, 0);
    ASSERT_EQ(corner.size(), 1u);
    EXPECT_NEAR(corner[0].at.x, 0, 1e-9);
    EXPECT_LT(corner[0].at.y, 0);  // above the stage, on the bar
}

TEST(PointerInput, OnePointerAtATime) {
    PointerInput in = phone();
    ASSERT_EQ(in.down(Source::Finger, 1, 100, 100, 0).size(), 1u);
    EXPECT_TRUE(in.down(Source::Finger, 2, 200, 200, 0).empty());  // a second finger
    EXPECT_TRUE(in.down(Source::Mouse, 0, 200, 200, 0).empty());
    EXPECT_TRUE(in.move(Source::Finger, 2, 210, 210).empty());
    EXPECT_TRUE(in.move(Source::Mouse, 0, 210, 210).empty());
    EXPECT_TRUE(in.up(Source::Finger, 2, 210, 210, 10).empty());
    EXPECT_EQ(in.move(Source::Finger, 1, 120, 100).size(), 1u);
    const auto up = in.up(Source::Finger, 1, 120, 100, 20);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].kind, Kind::Up);
    EXPECT_FALSE(in.held());
    // A mouse points without a button down; a finger only moves while it touches.
    EXPECT_EQ(in.move(Source::Mouse, 0, 5, 5).size(), 1u);
    EXPECT_TRUE(in.move(Source::Finger, 1, 5, 5).empty());
}

TEST(PointerInput, AFlickIsASwipeAsWell) {
    PointerInput in = phone();
    in.down(Source::Finger, 1, 300, 400, 1000);
    const auto left = in.up(Source::Finger, 1, 150, 410, 1200);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[1].kind, Kind::Swipe);
    EXPECT_EQ(left[1].offsetX, -1);
    // Too slow, or too short, is no swipe.
    in.down(Source::Mouse, 0, 100, 400, 0);
    EXPECT_EQ(in.up(Source::Mouse, 0, 300, 400, 5000).size(), 1u);
    in.down(Source::Mouse, 0, 100, 400, 0);
    EXPECT_EQ(in.up(Source::Mouse, 0, 120, 400, 100).size(), 1u);
}

TEST(PointerInput, ACancelledPressEndsWhereThePointerWasLast) {
    PointerInput in = phone();
    EXPECT_TRUE(in.cancel().empty());
    in.down(Source::Finger, 4, 100, 100, 0);
    const auto moved = in.move(Source::Finger, 4, 150, 300);
    const auto cancelled = in.cancel();
    ASSERT_EQ(cancelled.size(), 1u);
    EXPECT_EQ(cancelled[0].kind, Kind::Up);
    EXPECT_EQ(cancelled[0].at.x, moved[0].at.x);
    EXPECT_EQ(cancelled[0].at.y, moved[0].at.y);
    EXPECT_FALSE(in.held());
    // And no swipe comes of a release after it.
    EXPECT_TRUE(in.up(Source::Finger, 4, 0, 300, 10).empty());
}

}  // namespace
}  // namespace gt::web
