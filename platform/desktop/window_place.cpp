/*
 * Computes the window's opening rectangle from the displays' usable areas, a remembered state and
 * what was asked for. placeWindow looks for the display that holds the remembered window's centre;
 * finding none, it turns to the first area, with centredIn for an asked size and fitToDisplay
 * otherwise. No state is kept between calls, and the flags in the result tell the caller what is
 * still to be settled.
 */
#include "platform/desktop/window_place.h"

#include <algorithm>
#include <cmath>

#include "content/layout/board_geometry.h"

namespace gt::desktop {
namespace {

// The smallest window SDL is allowed to make of ours.
constexpr int kSmallestWidth = 90, kSmallestHeight = 160;

// Right and bottom edges are excluded, so a point on the seam of two adjoining areas counts for
// only one of them.
bool contains(const WindowRect& r, int x, int y) {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

WindowRect centredIn(const WindowRect& area, int width, int height) {
    return {area.x + (area.width - width) / 2, area.y + (area.height - height) / 2, width, height};
}

}  // namespace

WindowRect fitToDisplay(const WindowRect& usable, const Borders& borders) {
    using geometry::kStageHeight;
    using geometry::kStageWidth;
    const int roomW = usable.width - borders.left - borders.right;
    const int roomH = usable.height - borders.top - borders.bottom;
    // Whole pixels that never overrun the room, so the stage's bars stay under a pixel.
    int height = std::min(roomH, static_cast<int>(std::floor(roomW * kStageHeight / kStageWidth)));
    // The minimum wins over the room, so on a tiny display the window overruns it. Width is taken
    // from the height after this step, to keep the stage's shape.
    height = std::max(height, kSmallestHeight);
    const int width =
        std::max(static_cast<int>(std::floor(height * kStageWidth / kStageHeight)), kSmallestWidth);
    // The frame is centred, not the picture: with a 30 pixel title bar and no other borders, the
    // returned y lies 30 below the frame's top.
    const WindowRect frame = centredIn(usable, width + borders.left + borders.right,
                                       height + borders.top + borders.bottom);
    return {frame.x + borders.left, frame.y + borders.top, width, height};
}

WindowPlacement placeWindow(std::span<const WindowRect> usableAreas,
                            const std::optional<WindowState>& remembered,
                            std::optional<Size> askedSize, bool askedFullscreen) {
    WindowPlacement p;
    p.fullscreen = askedFullscreen || (remembered && remembered->fullscreen);
    if (usableAreas.empty()) {
        const Size size = askedSize.value_or(Size{static_cast<int>(geometry::kStageWidth),
                                                  static_cast<int>(geometry::kStageHeight)});
        p.rect = {0, 0, size.width, size.height};
        p.centred = true;
        return p;
    }
    const WindowRect& first = usableAreas.front();
    const WindowRect* home = nullptr;  // the display the remembered window's centre is on
    if (remembered) {
        const int cx = remembered->x + remembered->width / 2;
        const int cy = remembered->y + remembered->height / 2;
        for (const WindowRect& area : usableAreas) {
            if (contains(area, cx, cy)) {
                home = &area;
                break;
            }
        }
    }
    if (!home) {
        p.rect =
            askedSize ? centredIn(first, askedSize->width, askedSize->height) : fitToDisplay(first);
        p.fitted = !askedSize;
        return p;
    }
    WindowRect& r = p.rect;
    r = {remembered->x, remembered->y, remembered->width, remembered->height};
    // An asked size keeps the remembered corner and skips the clamping below, so it may reach past
    // the display's edge.
    if (askedSize) {
        r.width = askedSize->width;
        r.height = askedSize->height;
        return p;
    }
    // Shrinking comes first because std::clamp needs its upper bound no lower than its lower one.
    // On a display 1920 wide at x 0, a window 800 wide remembered at x 1500 moves to 1120.
    r.width = std::min(r.width, home->width);
    r.height = std::min(r.height, home->height);
    r.x = std::clamp(r.x, home->x, home->x + home->width - r.width);
    r.y = std::clamp(r.y, home->y, home->y + home->height - r.height);
    return p;
}

}  // namespace gt::desktop
