// The house adverts under the real game: the interstitial's load, show and close and what the
// music does meanwhile, refused requests, input while an advert shows, the banner, and what
// they paint over the stage.
#include "platform/adverts/house_ads.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game/game_root.h"
#include "platform/cairo/cairo_painter.h"
#include "tests/support/fake_world.h"

namespace gt {
namespace {

using Strings = std::vector<std::string>;
using State = HouseAdverts::Interstitial;

// Compared as a whole line against the log, so it must match character for character, the missing
// space before the dash included.
const std::string kRefused =
    "[Geartrain] Can't load right now- did you wait for the old interstitial to finish?";

// Copies the fake world's services and swaps in the real adverts. The copy holds a plain pointer,
// so the adverts must outlive any game built on it.
Services withHouseAds(FakeWorld& world, HouseAdverts& ads) {
    Services s = world.services();
    s.adverts = &ads;
    return s;
}

// Runs the real game on a fake world with the real adverts. Two clocks move apart from each other:
// the stage's through g.stage.advanceMs and the adverts' through ads.advance, so a test decides
// exactly how far each has come.
class HouseAds : public ::testing::Test {
  protected:
    HouseAds() { g.startUp(); }

    // Input as the window passes it: the adverts first, the stage only what they leave.
    bool press(Point p) {
        const bool taken = ads.pointerDown(p.x, p.y);
        if (!taken) g.stage.pointerDown(p.x, p.y);
        return taken;
    }
    bool release(Point p) {
        // Asked afresh, whatever became of the press: the adverts themselves remember who owns the
        // gesture, and the stage gets the release only when they decline it.
        const bool taken = ads.pointerUp(p.x, p.y);
        if (!taken) g.stage.pointerUp(p.x, p.y);
        return taken;
    }
    bool tap(Point p) {
        // Both halves run before they are combined; joining the calls with && would skip the
        // release whenever the press went to the stage. True means the adverts took both, so false
        // also covers a gesture that was split.
        const bool down = press(p);
        const bool up = release(p);
        return down && up;
    }

    // The score screen of level 3 asks for an interstitial half a second after it comes up.
    void requestFromScoreScreen() {
        g.levelStart(3);
        g.jumpToLevels();
        g.stage.advanceMs(500);
        // A failed ASSERT leaves only this helper, not the test that called it; the caller runs on
        // with the failure recorded.
        ASSERT_EQ(ads.interstitial(), State::Loading);
    }
    void showInterstitial() {
        requestFromScoreScreen();
        ads.advance(HouseAdverts::kLoadMs);
        ASSERT_EQ(ads.interstitial(), State::Showing);
    }
    bool logged(const std::string& line) const {
        // Searches everything logged since the last clear for one exact line. Tests that care
        // about order or about extra lines clear the log and compare all of it instead.
        return std::ranges::find(world.logLines, line) != world.logLines.end();
    }
    bool musicPlaying() const { return !world.sound.playing.empty(); }
    // Counts every click since the world was made, so tests compare it with an earlier count
    // rather than with zero.
    int clicks() const { return static_cast<int>(world.only("effect clickSound_mc").size()); }

