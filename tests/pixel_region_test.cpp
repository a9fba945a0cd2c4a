// The union of changed boxes, against cairo's own regions: the same rectangles in the same
// order, so the processor's compositor recomposites exactly the pixels it did through cairo.
#include "platform/common/pixel_region.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace gt {
namespace {

std::vector<PixelBox> cairoUnion(const std::vector<PixelBox>& boxes) {
    cairo_region_t* region = cairo_region_create();
    for (const PixelBox& b : boxes) {
        const cairo_rectangle_int_t r{b.x, b.y, b.width, b.height};
        if (!b.empty()) cairo_region_union_rectangle(region, &r);
    }
    std::vector<PixelBox> out;
    for (int k = 0, n = cairo_region_num_rectangles(region); k < n; ++k) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(region, k, &r);
        out.push_back({r.x, r.y, r.width, r.height});
    }
    cairo_region_destroy(region);
    return out;
}

TEST(PixelRegion, CasesReadAsCairoReadsThem) {
    const std::vector<std::vector<PixelBox>> cases = {
        {},
        {{0, 0, 0, 5}},                     // empty boxes count for nothing
        {{0, 0, 10, 10}, {10, 0, 10, 10}},  // side by side: one
        {{0, 0, 10, 10}, {0, 10, 10, 10}},  // one above the other: one
        {{0, 0, 10, 10}, {5, 5, 10, 10}},   // overlapping: three bands
        {{0, 0, 10, 10}, {20, 0, 10, 10}},  // apart in one band
        {{0, 0, 10, 10}, {0, 12, 10, 10}},  // a gap between bands
        {{0, 0, 30, 4}, {10, 2, 5, 10}, {-3, 8, 4, 1}},
        {{5, 5, 10, 10}, {5, 5, 10, 10}},  // the same box twice
    };
    for (const auto& boxes : cases) {
        const std::vector<PixelBox> got = unionOf(boxes), want = cairoUnion(boxes);
        ASSERT_EQ(got.size(), want.size()) << "case with " << boxes.size() << " boxes";
        for (std::size_t k = 0; k < got.size(); ++k) EXPECT_EQ(got[k], want[k]) << k;
    }
}

TEST(PixelRegion, RandomBoxesReadAsCairoReadsThem) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> at(-20, 200), side(0, 60), count(1, 14);
    for (int round = 0; round < 2000; ++round) {
        std::vector<PixelBox> boxes(static_cast<std::size_t>(count(random)));
        for (PixelBox& b : boxes) b = {at(random), at(random), side(random), side(random)};
        const std::vector<PixelBox> got = unionOf(boxes), want = cairoUnion(boxes);
        ASSERT_EQ(got, want) << "round " << round;
    }
}

}  // namespace
}  // namespace gt
