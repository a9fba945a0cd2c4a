// The calls on the advertising and analytics services, their set-up, and their events.
#include <string>

#include "content/timeline.h"
#include "game/game_root.h"

namespace gt {

// The hook is optional: when it is empty the text is dropped. The prefix goes on here, so callers
// pass the bare message.
void GameRoot::log(std::string_view text) {
    if (services_.log) services_.log("[Geartrain] " + std::string(text));
}

// Sets up the two services independently: without analytics the adverts still get their turn, and
// the early return below skips nothing but adverts. The later calls test the two ready flags
// instead of the pointers, so each flag goes up only after its service is set up.
void GameRoot::setUpServices() {
    Analytics* analytics = services_.analytics;
    if (!analytics || !analytics->isSupported()) {
        log("Analytics is not supported on this platform.");
    } else {
        log("Setting up analytics.");
        analytics->createTracker(services_.settings.analyticsTrackingId);
        // Called on the service itself, since GameRoot::trackScreenView would return at once until
        // analyticsReady_ is set below.
        analytics->trackScreenView("home screen");
        log("Analytics version " + escapeForLog(analytics->version()));
        analyticsReady_ = true;
    }

    Adverts* adverts = services_.adverts;
    if (!adverts || !adverts->isSupported()) {
        log("Adverts are not supported on this platform.");
        return;
    }
    log("Setting up adverts.");
    adverts->initialise(services_.settings.bannerAdUnitId);
    log("Adverts version " + escapeForLog(adverts->version()));
    // The handlers capture a bare `this`, so the GameRoot must outlive the service's use of them.
    AdvertEvents e;
    e.failedToReceive = [this](std::string_view reason) {
        log("ERROR receiving ad, reason: '" + escapeForLog(reason) + "'");
    };
    e.received = [this](bool interstitial, int width, int height) {
        log("Received ad:" + std::string(interstitial ? "true" : "false") + ":" +
            std::to_string(width) + "x" + std::to_string(height));
    };
    e.screenPresented = [this] {
        onScreenPresented();
        log("Screen Presented.");
    };
    e.screenDismissed = [this] {
        onScreenDismissed();
        log("Screen Dismissed.");
    };
    e.leaveApplication = [this] { log("Leave Application."); };
    e.rewardedVideoClosed = [this] { log("Rewarded video closed."); };
    e.rewardedVideoOpened = [this] { log("Rewarded video opened."); };
    e.rewardedVideoStarted = [this] { log("Rewarded video started."); };
    e.rewardedVideoRewarded = [this](double amount, std::string_view type) {
        char buf[32];
        // "%g" drops trailing zeros, so 10.0 is logged as 10 and 0.5 as 0.5.
        std::snprintf(buf, sizeof buf, "%g", amount);
        log("Reward amount " + std::string(buf) + " won for type " + escapeForLog(type));
    };
    adverts->setEvents(std::move(e));
    advertsReady_ = true;
}

// Without a service that was set up, each of these returns at once and changes nothing.
void GameRoot::trackScreenView(std::string_view screenName) {
    if (!analyticsReady_) return;
    services_.analytics->trackScreenView(screenName);
    log("Tracked screen view: " + std::string(screenName));
}

void GameRoot::refreshAd() {
    if (!advertsReady_) return;
    log("Refreshing banner ad.UNCOMMENT IF YOU WANNA USE!");
    services_.adverts->refreshBanner();
}

void GameRoot::showSmartBanner() {
    if (!advertsReady_) return;
    log("->display smart banner.");
    services_.adverts->showSmartBanner(HAlign::Left, VAlign::Bottom);
    log("Requested show smart banner.");
}

void GameRoot::destroyAd() {
    if (!advertsReady_) return;
    log("Destroying ad.");
    services_.adverts->destroyBanner();
    log("->ad destroyed");
}

void GameRoot::showInterstitialAd() {
    if (!advertsReady_) return;
    log("Loading interstitial..");
    // Passing true lets the advert show itself once loaded. HouseAdverts refuses with false while
    // an interstitial is loading or showing.
    if (!services_.adverts->loadInterstitial(services_.settings.interstitialAdUnitId, true)) {
        log("Can't load right now- did you wait for the old interstitial to finish?");
        return;
    }
    log("Waiting for interstitial to auto-show.");
}

// Puts the offline overlay at x 0 when the connection is lost and parks it when it is back. It is
// raised each time, so panels brought forward since do not cover it. startUp hands this callback
// to the monitor itself, hence no null test.
void GameRoot::onUrlMonitorStatusEvent() {
    const ClipId overlay = clips.noInternet.clip;
    if (!services_.monitor->available()) {
        stage.bringToFront(overlay);
        stage.setX(overlay, 0);
    } else {
        stage.setX(overlay, timeline::kOverlayParkedX);
    }
    // A status change that no click asked for moves the overlay but leaves the checking state
    // alone.
    if (!checking_) return;
    checkAnswered_ = true;
    // Back online, the overlay goes at once; still offline, the "Checking" stays a moment so
    // that a quick answer does not look like a button that did nothing.
    if (checkHeld_ || services_.monitor->available()) endChecking();
}

// Starts a check, unless there is no monitor, one is already running or the overlay is away from x
// 0. While still offline, the check ends when both the answer and the minimum time have come,
// whichever is later.
void GameRoot::retryConnectionClicked() {
    const ClipId overlay = clips.noInternet.clip;
    if (!services_.monitor || checking_ || stage.x(overlay) != 0) return;
    clickSound();
    checking_ = true;
    checkAnswered_ = false;
    checkHeld_ = false;
    // If check 1 ends early and check 2 starts, timer 1 still fires; it finds 1 against 2 and
    // stops. Without the number it would cut short the hold of check 2.
    const int round = ++checkRound_;
    stage.gotoAndStop(overlay, timeline::kOverlayChecking);
    stage.after(kCheckingMinMs, [this, round] {
        if (round != checkRound_) return;  // a check that ended early; another may run now
        checkHeld_ = true;
        if (checkAnswered_) endChecking();
    });
    // Comes last, so that an answer given from inside the call already finds checking_ set and is
    // not ignored.
    services_.monitor->retry();
}

// Resets the panel's frame but not its place: if still offline, the overlay stays up and can be
// clicked again.
void GameRoot::endChecking() {
    checking_ = false;
    stage.gotoAndStop(clips.noInternet.clip, 1);
}

}  // namespace gt
