/*
 * Stands in for the services the game talks to, keeping a text record of what the game asks. Each
 * fake holds a reference to the world that owns it and appends to that world's shared list.
 * services() hands the game pointers to these same fakes. Control flows the other way through
 * handlers the game registers, which the fakes keep so that a test can fire them by hand. Because
 * of those references and pointers, the world has to stay at one address and outlive whatever uses
 * its services.
 */
#pragma once
// Recording fakes of everything outside the game. Every call lands in one list, in order, so a
// test can check what the game asked of the world and when.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "services/memory_store.h"
#include "services/services.h"

namespace gt {

struct FakeWorld {
    // An entry is the call's name, then a space and its argument if one is recorded; adsAndViews()
    // and only() match on this text.
    std::vector<std::string> calls;  // "refreshBanner", "trackScreenView Level 001", ...
    // Kept apart from calls, so the order of a log line relative to a service call is not
    // recorded.
    std::vector<std::string> logLines;
    MemoryStore store;

    struct FakeAnalytics : Analytics {
        FakeWorld& w;
        bool supported = true;
        explicit FakeAnalytics(FakeWorld& world) : w(world) {}
        bool isSupported() override { return supported; }
        void createTracker(std::string_view id) override {
            w.calls.push_back("createTracker " + std::string(id));
        }
        void trackScreenView(std::string_view name) override {
            w.calls.push_back("trackScreenView " + std::string(name));
        }
        std::string version() override { return "analytics 1.0"; }
    } analytics{*this};

    struct FakeAdverts : Adverts {
        FakeWorld& w;
        bool supported = true;
        bool refuse = false;  // refuse every interstitial request
        AdvertEvents events;
        explicit FakeAdverts(FakeWorld& world) : w(world) {}
        bool isSupported() override { return supported; }
        void initialise(std::string_view id) override {
            w.calls.push_back("initialise " + std::string(id));
        }
        std::string version() override { return "adverts 2.0"; }
        // Leaves no entry in calls; the handlers are kept for a test to fire.
        void setEvents(AdvertEvents e) override { events = std::move(e); }
        void showSmartBanner(HAlign, VAlign) override { w.calls.emplace_back("showSmartBanner"); }
        void refreshBanner() override { w.calls.emplace_back("refreshBanner"); }
        void destroyBanner() override { w.calls.emplace_back("destroyBanner"); }
        bool loadInterstitial(std::string_view, bool) override {
            w.calls.emplace_back("loadInterstitial");
            // The request is already recorded by now, so a refused one still shows in calls.
            return !refuse;
        }
    } adverts{*this};

    struct FakeMonitor : UrlMonitor {
        FakeWorld& w;
        std::function<void()> report;
        bool up = true;
        explicit FakeMonitor(FakeWorld& world) : w(world) {}
        void start(std::string_view url, std::function<void()> onStatus) override {
            w.calls.push_back("monitor " + std::string(url));
            report = std::move(onStatus);
        }
        bool available() const override { return up; }
        // The answer is the test's to send.
        void retry() override { w.calls.emplace_back("monitor retry"); }
        // Needs an earlier start() with a handler: calling an empty std::function throws
        // std::bad_function_call.
        void send(bool reachable) {
            // Set before the report, so a handler that asks available() gets the new answer.
            up = reachable;
            report();
        }
    } monitor{*this};

    struct FakeSound : Sound {
        FakeWorld& w;
        // Channels count up from 1 and are not reused: after play, stop(1), play, the second sound
        // is on channel 2.
        int nextChannel = 1;
        std::map<Channel, std::function<void()>> completion;
        std::vector<Channel> playing;
        double volume = 1;
        explicit FakeSound(FakeWorld& world) : w(world) {}
        Channel play(std::string_view name) override {
            w.calls.push_back("play " + std::string(name));
            playing.push_back(nextChannel);
            return nextChannel++;
        }
        void stop(Channel c) override {
            w.calls.push_back("stop " + std::to_string(c));
            // Does not run the completion handler, which stays registered; only finish() calls it.
            std::erase(playing, c);
        }
        void onComplete(Channel c, std::function<void()> h) override {
            completion[c] = std::move(h);
        }
        void setGlobalVolume(double v) override {
            volume = v;
            // to_string gives six decimals and the first three characters are kept: 0.5 is logged
            // as "volume 0.5", and 0.25 is cut to "volume 0.2". The volume field keeps the full
            // value.
            w.calls.push_back("volume " + std::to_string(v).substr(0, 3));
        }
        void playEffect(std::string_view effect) override {
            w.calls.push_back("effect " + std::string(effect));
        }
        // The music's channel comes to its end.
        void finish(Channel c) {
            // Removed before the handler runs, so a handler that starts the next sound finds this
            // channel already gone from playing.
            std::erase(playing, c);
            // A channel with no handler, or an empty one, just ends.
            if (auto it = completion.find(c); it != completion.end() && it->second) it->second();
        }
    } sound{*this};

    struct FakeDevice : Device {
        FakeWorld& w;
        std::string architecture = "x86_64";
        explicit FakeDevice(FakeWorld& world) : w(world) {}
        std::string processorArchitecture() override { return architecture; }
        void keepAwake(bool awake) override {
            w.calls.push_back(awake ? "keepAwake" : "idleNormal");
        }
        void setRenderQuality(std::string_view q) override {
            w.calls.push_back("renderQuality " + std::string(q));
        }
    } device{*this};

    // Can be called repeatedly: each result points at the same fakes, and its log function
    // captures this world.
    Services services() {
        Services s;
        s.analytics = &analytics;
        s.adverts = &adverts;
        s.monitor = &monitor;
        s.sound = &sound;
        s.device = &device;
        s.store = &store;
        s.log = [this](std::string_view line) { logLines.emplace_back(line); };
        return s;
    }
    // The advert requests and screen views, in order.
    std::vector<std::string> adsAndViews() const {
        std::vector<std::string> out;
        for (const std::string& c : calls) {
            // The advert entries carry no argument and are compared whole; a screen view ends in
            // its name, so it is matched by prefix.
            if (c == "refreshBanner" || c == "showSmartBanner" || c == "destroyBanner" ||
                c == "loadInterstitial" || c.starts_with("trackScreenView")) {
                out.push_back(c);
            }
        }
        return out;
    }
    // Only the calls that match a prefix, in order.
    std::vector<std::string> only(std::string_view prefix) const {
        std::vector<std::string> out;
        for (const std::string& c : calls) {
            // Plain text matching, so "monitor" finds both the start entry with its URL and
            // "monitor retry".
            if (c.starts_with(prefix)) out.push_back(c);
        }
        return out;
    }
};

}  // namespace gt
