#pragma once
// The portrait stage fitted into a window of any size: scaled as large as it fits, centred, with
// bars on the two sides that are left over. Input and drawing share this one transform.

#include "core/runtime/geometry.h"

namespace gt {

struct Size {
    int width = 0, height = 0;
};

struct Letterbox {
    double scale = 1;  // window units per stage unit
    double left = 0;   // where the stage's left edge lies in the window
    double top = 0;    // where the stage's top edge lies in the window
    double width = 0;  // the stage's extent in the window
    double height = 0;

    // A point in window units (pixels from the window's top left) in stage coordinates. Points
    // on the bars map outside the stage; the stage finds nothing there.
    Point toStage(Point window) const;
    Point toWindow(Point stage) const;
};

// The fit of the 640 x 1136 stage. An empty window gets scale 0 and everything maps to the
// stage's origin.
Letterbox fitStage(Size window);

// A finger's normalised position (0..1 across the window each way, as touch devices report it)
// in window units.
Point fromNormalised(Size window, double nx, double ny);

}  // namespace gt
