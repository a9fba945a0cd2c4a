#include "platform/cairo/pixel_blend.h"

#include <cairo.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/cairo/pixel_math.h"
#include "platform/cairo/pixel_runs.h"

namespace gt::blend {
namespace {

using math::bilinear;
using math::over;

// A run of source pixels OVER a run of target pixels.
inline void overRun(std::uint32_t* d, const std::uint32_t* s, int n) {
    int k = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (sampler() == Sampler::avx2) k = overRunAvx2(d, s, n);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(0x0080), spread = _mm_set1_epi16(0x0101);
    const __m128i ones = _mm_set1_epi32(-1);
    const auto alphaOf = [](__m128i v) {
        // Each pixel's alpha in all four of its 16-bit lanes.
        v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3));
        return _mm_shufflehi_epi16(v, _MM_SHUFFLE(3, 3, 3, 3));
    };
    for (; k + 4 <= n; k += 4) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k));
        const int opaque =
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(src, _mm_set1_epi32(0x00FFFFFF)), ones));
        if (opaque == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k), src);
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(src, zero)) == 0xFFFF) continue;
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + k));
        const __m128i inverse = _mm_xor_si128(src, ones);
        const auto blendHalf = [&](__m128i d16, __m128i inv16) {
            const __m128i a = alphaOf(inv16);
            return _mm_mulhi_epu16(_mm_adds_epu16(_mm_mullo_epi16(d16, a), half), spread);
        };
        const __m128i lo =
            blendHalf(_mm_unpacklo_epi8(dst, zero), _mm_unpacklo_epi8(inverse, zero));
        const __m128i hi =
            blendHalf(_mm_unpackhi_epi8(dst, zero), _mm_unpackhi_epi8(inverse, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k),
                         _mm_adds_epu8(src, _mm_packus_epi16(lo, hi)));
    }
#endif
    for (; k < n; ++k) over(d[k], s[k]);
}

// The stride counts bytes, so the offset is added before the cast to 32-bit pixels. Widening y
// first keeps the product from overflowing an int.
inline std::uint32_t* rowOf(Target t, int y) {
    return reinterpret_cast<std::uint32_t*>(t.data + static_cast<std::ptrdiff_t>(y) * t.stride);
}

inline const std::uint32_t* rowOf(const PictureImage& im, int y) {
    return reinterpret_cast<const std::uint32_t*>(im.pixels +
                                                  static_cast<std::ptrdiff_t>(y) * im.stride);
}

// A double as 16.16 fixed point, rounded as cairo rounds it (to the nearest, ties to even).
inline std::int32_t fixed(double v) {
    // The constant is 1.5 * 2^36, which makes the lowest mantissa bit of the sum worth 1/65536, so
    // the addition itself does the rounding. The low 32 bits are then the fixed-point number, 1.5
    // giving 0x18000. The extra half of 2^36 lets negative values come out in two's complement;
    // the result must fit in 16 whole bits.
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(v + 103079215104.0);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits & 0xFFFFFFFFu));
}

// A fixed-point point through the matrix, rounded as pixman does it.
inline std::int64_t through(const std::int64_t row[3], std::int64_t x, std::int64_t y) {
    // Products with whole pixels are exact in 16.16, so just the fractional ones are rounded. For
    // 0.5 times 1.5, the whole part gives 0x8000 and the fraction 0x4000, together 0xC000, which
    // is 0.75.
    const std::int64_t whole = row[0] * (x >> 16) + row[1] * (y >> 16) + row[2];
    const std::int64_t part = row[0] * (x & 0xFFFF) + row[1] * (y & 0xFFFF);
    return whole + ((part + 0x8000) >> 16);
}

// a / b rounded down, for b > 0.
inline std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Narrows [lo, hi) to the steps k at which start + step * k lies in [0, limit).
inline void narrowTo(std::int64_t start, std::int64_t step, std::int64_t limit, int& lo, int& hi) {
    std::int64_t first = 0, end = hi;
    if (step > 0) {
        first = -floorDiv(start, step);
        end = -floorDiv(start - limit, step);
    } else if (step < 0) {
        first = floorDiv(start - limit, -step) + 1;
        end = floorDiv(start, -step) + 1;
    } else if (start < 0 || start >= limit) {
        first = end = lo;
    }
    const std::int64_t from = std::clamp<std::int64_t>(first, lo, hi);
    hi = static_cast<int>(std::clamp<std::int64_t>(end, from, hi));
    lo = static_cast<int>(from);
}

