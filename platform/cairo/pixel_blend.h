#pragma once
// Pictures composited onto premultiplied ARGB pixels, with the arithmetic pixman uses (its
// OVER, its bilinear filter with 7-bit weights), so a frame composited here matches one that
// cairo composites: an upright picture to the bit, a turned one within a level or two where a
// sampling position rounds the other way. Faster than pixman where it counts: opaque and empty
// pixels are told apart and skipped or copied, a turned disc is sampled only inside its circle,
// and several pixels a step where the processor can.

#include <cstdint>

#include "platform/common/compositor.h"

namespace gt::blend {

// Pixels to write: rows `stride` bytes apart, device pixel (0, 0) at `data`.
struct Target {
    std::uint8_t* data = nullptr;
    int stride = 0;
};

// The circle a turned disc stays inside, in device pixels.
struct Disc {
    double x = 0, y = 0, radius = 0;
};

// `image` OVER the target inside `clip`, its pixel (u, v) landing on (u + dx, v + dy).
void upright(Target target, const PixelBox& clip, const PictureImage& image, int dx, int dy);

// Device pixels to an image's, as pixman holds it: a 16.16 fixed-point matrix applied to the
// centre of device pixel (x + dx, y + dy), where (0.5, 0.5) is the centre of the image's first.
struct Sampling {
    std::int64_t m[2][3] = {{65536, 0, 0}, {0, 65536, 0}};
    int dx = 0, dy = 0;
};

// The sampling cairo gives pixman for a picture painted under `toDevice`, its pixel (0, 0) at
// user point (left, top), composited over the device pixels `extents`.
Sampling samplingFor(const Affine& toDevice, int left, int top, const PixelBox& extents);

// `image` OVER the target inside `clip` (and `disc`, when given), filtered bilinearly. Each row
// is sampled as pixman steps along a scanline that starts at column `rowStart`. The pixels whose
// centres lie inside `hole`, when given, are left alone: an opaque picture above covers them.
void turned(Target target, const PixelBox& clip, const PictureImage& image, const Sampling& s,
            int rowStart, const Disc* disc, const Disc* hole = nullptr);

// The ways a turned picture's rows are sampled (and an upright one's laid over the target), all
// giving the same pixels: one at a time, 4 a step with SSE4.1 (SSE2 for upright), 8 with AVX2.
// The best this processor runs is used unless another is chosen: the tests and benchmarks try
// each.
enum class Sampler { plain, sse41, avx2 };
bool runs(Sampler s);
// False, and nothing changed, when this processor cannot run it.
bool use(Sampler s);
Sampler sampler();

// The radius about the point (cx, cy) of an image, in its pixels, inside which every pixel's
// centre is fully opaque; 0 when the point's own pixel is not. Pixels beyond the image count
// as clear.
double opaqueRadius(const PictureImage& image, double cx, double cy);

// The pixels of `box` from `source` (laid out as the target), or cleared.
void copy(Target target, const PixelBox& box, const std::uint8_t* source, int sourceStride);
void clear(Target target, const PixelBox& box);

}  // namespace gt::blend
