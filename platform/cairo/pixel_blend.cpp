#include "platform/cairo/pixel_blend.h"

#include <cairo.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gt::blend {
namespace {

constexpr std::uint32_t kRedBlue = 0x00FF00FF;

// x * a / 255 on each channel, rounded as pixman rounds.
inline std::uint32_t scaled(std::uint32_t x, std::uint32_t a) {
    std::uint32_t rb = (x & kRedBlue) * a + 0x00800080;
    rb = ((rb + ((rb >> 8) & kRedBlue)) >> 8) & kRedBlue;
    std::uint32_t ag = ((x >> 8) & kRedBlue) * a + 0x00800080;
    ag = (ag + ((ag >> 8) & kRedBlue)) & ~kRedBlue;
    return rb | ag;
}

// a + b on each channel, saturating at 255.
inline std::uint32_t added(std::uint32_t a, std::uint32_t b) {
    std::uint32_t rb = (a & kRedBlue) + (b & kRedBlue);
    rb |= 0x01000100 - ((rb >> 8) & kRedBlue);
    std::uint32_t ag = ((a >> 8) & kRedBlue) + ((b >> 8) & kRedBlue);
    ag |= 0x01000100 - ((ag >> 8) & kRedBlue);
    return (rb & kRedBlue) | ((ag & kRedBlue) << 8);
}

inline void over(std::uint32_t& d, std::uint32_t s) {
    const std::uint32_t a = s >> 24;
    if (a == 0xFF) {
        d = s;
    } else if (s != 0) {
        d = added(s, scaled(d, 0xFF - a));
    }
}

// A run of source pixels OVER a run of target pixels.
inline void overRun(std::uint32_t* d, const std::uint32_t* s, int n) {
    int k = 0;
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

// pixman's bilinear interpolation of four premultiplied pixels with 7-bit weights: on each
// channel the sum of the four weighted by (256 - 2 distx)(256 - 2 disty) and so on, floored
// after the division by 65536.
inline std::uint32_t bilinearPlain(std::uint32_t tl, std::uint32_t tr, std::uint32_t bl,
                                   std::uint32_t br, int distx, int disty) {
    const std::uint64_t dx = static_cast<std::uint64_t>(distx) << 1;
    const std::uint64_t dy = static_cast<std::uint64_t>(disty) << 1;
    const std::uint64_t wbr = dx * dy, wtr = dx * (256 - dy), wbl = (256 - dx) * dy,
                        wtl = (256 - dx) * (256 - dy);
    std::uint64_t f = (tl & 0xFF0000FFull) * wtl + (tr & 0xFF0000FFull) * wtr +
                      (bl & 0xFF0000FFull) * wbl + (br & 0xFF0000FFull) * wbr;
    std::uint64_t r = f & 0x0000FF0000FF0000ull;
    const auto spread = [](std::uint64_t v) {
        return ((v << 16) & 0x000000FF00000000ull) | (v & 0x0000FF00ull);
    };
    f = spread(tl) * wtl + spread(tr) * wtr + spread(bl) * wbl + spread(br) * wbr;
    r |= ((f >> 16) & 0x000000FF00000000ull) | (f & 0xFF000000ull);
    return static_cast<std::uint32_t>(r >> 16);
}

#if defined(__SSE2__)
// The same sums, a quarter of each: the weights are even, so (128 - distx)(128 - disty) ...
// floored after a division by 16384 give every channel exactly as above, in 16-bit lanes.
inline std::uint32_t bilinear(std::uint32_t tl, std::uint32_t tr, std::uint32_t bl,
                              std::uint32_t br, int distx, int disty) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i top =
        _mm_unpacklo_epi8(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(tl)),
                                            _mm_cvtsi32_si128(static_cast<int>(tr))),
                          zero);
    const __m128i bottom =
        _mm_unpacklo_epi8(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(bl)),
                                            _mm_cvtsi32_si128(static_cast<int>(br))),
                          zero);
    const __m128i across = _mm_set1_epi32((distx << 16) | (128 - distx));
    const __m128i rows =
        _mm_packs_epi32(_mm_madd_epi16(top, across), _mm_madd_epi16(bottom, across));
    const __m128i paired = _mm_unpacklo_epi16(rows, _mm_srli_si128(rows, 8));
    const __m128i down = _mm_set1_epi32((disty << 16) | (128 - disty));
    __m128i v = _mm_srli_epi32(_mm_madd_epi16(paired, down), 14);
    v = _mm_packs_epi32(v, v);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
}
// The same from two pairs of neighbours as they lie in memory, (tl, tr) and (bl, br): down
// each column first, then across, which sums the same four products.
inline std::uint32_t bilinearPairs(std::uint64_t top, std::uint64_t bottom, int distx, int disty) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i columns = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(top)),
                                              _mm_cvtsi64_si128(static_cast<long long>(bottom)));
    const __m128i down = _mm_set1_epi32((disty << 16) | (128 - disty));
    const __m128i sides = _mm_packs_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(columns, zero), down),
                                          _mm_madd_epi16(_mm_unpackhi_epi8(columns, zero), down));
    const __m128i paired = _mm_unpacklo_epi16(sides, _mm_srli_si128(sides, 8));
    const __m128i across = _mm_set1_epi32((distx << 16) | (128 - distx));
    __m128i v = _mm_srli_epi32(_mm_madd_epi16(paired, across), 14);
    v = _mm_packs_epi32(v, v);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
}
#else
inline std::uint32_t bilinear(std::uint32_t tl, std::uint32_t tr, std::uint32_t bl,
                              std::uint32_t br, int distx, int disty) {
    return bilinearPlain(tl, tr, bl, br, distx, disty);
}