// One pixel's sample, wherever it lies: what lies beyond the image is transparent.
inline void edgePixel(std::uint32_t& d, const PictureImage& image, std::int64_t sx,
                      std::int64_t sy) {
    const std::int64_t ix = sx >> 16, iy = sy >> 16;
    const int w = image.width, h = image.height;
    if (ix >= w || ix + 1 < 0 || iy >= h || iy + 1 < 0) return;
    const int u = static_cast<int>(ix), v = static_cast<int>(iy);
    const bool left = u >= 0, right = u + 1 < w, up = v >= 0, down = v + 1 < h;
    std::uint32_t tl = 0, tr = 0, bl = 0, br = 0;
    if (up && left) tl = rowOf(image, v)[u];
    if (up && right) tr = rowOf(image, v)[u + 1];
    if (down && left) bl = rowOf(image, v + 1)[u];
    if (down && right) br = rowOf(image, v + 1)[u + 1];
    if ((tl | tr | bl | br) != 0) {
        over(d, bilinear(tl, tr, bl, br, static_cast<int>((sx >> 9) & 0x7F),
                         static_cast<int>((sy >> 9) & 0x7F)));
    }
}

}  // namespace

// Draws the picture with its top left pixel at (dx, dy), inside the clip. Whatever lies outside
// the picture's known opaque rectangle is still tested pixel by pixel for opacity by overRun().
void upright(Target target, const PixelBox& clip, const PictureImage& image, int dx, int dy) {
    const PixelBox where = clip.intersection({dx, dy, image.width, image.height});
    if (where.empty()) return;
    // Where the picture is known opaque, its rows are copied whole.
    const PixelBox solid = where.intersection(
        {image.opaque.x + dx, image.opaque.y + dy, image.opaque.width, image.opaque.height});
    for (int y = where.y; y < where.bottom(); ++y) {
        std::uint32_t* d = rowOf(target, y);
        // Shifting the source row back by dx lets one x index both rows: with dx = 10, target
        // column 12 reads picture column 2.
        const std::uint32_t* s = rowOf(image, y - dy) - dx;
        int x = where.x;
        // A row that crosses the solid part is done in three runs: blended up to it, copied
        // through it, blended after it. Other rows take the last run alone, from where.x.
        if (!solid.empty() && y >= solid.y && y < solid.bottom()) {
            overRun(d + x, s + x, solid.x - x);
            std::memcpy(d + solid.x, s + solid.x, static_cast<std::size_t>(solid.width) * 4);
            x = solid.right();
        }
        overRun(d + x, s + x, where.right() - x);
    }
}

Sampling samplingFor(const Affine& toDevice, int left, int top, const PixelBox& extents) {
    // The pattern's matrix as cairo makes it: the device to user space, then to the image.
    cairo_matrix_t ctm, m;
    cairo_matrix_init(&ctm, toDevice.xx, toDevice.yx, toDevice.xy, toDevice.yy, toDevice.x0,
                      toDevice.y0);
    Sampling s;
    if (cairo_matrix_invert(&ctm) != CAIRO_STATUS_SUCCESS) return s;
    cairo_matrix_t image;
    cairo_matrix_init_translate(&image, -left, -top);
    cairo_matrix_multiply(&m, &ctm, &image);
    // Its translation shared between the matrix and whole pixels, as evenly as cairo does.
    if (m.x0 != 0 || m.y0 != 0) {
        double tx = m.x0, ty = m.y0;
        double norm = std::max(std::abs(tx), std::abs(ty));
        for (int i = -1; i < 2; i += 2) {
            for (int j = -1; j < 2; j += 2) {
                double den = (m.xx + i) * (m.yy + j) - m.xy * m.yx;
                if (std::abs(den) < DBL_EPSILON) continue;
                double x = m.y0 * m.xy - m.x0 * (m.yy + j);
                double y = m.x0 * m.yx - m.y0 * (m.xx + i);
                den = 1 / den;
                x *= den;
                y *= den;
                const double n = std::max(std::abs(x), std::abs(y));
                if (norm > n) norm = n, tx = x, ty = y;
            }
        }
        tx = std::floor(tx);
        ty = std::floor(ty);
        s.dx = static_cast<int>(-tx);
        s.dy = static_cast<int>(-ty);
        cairo_matrix_translate(&m, tx, ty);
    }
    s.m[0][0] = fixed(m.xx), s.m[0][1] = fixed(m.xy), s.m[0][2] = fixed(m.x0);
    s.m[1][0] = fixed(m.yx), s.m[1][1] = fixed(m.yy), s.m[1][2] = fixed(m.y0);
    // Fixed point loses cairo's invariance under translation; the middle of the composite is
    // made to agree, as cairo makes it, unless the matrix is near a quarter turn.
    constexpr double kEpsilon = 1.0 / 256;
    const double det = m.xx * m.yy - m.xy * m.yx;
    if (std::abs(det * det - 1) < kEpsilon &&
        ((std::abs(m.xy) < kEpsilon && std::abs(m.yx) < kEpsilon) ||
         (std::abs(m.xx) < kEpsilon && std::abs(m.yy) < kEpsilon))) {
        return s;
    }
    cairo_matrix_t inv = m;
    if (cairo_matrix_invert(&inv) != CAIRO_STATUS_SUCCESS) return s;
    const double xc = extents.x + extents.width / 2., yc = extents.y + extents.height / 2.;
    for (int k = 0; k < 5; ++k) {
        const std::int64_t vx = fixed(xc), vy = fixed(yc);
        double x = static_cast<double>(through(s.m[0], vx, vy)) / 65536.0;
        double y = static_cast<double>(through(s.m[1], vx, vy)) / 65536.0;
        cairo_matrix_transform_point(&inv, &x, &y);
        x -= xc;
        y -= yc;
        cairo_matrix_transform_distance(&m, &x, &y);
        const std::int32_t ex = fixed(x), ey = fixed(y);
        s.m[0][2] -= ex;
        s.m[1][2] -= ey;
        if (ex == 0 && ey == 0) break;
    }
    return s;
}