    FakeWorld world;
    HouseAdverts ads;
    // Must stay below world and ads: members are built in order of declaration, and this one is
    // given both. It is also destroyed first, while they still exist.
    GameRoot g{withHouseAds(world, ads)};
};

TEST_F(HouseAds, AnInterstitialLoadsShowsAndClosesAroundTheMusic) {
    EXPECT_TRUE(logged("[Geartrain] Adverts version Geartrain house adverts 1.0"));
    requestFromScoreScreen();
    EXPECT_TRUE(logged("[Geartrain] Waiting for interstitial to auto-show."));

    // One millisecond short of the load time must change nothing; the advance(1) further down
    // completes it, which pins the boundary exactly.
    ads.advance(HouseAdverts::kLoadMs - 1);
    EXPECT_EQ(ads.interstitial(), State::Loading);
    EXPECT_TRUE(musicPlaying());
    world.logLines.clear();
    ads.advance(1);
    EXPECT_EQ(ads.interstitial(), State::Showing);
    // Receipt is reported before presentation, both within the one frame that ends the load, and
    // nothing else is logged.
    EXPECT_EQ(world.logLines,
              (Strings{"[Geartrain] Received ad:true:640x1136", "[Geartrain] Screen Presented."}));
    EXPECT_FALSE(musicPlaying());

    const Point close = HouseAdverts::closeButton().centre();
    world.logLines.clear();
    EXPECT_TRUE(tap(close));
    EXPECT_EQ(ads.interstitial(), State::Idle);
    EXPECT_EQ(world.logLines, (Strings{"[Geartrain] Screen Dismissed."}));
    EXPECT_TRUE(musicPlaying());

    // Idle again, it takes the next request.
    g.showInterstitialAd();
    EXPECT_EQ(ads.interstitial(), State::Loading);
}

TEST_F(HouseAds, ARequestWhileOneLoadsOrShowsIsRefused) {
    // The first round meets a request still loading, the second one already on screen. Each builds
    // its own world, adverts and game, so no state carries over.
    for (const bool showing : {false, true}) {
        FakeWorld w;
        HouseAdverts a;
        GameRoot r(withHouseAds(w, a));
        r.startUp();
        r.showInterstitialAd();
        if (showing) a.advance(HouseAdverts::kLoadMs);
        const State before = a.interstitial();
        w.logLines.clear();
        r.showInterstitialAd();
        // The game logs its attempt before the adverts answer, so a refusal still leaves two
        // lines.
        EXPECT_EQ(w.logLines, (Strings{"[Geartrain] Loading interstitial..", kRefused})) << showing;
        EXPECT_EQ(a.interstitial(), before);
        // The refused request leaves the first one's course as it was.
        a.advance(HouseAdverts::kLoadMs);
        // Had the refusal cancelled the first request, the loading round would not reach Showing
        // here; in the other round, a further load time passing must not take the advert down.
        EXPECT_EQ(a.interstitial(), State::Showing);
    }
}

TEST_F(HouseAds, WhileItShowsTheStageGetsNoInput) {
    showInterstitial();
    // The advert was requested from the score screen, so this button lies live beneath it and a
    // leaked tap would be heard as a click.
    const Point restart = g.stage.bounds(g.clips.score.restartLevel_btn).centre();
    const int before = clicks();
    EXPECT_TRUE(tap(restart));
    EXPECT_TRUE(ads.pointerDown(restart.x, restart.y));
    EXPECT_TRUE(ads.pointerMove(restart.x + 40, restart.y));
    EXPECT_TRUE(ads.pointerUp(restart.x + 40, restart.y));
    EXPECT_TRUE(ads.capturesInput());
    EXPECT_EQ(clicks(), before) << "the score screen under the advert heard a tap";
    EXPECT_EQ(ads.interstitial(), State::Showing);

    // Only a press and a release both on the cross close it.
    const Point close = HouseAdverts::closeButton().centre();
    struct Case {
        Point down, up;
        bool closes;
    };
    // The closing case has to come last: each case expects the adverts to take its press, which
    // they would not do once the interstitial is gone.
    const Case cases[] = {
        {close, restart, false},
        {restart, close, false},
        {close, {close.x - 50, close.y + 50}, true},  // a finger slides a little within it
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(press(c.down));
        // The release that closes the advert is still taken by it, so the stage never receives a
        // release without its press.
        EXPECT_TRUE(release(c.up));
        EXPECT_EQ(ads.interstitial() == State::Idle, c.closes) << c.down.x << " " << c.up.x;
    }
    EXPECT_FALSE(ads.capturesInput());
    // Now the tap reaches the button: the adverts decline it, and the click count rises by exactly
    // one.
    EXPECT_FALSE(tap(restart));
    EXPECT_EQ(clicks(), before + 1) << "after it closed, the stage hears taps again";
}

TEST_F(HouseAds, TheCloseButtonIsFingerSizedInTheTopRight) {
    const Rect c = HouseAdverts::closeButton();
    // Sizes are in stage units, on a stage 640 wide and 1136 high, so a left edge of at least 320
    // keeps the button in the right half.
    EXPECT_GE(std::min(c.width, c.height), 88);
    EXPECT_GE(c.left, 320);
    EXPECT_LE(c.right(), 640);
    EXPECT_LE(c.bottom(), 200);
}

TEST_F(HouseAds, AGestureBegunInTheStageEndsThere) {
    const Point p{320, 500};
    // Ownership is settled at the press. The interstitial comes up halfway through this gesture,
    // yet the move and release are still declined, so the stage can finish what it began.
    EXPECT_FALSE(ads.pointerDown(p.x, p.y));
    g.showInterstitialAd();
    ads.advance(HouseAdverts::kLoadMs);
    ASSERT_EQ(ads.interstitial(), State::Showing);
    EXPECT_FALSE(ads.pointerMove(p.x, p.y + 10));
    EXPECT_FALSE(ads.pointerUp(p.x, p.y + 10));
    // The next gesture is the advert's.
    EXPECT_TRUE(ads.pointerDown(p.x, p.y));
    EXPECT_TRUE(ads.pointerUp(p.x, p.y));
}

TEST_F(HouseAds, BackClosesOnlyAShowingInterstitial) {
    EXPECT_FALSE(ads.close());
    g.showInterstitialAd();
    // close() answers whether it closed something: false when idle or loading, true only when
    // showing, and then the log and music follow as after a tap on the cross.
    EXPECT_FALSE(ads.close()) << "nothing shows while it loads";
    ads.advance(HouseAdverts::kLoadMs);
    EXPECT_TRUE(ads.close());
    EXPECT_EQ(ads.interstitial(), State::Idle);
    EXPECT_TRUE(logged("[Geartrain] Screen Dismissed."));
    EXPECT_TRUE(musicPlaying());
}

TEST_F(HouseAds, LoadedWithoutShowingWaitsForALaterRequest) {
    EXPECT_TRUE(ads.loadInterstitial("geartrain-interstitial", false));
    ads.advance(HouseAdverts::kLoadMs);
    EXPECT_EQ(ads.interstitial(), State::Loaded);
    EXPECT_TRUE(logged("[Geartrain] Received ad:true:640x1136"));
    // Ten more seconds neither show the advert nor make it expire.
    ads.advance(10'000);
    EXPECT_EQ(ads.interstitial(), State::Loaded);
    EXPECT_FALSE(logged("[Geartrain] Screen Presented."));
    EXPECT_FALSE(ads.capturesInput());
    // Asking again for what is already loaded succeeds without starting over: with no time passed
    // it is still Loaded, not Loading.
    EXPECT_TRUE(ads.loadInterstitial("geartrain-interstitial", false));
    ads.advance(0);
    EXPECT_EQ(ads.interstitial(), State::Loaded);

    world.logLines.clear();
    g.showInterstitialAd();
    EXPECT_EQ(ads.interstitial(), State::Showing) << "no second load";
    EXPECT_TRUE(musicPlaying()) << "the game hears of it on the next frame, not inside its call";
    // Advancing by zero lets no time pass but delivers the waiting events. Only then does the game
    // log the presentation and stop the music; no second receipt is logged, since nothing was
    // loaded again.
    ads.advance(0);
    EXPECT_EQ(world.logLines, (Strings{"[Geartrain] Loading interstitial..",
                                       "[Geartrain] Waiting for interstitial to auto-show.",
                                       "[Geartrain] Screen Presented."}));
    EXPECT_FALSE(musicPlaying());
}

TEST_F(HouseAds, TheBannerFollowsTheScoreScreens) {
    g.levelStart(1);
    g.jumpToLevels();
    EXPECT_TRUE(ads.bannerShown());
    EXPECT_FALSE(logged("[Geartrain] Received ad:false:640x100")) << "delivered on the next frame";
    ads.advance(16);
    EXPECT_TRUE(logged("[Geartrain] Received ad:false:640x100"));
    const Rect b = ads.bannerArea();
    EXPECT_EQ(b.bottom(), 1136);
    EXPECT_EQ(b.width, 640);

    // A tap on it is spent on it, and goes nowhere.
    EXPECT_TRUE(tap(b.centre()));
    // Probes the banner's edge: two units below its top is taken, two units above goes to the
    // stage.
    EXPECT_TRUE(tap({10, b.top + 2}));
    EXPECT_FALSE(tap({320, b.top - 2}));
    ads.advance(16);
    EXPECT_FALSE(logged("[Geartrain] Leave Application."));

    // Kept to compare after the next score screen, which must change the message and not merely
    // leave the banner up.
    const int message = ads.bannerMessage();
    g.levelStart(2);
    g.jumpToLevels();
    EXPECT_NE(ads.bannerMessage(), message) << "a refresh brings another message";

    g.levelStart(3);
    g.jumpToLevels();
    EXPECT_FALSE(ads.bannerShown());
    // Level 3's score screen has no banner, so the place it held, saved in b, must let presses
    // through.
    EXPECT_FALSE(ads.pointerDown(b.centre().x, b.centre().y));
    EXPECT_FALSE(ads.pointerUp(b.centre().x, b.centre().y));
}

TEST(HouseAdsService, ABannerBeforeInitialisingFails) {
    HouseAdverts ads;
    Strings heard;
    AdvertEvents e;
    e.failedToReceive = [&](std::string_view why) {
        // The text arrives as a view, so it is copied into a string that can be kept after the
        // callback returns.
        heard.push_back("failed " + std::string(why));
    };
    e.received = [&](bool interstitial, int w, int h) {
        // to_string turns the flag into 0 or 1, so "received 0 640x100" is a banner and a 1 would
        // be an interstitial.
        heard.push_back("received " + std::to_string(interstitial) + " " + std::to_string(w) + "x" +
                        std::to_string(h));
    };
    ads.setEvents(e);
    ads.showSmartBanner(HAlign::Left, VAlign::Bottom);
    // Refreshing a banner that never came up adds no second failure; the list below holds exactly
    // one.
    ads.refreshBanner();
    ads.advance(16);
    EXPECT_EQ(heard, (Strings{"failed the banner is not initialised"}));
    EXPECT_FALSE(ads.bannerShown());

    heard.clear();
    ads.initialise("geartrain-banner");
    // The failure is not final: the same object, with the same callbacks, shows its banner once
    // initialised.
    ads.showSmartBanner(HAlign::Left, VAlign::Top);
    ads.showSmartBanner(HAlign::Left, VAlign::Top);
    ads.advance(16);
    EXPECT_EQ(heard, (Strings{"received 0 640x100"})) << "shown once, received once";
    EXPECT_EQ(ads.bannerArea().top, 0);
}

// --- what it paints ------------------------------------------------------------------------

// A colour no picture of the adverts uses, to tell painted pixels from untouched ones.
constexpr std::uint32_t kUntouched = 0xFFFF00FF;

// Draws the adverts without a game onto a small image, first filled with a marker colour, so that
// counting the marker's survivors tells where they painted.
class HouseAdsDrawing : public ::testing::Test {
  protected:
    static constexpr int kW = 320, kH = 568;  // half scale
    static constexpr double kScale = 0.5;

    HouseAdsDrawing() {
        requireGameFont();
        ads.initialise("geartrain-banner");
    }
    ~HouseAdsDrawing() override { cairo_surface_destroy(surface); }

    void paint() {
        auto* px = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
        // The stride comes in bytes and is divided by 4 to step a pointer to 32-bit pixels. Rows
        // may be padded beyond kW, hence the fill row by row.
        const int stride = cairo_image_surface_get_stride(surface) / 4;
        cairo_surface_flush(surface);
        for (int y = 0; y < kH; ++y) std::fill_n(px + y * stride, kW, kUntouched);
        // Cairo must be told that the pixels were written behind its back before it draws on them
        // again.
        cairo_surface_mark_dirty(surface);
        cairo_t* cr = cairo_create(surface);
        // The adverts draw in stage units; halving here maps 640x1136 onto the 320x568 image.
        cairo_scale(cr, kScale, kScale);
        CairoPainter painter(cr);
        ads.draw(painter);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    std::uint32_t at(int x, int y) const {
        std::uint32_t v;
        // An ARGB32 pixel is one native 32-bit value with alpha in the top byte, so copying four
        // bytes gives a number directly comparable with kUntouched.
        std::memcpy(&v,
                    cairo_image_surface_get_data(surface) +
                        y * cairo_image_surface_get_stride(surface) + 4 * x,
                    4);
        return v;
    }
    // The pixels of a stage rectangle, whole pixels inside it only.
    std::vector<std::uint32_t> pixels(const Rect& r) const {
        std::vector<std::uint32_t> out;
        // Trims the border, where an edge may cover a pixel only partly. The full stage gives x
        // from 1 to 318 and y from 1 to 566, that is 318 * 566 = 179988 pixels.
        for (int y = static_cast<int>(r.top * kScale) + 1;
             y < static_cast<int>(r.bottom() * kScale) - 1; ++y)
            for (int x = static_cast<int>(r.left * kScale) + 1;
                 x < static_cast<int>(r.right() * kScale) - 1; ++x)
                out.push_back(at(x, y));
        return out;
    }
    // Zero means the rectangle is painted all over; a count equal to pixels(r).size() means
    // nothing touched it. Tests use both ends.
    long untouched(const Rect& r) const { return std::ranges::count(pixels(r), kUntouched); }

    HouseAdverts ads;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
    const Rect stage{0, 0, 640, 1136};
};

TEST_F(HouseAdsDrawing, NothingWhenNothingShows) {
    paint();
    EXPECT_EQ(untouched(stage), static_cast<long>(pixels(stage).size()));
    ads.loadInterstitial("i", false);
    ads.advance(HouseAdverts::kLoadMs);
    ASSERT_EQ(ads.interstitial(), State::Loaded);
    paint();
    EXPECT_EQ(untouched(stage), static_cast<long>(pixels(stage).size())) << "loaded, not shown";
}

TEST_F(HouseAdsDrawing, TheBannerPaintsItsStripOnly) {
    ads.showSmartBanner(HAlign::Left, VAlign::Bottom);
    // No advance() comes first: the banner is drawn as soon as it is shown, though its receipt is
    // reported only on the next frame.
    paint();
    const Rect b = ads.bannerArea();
    const Rect above{0, 0, 640, b.top};
    EXPECT_EQ(untouched(b), 0);
    EXPECT_EQ(untouched(above), static_cast<long>(pixels(above).size()));

    const std::vector<std::uint32_t> first = pixels(b);
    ads.refreshBanner();
    paint();
    EXPECT_NE(pixels(b), first) << "another message looks different";

    ads.destroyBanner();
    paint();
    EXPECT_EQ(untouched(stage), static_cast<long>(pixels(stage).size()));
}

TEST_F(HouseAdsDrawing, TheInterstitialCoversTheStageWithItsCloseButtonWhereItCloses) {
    ads.showSmartBanner(HAlign::Left, VAlign::Bottom);
    ads.loadInterstitial("i", true);
    ads.advance(HouseAdverts::kLoadMs);
    paint();
    EXPECT_EQ(untouched(stage), 0);
    // Taken with the banner still up beneath the interstitial, then compared with the same strip
    // once the banner is destroyed. This relies on bannerArea() giving the same rectangle
    // afterwards.
    const std::vector<std::uint32_t> over = pixels(ads.bannerArea());
    ads.destroyBanner();
    paint();
    EXPECT_EQ(pixels(ads.bannerArea()), over) << "the banner does not show through";

    // The cross is light on a dark disc, centred in the area that closes it.
    const Point c = HouseAdverts::closeButton().centre();
    // Takes stage units and adds up red, green and blue, from 0 to 765. Above 600 is an average of
    // over 200 a channel, below 200 an average under 67.
    auto brightness = [&](double x, double y) {
        const std::uint32_t v = at(static_cast<int>(x * kScale), static_cast<int>(y * kScale));
        return static_cast<int>((v >> 16 & 0xFF) + (v >> 8 & 0xFF) + (v & 0xFF));
    };
    EXPECT_GT(brightness(c.x, c.y), 600);
    // Thirty units right of the centre and thirty above it fall between the arms of the cross, on
    // the disc itself.
    EXPECT_LT(brightness(c.x + 30, c.y), 200);
    EXPECT_LT(brightness(c.x, c.y - 30), 200);

    ads.close();
    paint();
    // The banner was destroyed earlier, so with the interstitial closed nothing is left to paint.
    EXPECT_EQ(untouched(stage), static_cast<long>(pixels(stage).size()));
}

}  // namespace
}  // namespace gt
