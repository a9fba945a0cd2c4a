// The pixel paths of turned and upright pictures: whichever the processor runs (forced in turn:
// one pixel at a time, SSE4.1, AVX2), every target pixel comes out as pixman's bilinear filter
// and OVER make it, on turns, clips and pictures that send the runs through their edges, tails
// and fast paths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "platform/cairo/pixel_blend.h"

namespace gt {
namespace {

// Builds small pictures from seeded random numbers, lays them over a 64x64 noisy target through
// the blend code, and compares the result pixel by pixel. For turned pictures a slow model of
// pixman written out here checks the plain sampler, and the plain result then becomes the
// yardstick for each sampler the processor can run. Upright rows skip that middle step: every
// runnable sampler is compared with the model directly. The sampler is a choice kept inside blend,
// so it has to be set before a drawing call, and both tests note the one in force before they
// change it.
enum class Kind { noisy, opaque, clear, disc };

// Premultiplied pixels of a kind; `disc` is a gear's face: opaque inside, a translucent rim,
// clear corners.
std::vector<std::uint32_t> imageOf(Kind kind, int w, int h, std::uint32_t seed) {
    // The seed fixes the noise, so a second call with the same arguments gives the same pixels;
    // draw() relies on this to give every sampler an equal background.
    std::mt19937 rng(seed);
    const auto next = [&](std::uint32_t n) { return static_cast<std::uint32_t>(rng() % n); };
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t a = 0;
            switch (kind) {
                case Kind::noisy: {
                    // About a quarter of the pixels are clear and a quarter opaque, so that both
                    // ends of the alpha range turn up often among the translucent ones; plain
                    // random alpha would hit each only once in 256.
                    const std::uint32_t k = next(4);
                    a = k == 0 ? 0 : k == 1 ? 255 : next(256);
                    break;
                }
                case Kind::opaque:
                    a = 255;
                    break;
                case Kind::clear:
                    break;
                case Kind::disc: {
                    // Distance of the pixel's centre from the middle, as a share of half the
                    // width. In a 56x56 picture the corner pixel is 27.5 off both ways, 38.9 in
                    // all, and 38.9 / 28 = 1.39 makes it clear.
                    const double r = std::hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0) / (w / 2.0);
                    a = r < 0.8 ? 255 : r < 1 ? next(256) : 0;
                    break;
                }
            }
            // A colour is drawn from 0 to a, so it cannot exceed its alpha, which is what
            // premultiplied means. pixmanOver() needs this for its sums to stay within 255.
            const auto c = [&] { return a == 0 ? 0u : next(a + 1); };
            px[static_cast<std::size_t>(y) * w + x] = a << 24 | c() << 16 | c() << 8 | c();
        }
    }
    return px;
}

// pixman's rounding of a 16.16 point through a row of its matrix.
std::int64_t through(const std::int64_t row[3], std::int64_t x, std::int64_t y) {
    // Whole and fractional parts are multiplied apart, and only the fractional products are
    // rounded, half up. With a row of {0x10000, 0, 0}, x = 0x18000 (1.5) gives 0x10000 + 0x8000 =
    // 0x18000. The shift rounds down and the mask is its matching remainder, so negative points
    // split correctly too.
    return row[0] * (x >> 16) + row[1] * (y >> 16) + row[2] +
           ((row[0] * (x & 0xFFFF) + row[1] * (y & 0xFFFF) + 0x8000) >> 16);
}

// s OVER d as pixman composites it, channel by channel.
std::uint32_t pixmanOver(std::uint32_t d, std::uint32_t s) {
    const std::uint32_t inverse = 255 - (s >> 24);
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // Together with the next line this is a division by 255 rounded to nearest, without
        // dividing. For d = 200 under a source alpha of 128: 200 * 127 + 128 = 25528, plus 25528
        // >> 8 = 99 makes 25627, and >> 8 gives 100, where 25400 / 255 is 99.6.
        const std::uint32_t t = ((d >> shift) & 0xFF) * inverse + 0x80;
        // The clamp below matters only for a source colour above its alpha; a premultiplied one
        // adds at most its alpha to at most 255 minus that alpha.
        const std::uint32_t v = ((s >> shift) & 0xFF) + ((t + (t >> 8)) >> 8);
        out |= std::min(v, 255u) << shift;
    }
    return out;
}

