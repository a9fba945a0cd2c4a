#pragma once
// Regions of whole pixels, as the fewest bands of rectangles: top to bottom, each band's
// rectangles left to right and apart, bands of equal rectangles that touch made one. That is the
// one form pixman (and so cairo) keeps a region in, so a list of changed pixels reads the same on
// every platform.

#include <vector>

#include "platform/common/compositor.h"

namespace gt {

// The union of the boxes.
std::vector<PixelBox> unionOf(const std::vector<PixelBox>& boxes);
// The pixels of `boxes` that none of `holes` takes in.
std::vector<PixelBox> without(const std::vector<PixelBox>& boxes,
                              const std::vector<PixelBox>& holes);

// Rows of pixels go in bands this high (from row 0 on) when a round area is made boxes: finer
// costs more boxes than the pixels it spares.
inline constexpr int kRoundBand = 4;

// Every pixel inside `clip` whose centre lies no farther than `radius` from (x, y), and some
// more beside it where a band's widest row is wider than its others; appended to `out`. Less,
// when given, some of the pixels whose centres lie closer than `holeRadius` to (holeX, holeY):
// a ring's band.
void addDiscOver(std::vector<PixelBox>& out, double x, double y, double radius,
                 const PixelBox& clip, double holeX = 0, double holeY = 0, double holeRadius = 0);
// Only pixels whose centres lie closer than `radius` to (x, y), and not all of them: what a
// band's narrowest row takes in; appended to `out`.
void addDiscWithin(std::vector<PixelBox>& out, double x, double y, double radius);

}  // namespace gt
