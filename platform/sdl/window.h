#pragma once
// The game in an SDL window: events in, the clock on, one picture per loop.

#include <csignal>
#include <functional>
#include <optional>

#include "platform/cairo/picture.h"
#include "platform/common/session.h"
#include "platform/common/stage_place.h"
#include "platform/desktop/renderer_choice.h"
#include "platform/desktop/window_place.h"
#include "platform/sdl/desktop_device.h"

namespace gt::sdl {

struct WindowSettings {
    Size size{640, 1136};
    bool sizeAsked = false;  // `size` is the player's: without it the window fits the display
    bool fullscreen = false;
    std::optional<desktop::WindowState> remembered;  // where the window was when it last closed
    std::function<void(const desktop::WindowState&)> closing;  // where it is as it closes
    std::function<void()> pump;   // hands the game what the services' threads have for it
    std::function<void()> shown;  // once the first picture is up
    desktop::RendererChoice renderer = desktop::RendererChoice::Auto;
    bool started = false;  // the game is already started (a scene played to): not again
};

// Opens the window, starts the session's game in it and runs until the window is closed, `stop`
// becomes true or the session's driver ends. Returns 0, or 1 after printing why no window could
// be had; the game is then not started.
int runWindow(Session& session, Picture& picture, const DesktopDevice& device,
              const WindowSettings& settings, const volatile std::sig_atomic_t* stop);

}  // namespace gt::sdl