// One pixel as pixman composites it, channel by channel: the four neighbours of the sample
// point (clear beyond the image) weighted by 7-bit distances, then OVER.
std::uint32_t pixmanPixel(std::uint32_t d, const std::vector<std::uint32_t>& image, int w, int h,
                          std::int64_t fx, std::int64_t fy) {
    // Pixel centres lie at halves, so half a pixel comes off before the split into index and
    // distance. The point 3.5 (0x38000) becomes 3.0: pixel 3 exactly, at distance 0.
    const std::int64_t sx = fx - 0x8000, sy = fy - 0x8000;
    const std::int64_t ix = sx >> 16, iy = sy >> 16;
    // The top seven of the sixteen fraction bits; the lower nine are dropped, not rounded. The
    // mask also gives the right distance left of pixel 0, where sx is negative.
    const std::uint32_t distx = static_cast<std::uint32_t>(sx >> 9) & 0x7F;
    const std::uint32_t disty = static_cast<std::uint32_t>(sy >> 9) & 0x7F;
    const auto at = [&](std::int64_t u, std::int64_t v) -> std::uint32_t {
        // Neighbours beyond the edge count as clear instead of repeating the edge pixel, so a
        // picture's border fades out, and a picture one pixel wide still has something to blend
        // with.
        if (u < 0 || v < 0 || u >= w || v >= h) return 0;
        return image[static_cast<std::size_t>(v) * w + static_cast<std::size_t>(u)];
    };
    const std::uint32_t tl = at(ix, iy), tr = at(ix + 1, iy), bl = at(ix, iy + 1),
                        br = at(ix + 1, iy + 1);
    // Doubling turns the 7-bit distances into weights out of 256, from 0 to 254. The four products
    // then add up to 65536, so the largest sum, 255 * 65536, fits in 32 bits.
    const std::uint32_t wx = 2 * distx, wy = 2 * disty;
    std::uint32_t s = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const auto c = [&](std::uint32_t p) { return (p >> shift) & 0xFF; };
        const std::uint32_t sum = c(tl) * (256 - wx) * (256 - wy) + c(tr) * wx * (256 - wy) +
                                  c(bl) * (256 - wx) * wy + c(br) * wx * wy;
        // The shift takes off the 65536 and cuts the rest. Halfway between 100 and 200 on one row,
        // wx is 128 and wy 0: (100 * 128 + 200 * 128) * 256 >> 16 = 150.
        s |= (sum >> 16) << shift;
    }
    return pixmanOver(d, s);
}

// One picture and how it is laid on the target. The clip must stay inside the target, since the
// expected pixels are indexed by its coordinates.
struct Case {
    const char* what;
    Kind kind;
    int w, h;           // the picture's size
    double degrees;     // its turn about its middle
    double scale;       // device pixels to one of its own
    double x, y;        // where its middle lands
    PixelBox clip;      // in a 64x64 target
    bool disc = false;  // clipped to the circle in the clip
    bool hole = false;  // an opaque disc above covers its middle
};

// Every row but a clear one has to change at least one pixel, or the test fails. Rows with a disc
// or a hole are compared between samplers only, so a new path through the filter needs a row
// without them to be held against pixman's arithmetic.
const Case kCases[] = {
    {"translucent noise, a few degrees", Kind::noisy, 61, 47, 3.5, 1, 31.3, 30.6, {0, 0, 64, 64}},
    {"turned by an eighth, odd clip", Kind::noisy, 40, 40, 45, 1, 32.5, 32.25, {3, 5, 57, 51}},
    {"a quarter turn: no step across", Kind::noisy, 33, 29, 90, 1, 32, 32, {0, 0, 64, 64}},
    {"past a half turn: steps back", Kind::noisy, 50, 50, 211, 1, 30.7, 33.1, {1, 1, 61, 63}},
    {"nearly a quarter turn back", Kind::noisy, 45, 52, -89.9, 1, 32.1, 31.9, {0, 2, 64, 60}},
    {"shrunk, long steps", Kind::noisy, 120, 110, 17, 0.4, 32, 32, {0, 0, 64, 64}},
    {"grown, short steps", Kind::noisy, 12, 14, -33, 4.5, 31.5, 32.5, {0, 0, 64, 64}},
    {"opaque: no blend", Kind::opaque, 70, 70, 12, 1, 32, 32, {0, 0, 64, 64}},
    {"opaque, its edges in view", Kind::opaque, 30, 22, 71, 1, 32.4, 31.2, {0, 0, 64, 64}},
    {"clear: nothing drawn", Kind::clear, 70, 70, 12, 1, 32, 32, {0, 0, 64, 64}},
    {"a gear's face in its disc", Kind::disc, 56, 56, 27.3, 1, 32, 32, {4, 4, 56, 56}, true},
    {"a gear's face under a hole", Kind::disc, 56, 56, -64, 1, 32, 32, {4, 4, 56, 56}, true, true},
    {"a row of one pixel", Kind::noisy, 64, 64, 8, 1, 32, 32, {5, 31, 53, 1}},
    {"a column of one pixel", Kind::noisy, 64, 64, 8, 1, 32, 32, {30, 2, 1, 60}},
    {"a picture one pixel wide", Kind::noisy, 1, 40, 20, 1, 32, 32, {0, 0, 64, 64}},
    {"a picture one pixel high", Kind::noisy, 40, 1, -5, 1, 32, 32, {0, 0, 64, 64}},
    {"a picture of one pixel", Kind::opaque, 1, 1, 30, 3, 32, 32, {0, 0, 64, 64}},
    {"two by two", Kind::noisy, 2, 2, 45, 9, 32, 32, {0, 0, 64, 64}},
    {"mostly off the target", Kind::noisy, 60, 60, 10, 1, -20, 70, {0, 0, 64, 64}},
};

