#pragma once
// Adverts for Geartrain itself, for a desktop that has no advert network: a banner strip and a
// full-stage interstitial in the game's own art, so that every advert path of the game can be
// seen and played. It lives on the game's thread and clock: the window hands it input before
// the stage, advances it every frame and draws it over the stage. Events are delivered from
// advance() and, for the closing of an interstitial, from pointerUp(); never from inside a call
// the game makes, so the game is not re-entered.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "art/painter.h"
#include "core/runtime/geometry.h"
#include "platform/common/overlay.h"
#include "services/services.h"

namespace gt {

class HouseAdverts final : public Adverts, public Overlay {
  public:
    static constexpr double kLoadMs = 500;  // the pretended download of an interstitial
    static constexpr double kBannerWidth = 640, kBannerHeight = 100;
    static constexpr int kBannerMessages = 4;

    enum class Interstitial { Idle, Loading, Loaded, Showing };

    bool isSupported() override { return true; }
    void initialise(std::string_view bannerAdUnitId) override;
    std::string version() override;
    void setEvents(AdvertEvents events) override;
    void showSmartBanner(HAlign h, VAlign v) override;
    void refreshBanner() override;
    void destroyBanner() override;
    bool loadInterstitial(std::string_view adUnitId, bool showWhenLoaded) override;

    // Runs the clock on by `ms` and delivers what came due.
    void advance(double ms) override;
    // The gears of a shown advert turn; a loading one waits out its download.
    double nextChangeMs() const override;

    // Stage coordinates. True when the adverts take the input and the stage must not see it.
    // A gesture belongs to whoever took its press: one the stage took before an interstitial
    // appeared ends in the stage, so no press is left hanging there.
    bool pointerDown(double x, double y) override;
    bool pointerMove(double x, double y) override;
    bool pointerUp(double x, double y) override;
    // While an interstitial shows, nothing reaches the stage (swipes and keys included).
    bool capturesInput() const override { return interstitial_ == Interstitial::Showing; }
    // The banner or an interstitial is up.
    bool shows() const override { return bannerShown_ || capturesInput(); }
    // The Back key's way out of an interstitial; false when none shows.
    bool close() override;

    // In stage units, over the stage; nothing when nothing shows.
    void draw(art::Painter& p) const override;

    bool bannerShown() const { return bannerShown_; }
    int bannerMessage() const { return message_; }
    Interstitial interstitial() const { return interstitial_; }
    Rect bannerArea() const;
    // Where a release closes the interstitial.
    static Rect closeButton();

  private:
    void post(std::function<void()> event);
    void present();
    void drawBanner(art::Painter& p) const;
    void drawInterstitial(art::Painter& p) const;

    enum class Owner { None, Stage, Banner, Interstitial };

    AdvertEvents events_;
    std::vector<std::function<void()>> pending_;
    bool initialised_ = false;
    bool bannerShown_ = false;
    VAlign bannerAlign_ = VAlign::Bottom;
    int message_ = 0;
    Interstitial interstitial_ = Interstitial::Idle;
    bool showWhenLoaded_ = false;
    double loadLeftMs_ = 0;
    Owner press_ = Owner::None;
    bool pressOnClose_ = false;
    double clockMs_ = 0;  // turns the gears of the pictures
};

}  // namespace gt
