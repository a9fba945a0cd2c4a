// geartrain: the game in a window, the game playing itself, or one picture of it.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "game/drive/autoplay.h"
#include "game/drive/scenes.h"
#include "platform/adverts/house_ads.h"
#include "platform/audio/desktop_sound.h"
#include "platform/cairo/picture.h"
#include "platform/common/session.h"
#include "platform/common/settings_file.h"
#include "platform/desktop/file_store.h"
#include "platform/desktop/json_lines_analytics.h"
#include "platform/desktop/opening.h"
#include "platform/desktop/options.h"
#include "platform/desktop/window_state.h"
#include "platform/net/url_monitor.h"
#include "platform/sdl/desktop_device.h"
#include "platform/sdl/window.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;
// Tries of the last save, 50 ms apart, while another copy holds the progress folder.
constexpr int kExitSaveTries = 40;

extern "C" void onStopSignal(int) {
    stopRequested = 1;
}

void catchStopSignals() {
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

void logLine(std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

// Each line of `text` on standard error after `prefix`.
void logLines(std::string_view prefix, std::string_view text) {
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::fprintf(stderr, "%.*s%.*s\n", static_cast<int>(prefix.size()), prefix.data(),
                     static_cast<int>(end), text.data());
        text.remove_prefix(std::min(end + 1, text.size()));
    }
}

int screenshot(const gt::desktop::Options& o) {
    std::string error;
    if (!gt::writeSceneShot(o.scene, o.size, o.frames, o.screenshot, error)) {
        std::fprintf(stderr, "geartrain: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// What the player behind the "no connection" overlay can do about it.
std::string offlineHint(const std::filesystem::path& settings) {
    std::string where = "start with --set monitoredUrl=";
    if (!settings.empty()) {
        where = "put the line \"monitoredUrl =\" (with nothing after it) in " +
                gt::escapeForLog(settings.string()) + ", or " + where;
    }
    return "geartrain: no connection; to play offline, " + where;
}

// A window on a scene played to, its progress in memory: to look at or measure one screen.
int openScene(const gt::desktop::Options& o) {
    gt::Scene scene;
    std::string error;
    if (!scene.choose(o.open, error)) {
        std::fprintf(stderr, "geartrain: %s\n", error.c_str());
        return 1;
    }
    gt::Session session(scene.services());
    if (!scene.playTo(session.game(), session.keys(), error)) {
        std::fprintf(stderr, "geartrain: %s\n", error.c_str());
        return 1;
    }
    gt::sdl::DesktopDevice device;
    gt::sdl::WindowSettings w;
    w.size = o.size;
    w.sizeAsked = o.sizeAsked;
    w.fullscreen = o.fullscreen;
    w.renderer = o.renderer;
    w.started = true;
    gt::Picture picture;
    const int status = gt::sdl::runWindow(session, picture, device, w, &stopRequested);
    SDL_Quit();
    return status;
}

int play(const gt::desktop::Options& o, const gt::desktop::Opened& opened) {
    using gt::Autoplay;
    const std::filesystem::path dir = gt::desktop::dataDirectory();
    if (dir.empty()) {
        std::fprintf(stderr,
                     "geartrain: no place for the progress: set HOME, XDG_DATA_HOME or "
                     "GEARTRAIN_DATA_DIR\n");
        return 1;
    }
    gt::desktop::FileStore store(dir, logLine);
    gt::sdl::DesktopDevice device;
    gt::Services services;
    services.device = &device;
    services.store = &store;
    // The service glue tells of every advert and screen view: a developer's reading, not a
    // player's, so only with --verbose. Problems of the store, the settings and the window are
    // told all the same.
    if (o.verbose) services.log = logLine;
    const std::filesystem::path settingsFile = gt::settingsFile();
    services.settings = gt::desktop::withOverrides(gt::loadSettings(settingsFile, logLine), o);
    // The editor's share codes go to the desktop's clipboard (the window has opened SDL's video
    // by the time a code is made).
    services.copyText = [](std::string_view text) {
        SDL_SetClipboardText(std::string(text).c_str());
    };
    gt::desktop::JsonLinesAnalytics analytics(dir, logLine);
    services.analytics = &analytics;
    // A game that plays itself does not look for the network: the overlay of a machine offline
    // would stop it. Without a window it stays off the sound card too, and played faster than
    // real time it would only rattle its sounds.
    const bool autoplay = o.mode == gt::desktop::Options::Mode::Autoplay;
    std::optional<gt::CurlUrlMonitor> monitor;
    std::optional<gt::audio::DesktopSound> audio;
    gt::HouseAdverts houseAds;
    if (!autoplay) {
        monitor.emplace(logLine);
        monitor->setOfflineHint(offlineHint(settingsFile));
        services.monitor = &*monitor;
    }
    if (!(autoplay && (o.headless || o.fast))) {
        audio.emplace(logLine, gt::audio::DesktopSound::DeviceLater{});
        services.sound = &audio->sound();
    }
    const bool adverts = o.houseAds && !(autoplay && o.headless);
    if (adverts) services.adverts = &houseAds;
    gt::Session session(services, adverts ? &houseAds : nullptr);
    if (opened.level) session.open(*opened.level);
    if (o.editor) session.edit();

    std::optional<Autoplay> driver;
    if (autoplay) {
        driver.emplace(session.game(), o.levels, [](std::string_view line) {
            std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
            std::fflush(stdout);
        });
        session.drive(&*driver, o.fast);
    }

    if (driver && o.headless) {
        session.start();
        gt::runWithoutWindow(session.game(), *driver, !o.fast, &stopRequested);
    } else {
        gt::sdl::WindowSettings w;
        w.size = o.size;
        w.sizeAsked = o.sizeAsked;
        w.fullscreen = o.fullscreen;
        // A game that plays itself is a show: it leaves the player's window where it was.
        const std::filesystem::path windowFile = autoplay ? "" : gt::desktop::windowStateFile();
        w.remembered = gt::desktop::loadWindowState(windowFile, logLine);
        if (!windowFile.empty()) {
            w.closing = [&](const gt::desktop::WindowState& state) {
                gt::desktop::saveWindowState(windowFile, state, logLine);
            };
        }
        w.renderer = o.renderer;
        w.shown = [&] {
            if (audio) audio->openDevice();
        };
        w.pump = [&] {
            if (monitor) monitor->pump();
            if (audio) audio->pump();
        };
        gt::Picture picture;  // before the window: a missing font is told at once
        const int status = gt::sdl::runWindow(session, picture, device, w, &stopRequested);
        if (audio) audio->close();
        SDL_Quit();
        if (status != 0) return status;
    }
    session.quit();
    // The last save gave way to another copy saving at that moment. Play is over and nothing
    // waits on this thread now, so it may try again a little longer before the program ends.
    for (int tries = 0; tries < kExitSaveTries && store.busy(); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        session.quit();
    }
    if (driver) {
        if (driver->state() == Autoplay::State::Failed) {
            std::fprintf(stderr, "geartrain: autoplay: %s\n", driver->error().c_str());
            return 1;
        }
        if (driver->state() == Autoplay::State::Running) {
            std::fprintf(stderr, "geartrain: autoplay stopped after %d levels won\n",
                         driver->levelsWon());
            return 1;
        }
    }
    return 0;
}

int run(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const gt::desktop::ParsedOptions parsed = gt::desktop::parseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "geartrain: %s\n", parsed.error.c_str());
        return 2;
    }
    const gt::desktop::Options& o = parsed.options;
    using Mode = gt::desktop::Options::Mode;
    try {
        switch (o.mode) {
            case Mode::Help:
                std::fputs(gt::desktop::helpText().c_str(), stdout);
                return 0;
            case Mode::Version:
                std::fputs(gt::desktop::versionText().c_str(), stdout);
                return 0;
            case Mode::Screenshot:
                return screenshot(o);
            case Mode::Play:
            case Mode::Autoplay: {
                // A level the command line names is proven before any window opens; one the
                // game refuses is a bad command line.
                const gt::desktop::Opened opened = gt::desktop::openNamedLevel(o);
                if (!opened.error.empty()) {
                    logLines("geartrain: ", opened.error);
                    return 2;
                }
                catchStopSignals();
                return o.open.empty() ? play(o, opened) : openScene(o);
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "geartrain: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return run(argc, argv);
}
