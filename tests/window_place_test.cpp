// Where the window opens: the first time as large as the display allows in the stage's shape,
// then where the player left it, as long as the displays still have room for it there.
#include "platform/desktop/window_place.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace gt::desktop {

// Where gtest's messages find it.
void PrintTo(const WindowRect& r, std::ostream* out) {
    *out << r.width << "x" << r.height << "+" << r.x << "+" << r.y;
}

namespace {

// Each row gives a display's usable area, the frame's borders and the exact window expected. Rows
// wide enough for the smallest window are also checked against the geometry itself, so a mistyped
// expectation cannot pass alone.
TEST(WindowFit, TheLargestPortraitWindowThatFitsCentred) {
    struct Case {
        const char* name;
        WindowRect usable;
        Borders borders;
        WindowRect window;
    };
    // Borders are given as top, left, bottom, right. In the framed row 1080 - 20 - 5 leaves 1055
    // rows, and 1055 * 640 / 1136 rounds down to 594 columns. Of the 1918 columns inside the frame
    // 1324 are spare, so x is 1 + 662 = 663.
    const Case cases[] = {
        {"a 1080p display, no window manager", {0, 0, 1920, 1080}, {}, {656, 0, 608, 1080}},
        // The frame, title bar and all, fits too: nothing below the screen.
        {"a 1080p display and a 20+5 pixel frame",
         {0, 0, 1920, 1080},
         {20, 1, 5, 1},
         {663, 20, 594, 1055}},
        {"a panel at the top", {0, 32, 1920, 1048}, {}, {665, 32, 590, 1048}},
        {"the second of two displays", {1920, 0, 1280, 1024}, {}, {2272, 0, 576, 1024}},
        // A portrait display: the width is what limits.
        {"a display on its side", {0, 0, 1080, 1920}, {}, {0, 1, 1080, 1917}},
        {"the stage's own shape", {0, 0, 640, 1136}, {}, {0, 0, 640, 1136}},
        {"smaller than the smallest window", {0, 0, 50, 50}, {}, {-20, -55, 90, 160}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowRect got = fitToDisplay(c.usable, c.borders);
        EXPECT_EQ(got, c.window);
        // The 50 x 50 row is left out: its window stays at 90 x 160 and hangs over on each side,
        // so it cannot lie inside the area.
        if (c.usable.width >= 90) {
            // The frame lies inside the usable area and touches it on one axis at least.
            const int left = got.x - c.borders.left, top = got.y - c.borders.top;
            const int right = got.x + got.width + c.borders.right;
            const int bottom = got.y + got.height + c.borders.bottom;
            EXPECT_GE(left, c.usable.x);
            EXPECT_GE(top, c.usable.y);
            EXPECT_LE(right, c.usable.x + c.usable.width);
            EXPECT_LE(bottom, c.usable.y + c.usable.height);
            // The limiting axis has no slack and reaches its far edge; the other may stop short.
            // On the 1080 x 1920 display the right edge is at 1080, while the bottom is at 1 +
            // 1917 = 1918.
            EXPECT_TRUE(bottom == c.usable.y + c.usable.height ||
                        right == c.usable.x + c.usable.width);
        }
    }
}

// Covers the order of precedence: an asked size beats the remembered one, a remembered place is
// used while it still touches a display, and the fitted window is the fallback. Full screen
// results from either the request or the memory, even when the remembered place is dropped.
TEST(WindowPlace, FirstRemembersThenFitsWhatNoLongerFits) {
    const std::vector<WindowRect> one = {{0, 0, 1920, 1080}};
    const std::vector<WindowRect> two = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    const std::vector<WindowRect> none;
    // The same result as the first row of the fitting test, for the same 1920 x 1080 display.
    const WindowRect fitted{656, 0, 608, 1080};
    struct Case {
        const char* name;
        // Refers to one of the three lists above, which outlive the table.
        const std::vector<WindowRect>& displays;
        std::optional<WindowState> remembered;
        std::optional<Size> asked;
        bool askedFullscreen;
        // Written as rect, centred, fitted, fullscreen. With centred set, the position in rect is
        // just 0, 0.
        WindowPlacement want;
    };
    // An oversized window is cut on each axis by itself, without keeping the stage's shape: 1200 x
    // 1400 becomes 1200 x 1080, then x moves from 1000 to 1920 - 1200 = 720. A window merely off
    // the edge keeps its size: 1700 becomes 1920 - 400 = 1520, and -30 becomes 0.
    const Case cases[] = {
        {"the first run", one, {}, {}, false, {fitted, false, true, false}},
        {"the first run, full screen asked", one, {}, {}, true, {fitted, false, true, true}},
        {"the first run, a size asked",
         one,
         {},
         Size{400, 700},
         false,
         {{760, 190, 400, 700}, false, false, false}},
        {"as it was left",
         one,
         WindowState{100, 50, 400, 700, false},
         {},
         false,
         {{100, 50, 400, 700}, false, false, false}},
        {"as it was left, full screen",
         one,
         WindowState{100, 50, 400, 700, true},
         {},
         false,
         {{100, 50, 400, 700}, false, false, true}},
        {"left on the second display",
         two,
         WindowState{2000, 100, 500, 800, false},
         {},
         false,
         {{2000, 100, 500, 800}, false, false, false}},
        {"the second display is gone",
         one,
         WindowState{2000, 100, 500, 800, false},
         {},
         false,
         {fitted, false, true, false}},
        {"gone, and it was full screen",
         one,
         WindowState{2000, 100, 500, 800, true},
         {},
         false,
         {fitted, false, true, true}},
        {"a smaller display now: shrunk and moved onto it",
         one,
         WindowState{1000, 300, 1200, 1400, false},
         {},
         false,
         {{720, 0, 1200, 1080}, false, false, false}},
        {"partly off the edge: moved back",
         one,
         WindowState{1700, -30, 400, 700, false},
         {},
         false,
         {{1520, 0, 400, 700}, false, false, false}},
        {"a size asked over the remembered one",
         one,
         WindowState{100, 50, 400, 700, false},
         Size{300, 500},
         false,
         {{100, 50, 300, 500}, false, false, false}},
        {"no display known: SDL centres the default size",
         none,
         {},
         {},
         false,
         {{0, 0, 640, 1136}, true, false, false}},
        {"no display known, a size asked",
         none,
         WindowState{100, 50, 400, 700, false},
         Size{300, 500},
         false,
         {{0, 0, 300, 500}, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowPlacement got =
            placeWindow(c.displays, c.remembered, c.asked, c.askedFullscreen);
        // Compared field by field without stopping, so one failing row shows everything that
        // differs.
        EXPECT_EQ(got.rect, c.want.rect);
        EXPECT_EQ(got.centred, c.want.centred);
        EXPECT_EQ(got.fitted, c.want.fitted);
        EXPECT_EQ(got.fullscreen, c.want.fullscreen);
    }
}

}  // namespace
}  // namespace gt::desktop