void turned(Target target, const PixelBox& clip, const PictureImage& image, const Sampling& s,
            int rowStart, const Disc* disc, const Disc* hole) {
    if (clip.empty() || image.width <= 0 || image.height <= 0) return;
    // Each row starts from its own exact point and steps by the first column, as pixman's
    // scanlines do.
    const std::int64_t m00 = s.m[0][0], m10 = s.m[1][0];
    const int w = image.width, h = image.height;
    // Inside the image with its right and lower neighbours: a sample point, less half a pixel,
    // in [0, innerX) and [0, innerY).
    const std::int64_t innerX = static_cast<std::int64_t>(w - 1) << 16;
    const std::int64_t innerY = static_cast<std::int64_t>(h - 1) << 16;
    // The vector samplers hold sample points and offsets in 32 bits.
    const bool small = w <= 0x7FFF && h <= 0x7FFF &&
                       static_cast<std::int64_t>(image.stride) * (h + 1) <= 0x7FFFFFFF;
    const Sampler how = small ? sampler() : Sampler::plain;
    for (int y = clip.y; y < clip.bottom(); ++y) {
        int x0 = clip.x, x1 = clip.right();
        if (disc) {
            const double dy = y + 0.5 - disc->y;
            const double reach2 = disc->radius * disc->radius - dy * dy;
            if (reach2 <= 0) continue;
            const double reach = std::sqrt(reach2);
            x0 = std::max(x0, static_cast<int>(std::floor(disc->x - reach)));
            x1 = std::min(x1, static_cast<int>(std::ceil(disc->x + reach)));
            if (x1 <= x0) continue;
        }
        // Where pixman's scanline would start, at the centre of its first pixel, then on.
        const std::int64_t cx = (static_cast<std::int64_t>(rowStart + s.dx) << 16) + 0x8000;
        const std::int64_t cy = (static_cast<std::int64_t>(y + s.dy) << 16) + 0x8000;
        std::int64_t fx = through(s.m[0], cx, cy);
        std::int64_t fy = through(s.m[1], cx, cy);
        fx += m00 * (x0 - rowStart);
        fy += m10 * (x0 - rowStart);
        // The row's pixels under the hole: from holeStart up to holeEnd, none when they meet.
        int holeStart = x1, holeEnd = x1;
        if (hole) {
            const double dy = y + 0.5 - hole->y;
            const double reach2 = hole->radius * hole->radius - dy * dy;
            if (reach2 > 0) {
                // Centres strictly inside: |x + 0.5 - hole.x| < reach.
                const double reach = std::sqrt(reach2) * (1 - 1e-12);
                holeStart = std::max(x0, static_cast<int>(std::floor(hole->x - reach - 0.5)) + 1);
                holeEnd = std::min(x1, static_cast<int>(std::ceil(hole->x + reach - 0.5)));
                if (holeEnd <= holeStart) holeStart = holeEnd = x1;
            }
        }
        std::uint32_t* d = rowOf(target, y);
        // The row in at most two runs, either side of the hole.
        const std::pair<int, int> runs[2] = {{x0, holeStart}, {holeEnd, x1}};
        for (const auto& [from, to] : runs) {
            if (to <= from) continue;
            const int n = to - from;
            const std::int64_t sx = fx + m00 * (from - x0) - 0x8000;
            const std::int64_t sy = fy + m10 * (from - x0) - 0x8000;
            // Where the samples lie inside, neighbours and all: one stretch of the run, since
            // the sample point moves along a line.
            int lo = 0, hi = n;
            narrowTo(sx, m00, innerX, lo, hi);
            narrowTo(sy, m10, innerY, lo, hi);
            if (hi <= lo) lo = hi = n;
            for (int k = 0; k < lo; ++k) {
                edgePixel(d[from + k], image, sx + m00 * k, sy + m10 * k);
            }
            if (lo < hi) {
                InteriorRun run{d + from + lo, image.pixels, image.stride, sx + m00 * lo,
                                sy + m10 * lo, m00,          m10,          hi - lo};
                int done = 0;
#if defined(__x86_64__) || defined(__i386__)
                if (how == Sampler::avx2) done = sampleRunAvx2(run);
                if (how == Sampler::sse41) done = sampleRunSse41(run);
#endif
                run.target += done;
                run.sx += m00 * done;
                run.sy += m10 * done;
                run.count -= done;
                if (run.count > 0) sampleRunPlain(run);
            }
            for (int k = hi; k < n; ++k) {
                edgePixel(d[from + k], image, sx + m00 * k, sy + m10 * k);
            }
        }
    }
}