inline std::uint32_t bilinearPairs(std::uint64_t top, std::uint64_t bottom, int distx, int disty) {
    return bilinearPlain(static_cast<std::uint32_t>(top), static_cast<std::uint32_t>(top >> 32),
                         static_cast<std::uint32_t>(bottom),
                         static_cast<std::uint32_t>(bottom >> 32), distx, disty);
}
#endif

inline std::uint32_t* rowOf(Target t, int y) {
    return reinterpret_cast<std::uint32_t*>(t.data + static_cast<std::ptrdiff_t>(y) * t.stride);
}

inline const std::uint32_t* rowOf(const PictureImage& im, int y) {
    return reinterpret_cast<const std::uint32_t*>(im.pixels +
                                                  static_cast<std::ptrdiff_t>(y) * im.stride);
}

// A double as 16.16 fixed point, rounded as cairo rounds it (to the nearest, ties to even).
inline std::int32_t fixed(double v) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(v + 103079215104.0);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits & 0xFFFFFFFFu));
}

// A fixed-point point through the matrix, rounded as pixman does it.
inline std::int64_t through(const std::int64_t row[3], std::int64_t x, std::int64_t y) {
    const std::int64_t whole = row[0] * (x >> 16) + row[1] * (y >> 16) + row[2];
    const std::int64_t part = row[0] * (x & 0xFFFF) + row[1] * (y & 0xFFFF);
    return whole + ((part + 0x8000) >> 16);
}

}  // namespace