constexpr int kTarget = 64;

// The background is kept beside the result, as the start for the expected pixels and as proof that
// something was drawn.
struct Drawn {
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint32_t> background;
};

// Draws the case on a fresh copy of the same noise with the given sampler, and leaves that sampler
// selected.
Drawn draw(const Case& c, const std::vector<std::uint32_t>& image, blend::Sampler how) {
    Drawn out;
    out.background = imageOf(Kind::noisy, kTarget, kTarget, 99);
    out.pixels = out.background;
    const double t = c.degrees * std::numbers::pi / 180;
    Affine place{c.scale * std::cos(t),
                 c.scale * std::sin(t),
                 -c.scale * std::sin(t),
                 c.scale * std::cos(t),
                 c.x,
                 c.y};
    const PictureImage picture{
        reinterpret_cast<const std::uint8_t*>(image.data()), c.w, c.h, c.w * 4, {}, 0};
    // Integer division keeps the offsets whole: a width of 61 gives -30, a width of 1 gives 0. The
    // test builds its own sampling with the same expressions, and the two must stay alike for the
    // pixels to match.
    const blend::Sampling s = blend::samplingFor(place, -c.w / 2, -c.h / 2, c.clip);
    // Centred in the clip and a little larger than the circle that fits it: a clip of {4, 4, 56,
    // 56} gives the centre (32, 32) and 28 + 1.5 = 29.5, which still leaves out the clip's
    // corners.
    const blend::Disc disc{c.clip.x + c.clip.width / 2.0, c.clip.y + c.clip.height / 2.0,
                           c.clip.width / 2.0 + 1.5};
    const blend::Disc hole{c.x, c.y, 15.5};
    // An EXPECT because GoogleTest's ASSERT macros return without a value, which a function that
    // returns a Drawn cannot do.
    EXPECT_TRUE(blend::use(how));
    blend::turned({reinterpret_cast<std::uint8_t*>(out.pixels.data()), kTarget * 4}, c.clip,
                  picture, s, c.clip.x, c.disc ? &disc : nullptr, c.hole ? &hole : nullptr);
    return out;
}

// Turns an index into the target into its column and row for a failure message: 130 is (2, 2).
std::string where(int i) {
    return "(" + std::to_string(i % kTarget) + ", " + std::to_string(i / kTarget) + ")";
}

// A sampler the processor lacks is left out rather than failed, so how much the tests cover
// depends on the machine.
std::vector<blend::Sampler> runnable() {
    std::vector<blend::Sampler> samplers;
    for (blend::Sampler s : {blend::Sampler::plain, blend::Sampler::sse41, blend::Sampler::avx2}) {
        if (blend::runs(s)) samplers.push_back(s);
    }
    return samplers;
}

const char* nameOf(blend::Sampler how) {
    return how == blend::Sampler::avx2 ? "AVX2" : how == blend::Sampler::sse41 ? "SSE4.1" : "plain";
}

