#pragma once
// Where the window opens: fitted to the display the first time, then where the player left it.
// Free of SDL, so that every case can be tried without a display.

#include <optional>
#include <span>

#include "platform/common/stage_place.h"
#include "platform/desktop/window_state.h"

namespace gt::desktop {

struct WindowRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const WindowRect&) const = default;
};

// What the window manager puts around the window: its title bar and edges.
struct Borders {
    int top = 0, left = 0, bottom = 0, right = 0;
};

// The largest window of the stage's portrait shape whose frame, borders and all, fits in
// `usable` (a display less its panels), centred there.
WindowRect fitToDisplay(const WindowRect& usable, const Borders& borders = {});

struct WindowPlacement {
    WindowRect rect;
    bool centred = false;  // no display could be asked: SDL centres `rect`'s size itself
    bool fitted = false;   // sized to fit the display: refit once the borders are known
    bool fullscreen = false;
};

// The first display's usable area decides a first window. A remembered window comes back as it
// was, unless the displays have changed under it: one no longer on any display is fitted
// afresh, and one larger than its display now is shrunk and moved onto it. A size asked for
// (--size) replaces the remembered or fitted one; full screen asked for (--fullscreen) adds to
// the remembered state.
WindowPlacement placeWindow(std::span<const WindowRect> usableAreas,
                            const std::optional<WindowState>& remembered,
                            std::optional<Size> askedSize, bool askedFullscreen);

}  // namespace gt::desktop
