#pragma once
// The union of boxes of whole pixels, as the fewest bands of rectangles: top to bottom, each
// band's rectangles left to right and apart, bands of equal rectangles that touch made one.
// That is the one form pixman (and so cairo) keeps a region in, so a list of changed pixels
// reads the same on every platform.

#include <vector>

#include "platform/common/compositor.h"

namespace gt {

std::vector<PixelBox> unionOf(const std::vector<PixelBox>& boxes);

}  // namespace gt