TEST(TurnedSampling, EverySamplerGivesPixmansPixels) {
    const std::vector<blend::Sampler> samplers = runnable();
    const blend::Sampler before = blend::sampler();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint32_t> image = imageOf(c.kind, c.w, c.h, 5);
        const Drawn plain = draw(c, image, blend::Sampler::plain);
        // The model knows nothing of discs and holes, so those cases go straight to the comparison
        // between samplers.
        if (!c.disc && !c.hole) {
            // Every pixel of the clip by pixman's rule, one at a time.
            std::vector<std::uint32_t> expected = plain.background;
            const double t = c.degrees * std::numbers::pi / 180;
            const Affine place{c.scale * std::cos(t),
                               c.scale * std::sin(t),
                               -c.scale * std::sin(t),
                               c.scale * std::cos(t),
                               c.x,
                               c.y};
            const blend::Sampling s = blend::samplingFor(place, -c.w / 2, -c.h / 2, c.clip);
            for (int y = c.clip.y; y < c.clip.bottom(); ++y) {
                // The centre of the row's first clip pixel in 16.16: the whole part shifted up,
                // plus a half.
                const std::int64_t cx = (static_cast<std::int64_t>(c.clip.x + s.dx) << 16) + 0x8000;
                const std::int64_t cy = (static_cast<std::int64_t>(y + s.dy) << 16) + 0x8000;
                const std::int64_t fx = through(s.m[0], cx, cy), fy = through(s.m[1], cx, cy);
                for (int x = c.clip.x; x < c.clip.right(); ++x) {
                    const std::int64_t k = x - c.clip.x;
                    std::uint32_t& d = expected[static_cast<std::size_t>(y) * kTarget + x];
                    // Stepping from the row's start loses nothing: one pixel to the right adds 1
                    // to x >> 16 and leaves the fraction alone, so through() would grow by exactly
                    // m[0][0] and m[1][0].
                    d = pixmanPixel(d, image, c.w, c.h, fx + s.m[0][0] * k, fy + s.m[1][0] * k);
                }
            }
            // The whole target is compared, not just the clip, so a write outside the clip shows
            // up as a changed background pixel.
            for (std::size_t i = 0; i < expected.size(); ++i) {
                ASSERT_EQ(plain.pixels[i], expected[i]) << "at " << where(static_cast<int>(i));
            }
        }
        // Guards against a case that passes because its picture misses the clip and every sampler
        // leaves the background as it was.
        if (c.kind != Kind::clear) {
            EXPECT_NE(plain.pixels, plain.background) << "the case draws something";
        }
        for (blend::Sampler how : samplers) {
            SCOPED_TRACE(nameOf(how));
            const Drawn got = draw(c, image, how);
            for (std::size_t i = 0; i < got.pixels.size(); ++i) {
                ASSERT_EQ(got.pixels[i], plain.pixels[i]) << "at " << where(static_cast<int>(i));
            }
        }
    }
    blend::use(before);
}

// An upright picture laid over the target row by row: runs of every length about a step's, so
// that each path's steps and tail are met, over every kind of picture.
TEST(TurnedSampling, UprightRowsComeOutAsPixmanLaysThemOnEverySampler) {
    const blend::Sampler before = blend::sampler();
    for (const Kind kind : {Kind::noisy, Kind::opaque, Kind::clear, Kind::disc}) {
        // An SSE register holds four 32-bit pixels and an AVX2 one eight, so these widths fall on,
        // just under and just over such steps: 17 is two eights and one left over. 64 fills the
        // target's row.
        for (const int width : {1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33, 64}) {
            SCOPED_TRACE("kind " + std::to_string(static_cast<int>(kind)) + ", width " +
                         std::to_string(width));
            const std::vector<std::uint32_t> image = imageOf(kind, width, 5, 3);
            const PictureImage picture{
                reinterpret_cast<const std::uint8_t*>(image.data()), width, 5, width * 4, {}, 0};
            // Eight rows for a picture of five laid at row 2: rows 0, 1 and 7, and the columns
            // right of the picture, must come back untouched.
            const std::vector<std::uint32_t> background = imageOf(Kind::noisy, kTarget, 8, 17);
            std::vector<std::uint32_t> expected = background;
            for (int y = 0; y < 5; ++y) {
                for (int x = 0; x < width; ++x) {
                    std::uint32_t& d = expected[static_cast<std::size_t>(y + 2) * kTarget + x];
                    d = pixmanOver(d, image[static_cast<std::size_t>(y) * width + x]);
                }
            }
            for (blend::Sampler how : runnable()) {
                SCOPED_TRACE(nameOf(how));
                ASSERT_TRUE(blend::use(how));
                std::vector<std::uint32_t> got = background;
                blend::upright({reinterpret_cast<std::uint8_t*>(got.data()), kTarget * 4},
                               {0, 0, kTarget, 8}, picture, 0, 2);
                EXPECT_EQ(got, expected);
            }
        }
    }
    blend::use(before);
}

}  // namespace
}  // namespace gt
