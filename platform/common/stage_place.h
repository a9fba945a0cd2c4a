#pragma once
// The portrait stage placed on a target of any size (a window, a canvas, a picture): scaled as
// large as it fits, centred, its corner on a whole pixel so that a kept frame is copied without
// resampling, with bars on the two sides that are left over. Drawing and input on every platform
// go through this one placement.

#include "core/runtime/geometry.h"

namespace gt {

struct Size {
    int width = 0, height = 0;
};

// Where the stage lands on the target: target = stage * scale + (x, y).
struct StagePlace {
    double scale = 0;  // target units per stage unit; 0 on an empty target
    double x = 0, y = 0;
    // The target's pixels that the stage covers whole: the stage's own, the bars have the rest.
    Rect covered;

    // The stage's area on the target.
    Rect box() const;
    // A point in target units (from the target's top left) in stage coordinates. Points on the
    // bars map outside the stage, where the stage finds nothing; on an empty target every point
    // maps to the stage's origin.
    Point toStage(Point target) const;
    Point toTarget(Point stage) const;
};

// The placement of the 640 x 1136 stage on a target of `size`.
StagePlace placeStage(Size size);

// A finger's normalised position (0..1 across the window each way, as touch devices report it)
// in window units.
Point fromNormalised(Size window, double nx, double ny);

}  // namespace gt