// The result is a radius such that pixels whose centres lie strictly closer to (cx, cy) are
// opaque, matching the strict test turned() applies to a hole. It is 0 when the point is off the
// picture or its own pixel is not opaque.
double opaqueRadius(const PictureImage& image, double cx, double cy) {
    const int w = image.width, h = image.height;
    // Written as a negated test so that a NaN coordinate is turned away as well.
    if (!(cx >= 0 && cy >= 0 && cx < w && cy < h)) return 0;
    const auto opaqueAt = [&](int u, int v) { return (rowOf(image, v)[u] >> 24) == 0xFF; };
    if (!opaqueAt(static_cast<int>(cx), static_cast<int>(cy))) return 0;
    // Treats the surroundings as transparent pixels: the nearest centre beyond the left edge is at
    // -0.5, cx + 0.5 away. The disc therefore cannot reach outside the picture.
    const double edge = std::min({cx + 0.5, w + 0.5 - cx, cy + 0.5, h + 0.5 - cy});
    double r2 = edge * edge;
    // Only the disc found so far is searched, so a small one is found quickly.
    for (int v = 0; v < h; ++v) {
        const double dy = v + 0.5 - cy;
        if (dy * dy >= r2) continue;
        for (int u = 0; u < w; ++u) {
            const double dx = u + 0.5 - cx, d2 = dx * dx + dy * dy;
            // Squared distances are compared so that one root at the end is enough. A transparent
            // pixel 3.5 to the side of the centre in the same row brings the radius down to 3.5,
            // and later rows are searched within that.
            if (d2 < r2 && !opaqueAt(u, v)) r2 = d2;
        }
    }
    return std::sqrt(r2);
}

// Reads and writes at the same coordinates, so the box must fit both images. They must not share
// memory, as memcpy does not allow overlap.
void copy(Target target, const PixelBox& box, const std::uint8_t* source, int sourceStride) {
    for (int y = box.y; y < box.bottom(); ++y) {
        std::memcpy(rowOf(target, y) + box.x,
                    reinterpret_cast<const std::uint32_t*>(source + static_cast<std::ptrdiff_t>(y) *
                                                                        sourceStride) +
                        box.x,
                    static_cast<std::size_t>(box.width) * 4);
    }
}

// Zero bytes are transparent black in premultiplied form, the start from which blending over gives
// the source unchanged.
void clear(Target target, const PixelBox& box) {
    for (int y = box.y; y < box.bottom(); ++y) {
        std::memset(rowOf(target, y) + box.x, 0, static_cast<std::size_t>(box.width) * 4);
    }
}

}  // namespace gt::blend
