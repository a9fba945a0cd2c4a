#pragma once
// What the game asks of the world outside it: analytics, adverts, a connectivity monitor, sound
// and the device. Each platform fills these in; tests fake them. The game calls them only on its
// own thread and every call returns at once.

#include <functional>
#include <string>
#include <string_view>

#include "core/levels/daily.h"
#include "services/progress_store.h"

namespace gt {

struct Settings {
    std::string analyticsTrackingId = "UA-00000000-1";
    std::string bannerAdUnitId = "geartrain-banner";
    std::string interstitialAdUnitId = "geartrain-interstitial";
    // Empty: a puzzle for one plays offline, so nothing is probed and the overlay never shows
    // unless a publisher names an address.
    std::string monitoredUrl;
};

class Analytics {
  public:
    virtual ~Analytics() = default;
    virtual bool isSupported() = 0;
    virtual void createTracker(std::string_view trackingId) = 0;
    virtual void trackScreenView(std::string_view screenName) = 0;
    virtual std::string version() = 0;
};

enum class HAlign { Left, Centre, Right };
enum class VAlign { Top, Centre, Bottom };

// The advertising service's nine kinds of event.
struct AdvertEvents {
    std::function<void(std::string_view reason)> failedToReceive;
    std::function<void(bool interstitial, int width, int height)> received;
    std::function<void()> screenPresented;
    std::function<void()> screenDismissed;
    std::function<void()> leaveApplication;
    std::function<void()> rewardedVideoClosed;
    std::function<void()> rewardedVideoOpened;
    std::function<void()> rewardedVideoStarted;
    std::function<void(double amount, std::string_view type)> rewardedVideoRewarded;
};

class Adverts {
  public:
    virtual ~Adverts() = default;
    virtual bool isSupported() = 0;
    virtual void initialise(std::string_view bannerAdUnitId) = 0;
    virtual std::string version() = 0;
    virtual void setEvents(AdvertEvents events) = 0;
    virtual void showSmartBanner(HAlign h, VAlign v) = 0;
    virtual void refreshBanner() = 0;
    virtual void destroyBanner() = 0;
    // False when the request is refused, as while an earlier interstitial loads or shows.
    virtual bool loadInterstitial(std::string_view adUnitId, bool showWhenLoaded) = 0;
};

class UrlMonitor {
  public:
    virtual ~UrlMonitor() = default;
    // Probes the address from now on and reports soon after the start and at every change.
    virtual void start(std::string_view url, std::function<void()> onStatus) = 0;
    virtual bool available() const = 0;
    // The player asked to check again: probes at once, and the answer comes as a status report
    // even when nothing changed, so the game knows the check is over.
    virtual void retry() = 0;
};

using Channel = int;

class Sound {
  public:
    virtual ~Sound() = default;
    // Plays a library sound from its start into a new channel.
    virtual Channel play(std::string_view librarySound) = 0;
    virtual void stop(Channel channel) = 0;
    // What runs when the channel's sound ends; an empty function unregisters it.
    virtual void onComplete(Channel channel, std::function<void()> handler) = 0;
    virtual void setGlobalVolume(double volume) = 0;
    // One of the six short effects, by its clip's name: "clickSound_mc" ...
    virtual void playEffect(std::string_view effect) = 0;
};

class Device {
  public:
    virtual ~Device() = default;
    virtual std::string processorArchitecture() = 0;  // "ARM" on phones
    virtual void keepAwake(bool awake) = 0;           // the idle mode: false lets it sleep
    virtual void setRenderQuality(std::string_view quality) = 0;
};

// Everything outside, as the game receives it. A null service is one that is not there: the
// game treats it as unsupported.
struct Services {
    Analytics* analytics = nullptr;
    Adverts* adverts = nullptr;
    UrlMonitor* monitor = nullptr;
    Sound* sound = nullptr;
    Device* device = nullptr;
    ProgressStore* store = nullptr;
    LogSink log;
    Settings settings;
    // The player's calendar day, for the daily puzzle; the system's local date when unset.
    std::function<CalendarDate()> today;
    // Puts text where the player can paste it; unset where the platform has no clipboard.
    std::function<void(std::string_view)> copyText;
};

// A text a service hands us, made safe to log on one line: control characters are escaped.
std::string escapeForLog(std::string_view text);

}  // namespace gt