void upright(Target target, const PixelBox& clip, const PictureImage& image, int dx, int dy) {
    const PixelBox where = clip.intersection({dx, dy, image.width, image.height});
    if (where.empty()) return;
    // Where the picture is known opaque, its rows are copied whole.
    const PixelBox solid = where.intersection(
        {image.opaque.x + dx, image.opaque.y + dy, image.opaque.width, image.opaque.height});
    for (int y = where.y; y < where.bottom(); ++y) {
        std::uint32_t* d = rowOf(target, y);
        const std::uint32_t* s = rowOf(image, y - dy) - dx;
        int x = where.x;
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
        const unsigned innerW = static_cast<unsigned>(w - 1), innerH = static_cast<unsigned>(h - 1);
        constexpr std::uint64_t kAlphas = 0xFF000000FF000000ull;
        const auto blendAt = [&](int x, std::uint64_t top, std::uint64_t bottom, std::int64_t sx,
                                 std::int64_t sy) {
            if ((top | bottom) == 0) return;
            const std::uint32_t v = bilinearPairs(top, bottom, static_cast<int>((sx >> 9) & 0x7F),
                                                  static_cast<int>((sy >> 9) & 0x7F));
            if ((top & bottom & kAlphas) == kAlphas) {
                d[x] = v;
            } else {
                over(d[x], v);
            }
        };
        const auto pixelAt = [&](int ix, int iy) {
            return image.pixels + static_cast<std::ptrdiff_t>(iy) * image.stride +
                   static_cast<std::ptrdiff_t>(ix) * 4;
        };
        int x = x0;
        int end = holeStart;  // the end of the run being sampled
        while (true) {
            if (x >= end) {
                if (end >= x1) break;
                // Over the hole to the rest of the row, the scanline's steps kept exact.
                fx += m00 * (holeEnd - x);
                fy += m10 * (holeEnd - x);
                x = holeEnd;
                end = x1;
                continue;
            }
            const std::int64_t sx = fx - 0x8000, sy = fy - 0x8000;
            const int ix = static_cast<int>(sx >> 16), iy = static_cast<int>(sy >> 16);
            const bool inside =
                static_cast<unsigned>(ix) < innerW && static_cast<unsigned>(iy) < innerH;
            if (inside && x + 1 < end) {
                // Two pixels at once inside the image, their loads issued together.
                const std::int64_t sx2 = sx + m00, sy2 = sy + m10;
                const int ix2 = static_cast<int>(sx2 >> 16), iy2 = static_cast<int>(sy2 >> 16);
                if (static_cast<unsigned>(ix2) < innerW && static_cast<unsigned>(iy2) < innerH) {
                    const std::uint8_t* a1 = pixelAt(ix, iy);
                    const std::uint8_t* a2 = pixelAt(ix2, iy2);
                    std::uint64_t t1, b1, t2, b2;
                    std::memcpy(&t1, a1, 8);
                    std::memcpy(&b1, a1 + image.stride, 8);
                    std::memcpy(&t2, a2, 8);
                    std::memcpy(&b2, a2 + image.stride, 8);
                    blendAt(x, t1, b1, sx, sy);
                    blendAt(x + 1, t2, b2, sx2, sy2);
                    x += 2;
                    fx += 2 * m00;
                    fy += 2 * m10;
                    continue;
                }
            }
            if (inside) {
                std::uint64_t top, bottom;
                std::memcpy(&top, pixelAt(ix, iy), 8);
                std::memcpy(&bottom, pixelAt(ix, iy) + image.stride, 8);
                blendAt(x, top, bottom, sx, sy);
            } else if (ix < w && ix + 1 >= 0 && iy < h && iy + 1 >= 0) {
                // On the image's edge: what lies beyond it is transparent.
                std::uint32_t tl = 0, tr = 0, bl = 0, br = 0;
                const bool left = ix >= 0, right = ix + 1 < w, up = iy >= 0, down = iy + 1 < h;
                if (up && left) tl = rowOf(image, iy)[ix];
                if (up && right) tr = rowOf(image, iy)[ix + 1];
                if (down && left) bl = rowOf(image, iy + 1)[ix];
                if (down && right) br = rowOf(image, iy + 1)[ix + 1];
                if ((tl | tr | bl | br) != 0) {
                    over(d[x], bilinear(tl, tr, bl, br, static_cast<int>((sx >> 9) & 0x7F),
                                        static_cast<int>((sy >> 9) & 0x7F)));
                }
            }
            ++x;
            fx += m00;
            fy += m10;
        }
    }
}

double opaqueRadius(const PictureImage& image, double cx, double cy) {
    const int w = image.width, h = image.height;
    if (!(cx >= 0 && cy >= 0 && cx < w && cy < h)) return 0;
    const auto opaqueAt = [&](int u, int v) { return (rowOf(image, v)[u] >> 24) == 0xFF; };
    if (!opaqueAt(static_cast<int>(cx), static_cast<int>(cy))) return 0;
    const double edge = std::min({cx + 0.5, w + 0.5 - cx, cy + 0.5, h + 0.5 - cy});
    double r2 = edge * edge;
    // Only the disc found so far is searched, so a small one is found quickly.
    for (int v = 0; v < h; ++v) {
        const double dy = v + 0.5 - cy;
        if (dy * dy >= r2) continue;
        for (int u = 0; u < w; ++u) {
            const double dx = u + 0.5 - cx, d2 = dx * dx + dy * dy;
            if (d2 < r2 && !opaqueAt(u, v)) r2 = d2;
        }
    }
    return std::sqrt(r2);
}

void copy(Target target, const PixelBox& box, const std::uint8_t* source, int sourceStride) {
    for (int y = box.y; y < box.bottom(); ++y) {
        std::memcpy(rowOf(target, y) + box.x,
                    reinterpret_cast<const std::uint32_t*>(source + static_cast<std::ptrdiff_t>(y) *
                                                                        sourceStride) +
                        box.x,
                    static_cast<std::size_t>(box.width) * 4);
    }
}

void clear(Target target, const PixelBox& box) {
    for (int y = box.y; y < box.bottom(); ++y) {
        std::memset(rowOf(target, y) + box.x, 0, static_cast<std::size_t>(box.width) * 4);
    }
}

}  // namespace gt::blend
