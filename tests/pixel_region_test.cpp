// The union of changed boxes, and what is left of boxes without others, against cairo's own
// regions: the same rectangles in the same order, so the processor's compositor recomposites
// exactly the pixels it did through cairo. Round areas as boxes: every pixel the circle takes in
// (or only ones it takes in), and not many more (or fewer).
#include "platform/common/pixel_region.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace gt {
namespace {

cairo_region_t* regionOf(const std::vector<PixelBox>& boxes) {
    cairo_region_t* region = cairo_region_create();
    for (const PixelBox& b : boxes) {
        const cairo_rectangle_int_t r{b.x, b.y, b.width, b.height};
        if (!b.empty()) cairo_region_union_rectangle(region, &r);
    }
    return region;
}

std::vector<PixelBox> boxesOf(cairo_region_t* region) {
    std::vector<PixelBox> out;
    for (int k = 0, n = cairo_region_num_rectangles(region); k < n; ++k) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(region, k, &r);
        out.push_back({r.x, r.y, r.width, r.height});
    }
    cairo_region_destroy(region);
    return out;
}

std::vector<PixelBox> cairoUnion(const std::vector<PixelBox>& boxes) {
    return boxesOf(regionOf(boxes));
}

std::vector<PixelBox> cairoWithout(const std::vector<PixelBox>& boxes,
                                   const std::vector<PixelBox>& holes) {
    cairo_region_t* region = regionOf(boxes);
    cairo_region_t* cut = regionOf(holes);
    cairo_region_subtract(region, cut);
    cairo_region_destroy(cut);
    return boxesOf(region);
}

bool inside(const std::vector<PixelBox>& boxes, int x, int y) {
    for (const PixelBox& b : boxes) {
        if (x >= b.x && y >= b.y && x < b.right() && y < b.bottom()) return true;
    }
    return false;
}

long areaOf(const std::vector<PixelBox>& boxes) {
    long a = 0;
    for (const PixelBox& b : boxes) a += static_cast<long>(b.width) * b.height;
    return a;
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

TEST(PixelRegion, BoxesWithoutOthersReadAsCairoReadsThem) {
    std::mt19937 random(12);
    std::uniform_int_distribution<int> at(-20, 200), side(0, 80), count(0, 10);
    for (int round = 0; round < 2000; ++round) {
        std::vector<PixelBox> boxes(static_cast<std::size_t>(count(random)));
        std::vector<PixelBox> holes(static_cast<std::size_t>(count(random)));
        for (PixelBox& b : boxes) b = {at(random), at(random), side(random), side(random)};
        for (PixelBox& b : holes) b = {at(random), at(random), side(random), side(random)};
        ASSERT_EQ(without(boxes, holes), cairoWithout(boxes, holes)) << "round " << round;
    }
}

// Over a table of circles, large and small, on and off whole pixels, half outside their clip.
TEST(PixelRegion, ADiscTakesInEveryPixelOfItsCircleAndAHoleOnlyPixelsInsideIt) {
    struct Circle {
        double x, y, radius;
    };
    const Circle circles[] = {{50, 50, 20},        {50.5, 50.5, 20},  {10.25, -3.7, 33.3},
                              {200.9, 150.1, 140}, {64, 64, 0.5},     {64.5, 64.5, 0.4},
                              {-30, 40, 61.72},    {100, 100, 4.999}, {7.5, 300.25, 90}};
    const PixelBox clip{-40, -60, 400, 420};
    for (const Circle& c : circles) {
        SCOPED_TRACE("circle at " + std::to_string(c.x) + ", " + std::to_string(c.y) + " of " +
                     std::to_string(c.radius));
        std::vector<PixelBox> over, within;
        addDiscOver(over, c.x, c.y, c.radius, clip);
        addDiscWithin(within, c.x, c.y, c.radius);
        long onOrIn = 0, in = 0;
        for (int y = clip.y - 10; y < clip.bottom() + 10; ++y) {
            for (int x = clip.x - 10; x < clip.right() + 10; ++x) {
                const double d = std::hypot(x + 0.5 - c.x, y + 0.5 - c.y);
                const bool clipped =
                    x >= clip.x && y >= clip.y && x < clip.right() && y < clip.bottom();
                if (d <= c.radius && clipped) {
                    ++onOrIn;
                    ASSERT_TRUE(inside(over, x, y)) << "pixel " << x << ", " << y;
                }
                if (inside(over, x, y)) {
                    ASSERT_TRUE(clipped) << "pixel " << x << ", " << y;
                }
                if (d < c.radius) ++in;
                if (inside(within, x, y)) {
                    ASSERT_LT(d, c.radius) << "pixel " << x << ", " << y;
                }
            }
        }
        // A band's widest row stands for its others: some pixels more on each side, never
        // the square around the circle.
        const double slack = 4.0 * kRoundBand * (c.radius + 2);
        EXPECT_LE(static_cast<double>(areaOf(unionOf(over)) - onOrIn), slack);
        EXPECT_EQ(areaOf(unionOf(within)), areaOf(within)) << "its bands do not overlap";
        if (clip.contains({static_cast<int>(c.x - c.radius) - 2,
                           static_cast<int>(c.y - c.radius) - 2, static_cast<int>(2 * c.radius) + 4,
                           static_cast<int>(2 * c.radius) + 4})) {
            EXPECT_LE(static_cast<double>(in - areaOf(within)), slack);
        }
    }
}

}  // namespace
}  // namespace gt
