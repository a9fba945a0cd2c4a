#pragma once
// The per-pixel arithmetic of compositing, as pixman does it: OVER on premultiplied pixels and the
// bilinear filter with 7-bit weights. Shared by the compositing paths and the turned-row
// samplers, which must agree with it to the bit.

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gt::blend::math {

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

}  // namespace gt::blend::math
