/*
 * Blends runs of 32-bit premultiplied pixels over a target, one pixel at a time or 4 or 8 a step
 * on x86, and keeps the choice among these ways. The choice is one value for the whole process,
 * set on first use to the widest way the processor runs and changed only through use(). The run
 * functions neither read it nor check the processor, so their caller must do both. The wide ones
 * do whole steps only and return how many pixels they did; the caller moves the target and the
 * sample point on by that many and finishes the rest, for which sampleRunPlain takes any count.
 */
#include "platform/cairo/pixel_runs.h"

#include <cstring>

#include "platform/cairo/pixel_math.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Left undefined on other processors, where #if counts it as 0. pixel_runs.h guards its
// declarations with the same processor test, so the two conditions must change together.
#define GT_X86 1
#endif

namespace gt::blend {
namespace {

// Asked widest first: a processor with AVX2 has SSE4.1 too, so the other order would never reach
// AVX2.
Sampler best() {
    if (runs(Sampler::avx2)) return Sampler::avx2;
    if (runs(Sampler::sse41)) return Sampler::sse41;
    return Sampler::plain;
}

// Set up on the first call rather than at program start, so a static initialiser elsewhere can
// already ask for it. Returned by reference because use() assigns through it.
Sampler& chosen() {
    static Sampler s = best();
    return s;
}

// `top` and `bottom` each hold a pixel in the low half and its right neighbour in the high half.
// The weights are the top 7 bits of the 16-bit fractions: sx = 0x18000, column 1.5, gives (0x18000
// >> 9) & 0x7F = 64, half of 128.
inline void blendPlain(std::uint32_t& d, std::uint64_t top, std::uint64_t bottom, std::int64_t sx,
                       std::int64_t sy) {
    // Four clear neighbours filter to 0, which OVER leaves out anyway; leaving here saves the
    // filter.
    if ((top | bottom) == 0) return;
    math::over(d, math::bilinearPairs(top, bottom, static_cast<int>((sx >> 9) & 0x7F),
                                      static_cast<int>((sy >> 9) & 0x7F)));
}

#if GT_X86
// The low 32 bits: inside a run every sample point fits, so lanes may wrap on the way.
inline int low(std::int64_t v) {
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}
#endif

}  // namespace

bool runs(Sampler s) {
    switch (s) {
        case Sampler::plain:
            return true;
#if GT_X86
        case Sampler::sse41:
            return __builtin_cpu_supports("sse4.1");
        case Sampler::avx2:
            return __builtin_cpu_supports("avx2");
#else
        // These functions are not declared on other processors; answering false keeps use() from
        // ever choosing them.
        case Sampler::sse41:
        case Sampler::avx2:
            return false;
#endif
    }
    // Reached only by a value that is none of the enumerators.
    return false;
}

bool use(Sampler s) {
    if (!runs(s)) return false;
    chosen() = s;
    return true;
}

Sampler sampler() {
    return chosen();
}

// Positions stay in 64 bits here, unlike the wide versions' 32-bit lanes. Each sample reads its
// own pixel, the one to the right and the two below them, even where a weight is 0, so all four
// must lie in the image.
void sampleRunPlain(const InteriorRun& r) {
    std::int64_t sx = r.sx, sy = r.sy;
    // The shift floors the 16.16 point to its pixel. With a stride of 400, the point (0x28000,
    // 0x10000) is column 2 of row 1: 400 + 2 * 4 = 408 bytes in.
    const auto at = [&](std::int64_t x, std::int64_t y) {
        return r.pixels + static_cast<std::ptrdiff_t>(y >> 16) * r.stride +
               static_cast<std::ptrdiff_t>(x >> 16) * 4;
    };
    int k = 0;
    // Two pixels a step, their loads issued together.
    for (; k + 2 <= r.count; k += 2) {
        const std::int64_t sx2 = sx + r.stepX, sy2 = sy + r.stepY;
        const std::uint8_t* a1 = at(sx, sy);
        const std::uint8_t* a2 = at(sx2, sy2);
        std::uint64_t t1, b1, t2, b2;
        // One 8-byte load takes a pixel and its right neighbour. It goes through memcpy because a
        // pixel's address need not be a multiple of 8.
        std::memcpy(&t1, a1, 8);
        std::memcpy(&b1, a1 + r.stride, 8);
        std::memcpy(&t2, a2, 8);
        std::memcpy(&b2, a2 + r.stride, 8);
        blendPlain(r.target[k], t1, b1, sx, sy);
        blendPlain(r.target[k + 1], t2, b2, sx2, sy2);
        sx = sx2 + r.stepX;
        sy = sy2 + r.stepY;
    }
    // The last pixel of an odd count: of 5, the loop does 0 to 3 and leaves k at 4.
    if (k < r.count) {
        std::uint64_t top, bottom;
        std::memcpy(&top, at(sx, sy), 8);
        std::memcpy(&bottom, at(sx, sy) + r.stride, 8);
        blendPlain(r.target[k], top, bottom, sx, sy);
    }
}

#if GT_X86

// The filter and OVER on 4 pixels (SSE) or two lanes of 4 (AVX2), written once for both: each
// 128-bit lane holds 4 pixels' neighbours tl, tr, bl, br and their sample points sx, sy, and
// works as pixman's arithmetic does on each channel. In 16-bit lanes, a row's pair is
// l * 128 + (r - l) * distx, exact; down the column the pairs go through a multiply-add to 32
// bits and the division by 16384, then OVER the target: d * (255 - a) / 255 rounded by
// (t * 257) >> 16, which equals pixman's (t + (t >> 8)) >> 8 for every t it meets, and the sum
// saturated by the pack as pixman saturates it.
// (Macros rather than lambdas: a lambda does not take on its function's target.)
#define GT_ACROSS(P, l, r, w) \
    P##_add_epi16(P##_slli_epi16(l, 7), P##_mullo_epi16(P##_sub_epi16(r, l), w))
// The multiply-add reads signed 16-bit lanes, and 7-bit weights keep the pairs inside them: at
// most 255 * 128 = 32640. Down the column that makes at most 32640 * 128 = 4177920, and the shift
// by 14 brings it back to 255.
#define GT_DOWN(P, pairs, w) P##_srli_epi32(P##_madd_epi16(pairs, w), 14)
// The two shuffles copy each pixel's alpha to its four channels, and the xor turns it into 255 -
// a. For a = 128 over d = 200: 200 * 127 + 128 = 25528, times 257 and shifted by 16 is 100. The
// product reaches 255 * 255 + 128 = 65153, so the high multiply must be the unsigned one.
#define GT_OVER(P, W, v, d16)                                                                      \
    P##_add_epi16(                                                                                 \
        v, P##_mulhi_epu16(                                                                        \
               P##_add_epi16(                                                                      \
                   P##_mullo_epi16(                                                                \
                       d16, P##_xor_si##W(P##_shufflehi_epi16(P##_shufflelo_epi16(v, 0xFF), 0xFF), \
                                          P##_set1_epi16(0xFF))),                                  \
                   P##_set1_epi16(0x80)),                                                          \
               P##_set1_epi16(0x0101)))
// Takes sx, sy, tl, tr, bl, br, spreadLo, spreadHi and d by name from where it is used, so those
// names must match in both samplers. Its own constants need a block around each use. ALL_BYTES is
// the byte mask of a vector whose pixels all passed the opaque test; a single pixel that fails
// sends the whole vector through OVER.
#define GT_BLEND_STEP(V, P, W, ALL_BYTES)                                                         \
    const V zero = P##_setzero_si##W();                                                           \
    const V dx = P##_and_si##W(P##_srli_epi32(sx, 9), P##_set1_epi32(0x7F));                      \
    const V dy = P##_and_si##W(P##_srli_epi32(sy, 9), P##_set1_epi32(0x7F));                      \
    /* Each pixel's distx in the 16-bit lanes of its four channels, pixels 0, 1 and 2, 3. */      \
    const V dxLo = P##_shuffle_epi8(dx, spreadLo);                                                \
    const V dxHi = P##_shuffle_epi8(dx, spreadHi);                                                \
    /* (128 - disty, disty), a pixel's pair of weights down its columns in a 32-bit lane. */      \
    const V wy = P##_or_si##W(P##_slli_epi32(dy, 16), P##_sub_epi32(P##_set1_epi32(128), dy));    \
    const V topLo = GT_ACROSS(P, P##_unpacklo_epi8(tl, zero), P##_unpacklo_epi8(tr, zero), dxLo); \
    const V topHi = GT_ACROSS(P, P##_unpackhi_epi8(tl, zero), P##_unpackhi_epi8(tr, zero), dxHi); \
    const V botLo = GT_ACROSS(P, P##_unpacklo_epi8(bl, zero), P##_unpacklo_epi8(br, zero), dxLo); \
    const V botHi = GT_ACROSS(P, P##_unpackhi_epi8(bl, zero), P##_unpackhi_epi8(br, zero), dxHi); \
    const V vLo = P##_packs_epi32(                                                                \
        GT_DOWN(P, P##_unpacklo_epi16(topLo, botLo), P##_shuffle_epi32(wy, 0x00)),                \
        GT_DOWN(P, P##_unpackhi_epi16(topLo, botLo), P##_shuffle_epi32(wy, 0x55)));               \
    const V vHi = P##_packs_epi32(                                                                \
        GT_DOWN(P, P##_unpacklo_epi16(topHi, botHi), P##_shuffle_epi32(wy, 0xAA)),                \
        GT_DOWN(P, P##_unpackhi_epi16(topHi, botHi), P##_shuffle_epi32(wy, 0xFF)));               \
    const V alphas = P##_or_si##W(P##_and_si##W(P##_and_si##W(tl, tr), P##_and_si##W(bl, br)),    \
                                  P##_set1_epi32(0x00FFFFFF));                                    \
    if (P##_movemask_epi8(P##_cmpeq_epi32(alphas, P##_set1_epi32(-1))) == ALL_BYTES) {            \
        /* Four opaque neighbours give an opaque pixel: it replaces the target's. */              \
        P##_storeu_si##W(d, P##_packus_epi16(vLo, vHi));                                          \
    } else {                                                                                      \
        const V dst = P##_loadu_si##W(d);                                                         \
        P##_storeu_si##W(d, P##_packus_epi16(GT_OVER(P, W, vLo, P##_unpacklo_epi8(dst, zero)),    \
                                             GT_OVER(P, W, vHi, P##_unpackhi_epi8(dst, zero))));  \
    }

// Byte picks for the shuffle: -1 writes a zero, so each 16-bit lane gets one low byte, which holds
// a 7-bit weight whole. A distx of 64 in pixel 0 becomes 64, 64, 64, 64 for its channels.
#define GT_SPREAD_LO 0, -1, 0, -1, 0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4, -1
#define GT_SPREAD_HI 8, -1, 8, -1, 8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12, -1

// Lane k of sx and sy starts k steps along the run, and each turn moves all four lanes by four
// steps. For a count of 10 it does 8 and returns 8; the ninth pixel's point is then r.sx + 8 *
// r.stepX.
__attribute__((target("sse4.1"))) int sampleRunSse41(const InteriorRun& r) {
    const int steps = r.count / 4;
    __m128i sx =
        _mm_add_epi32(_mm_set1_epi32(low(r.sx)),
                      _mm_mullo_epi32(_mm_setr_epi32(0, 1, 2, 3), _mm_set1_epi32(low(r.stepX))));
    __m128i sy =
        _mm_add_epi32(_mm_set1_epi32(low(r.sy)),
                      _mm_mullo_epi32(_mm_setr_epi32(0, 1, 2, 3), _mm_set1_epi32(low(r.stepY))));
    const __m128i stepX = _mm_set1_epi32(low(r.stepX * 4)),
                  stepY = _mm_set1_epi32(low(r.stepY * 4));
    const __m128i stride = _mm_set1_epi32(r.stride);
    const __m128i spreadLo = _mm_setr_epi8(GT_SPREAD_LO), spreadHi = _mm_setr_epi8(GT_SPREAD_HI);
    const std::uint8_t* const top = r.pixels;
    const std::uint8_t* const bottom = r.pixels + r.stride;
    for (int i = 0; i < steps; ++i) {
        // Row times stride plus column times 4, in signed 32-bit lanes: the image's byte offsets
        // must fit an int, and its columns and rows the 16 whole bits of a lane.
        const __m128i offset = _mm_add_epi32(_mm_mullo_epi32(_mm_srai_epi32(sy, 16), stride),
                                             _mm_slli_epi32(_mm_srai_epi32(sx, 16), 2));
        const int o0 = _mm_cvtsi128_si32(offset), o1 = _mm_extract_epi32(offset, 1),
                  o2 = _mm_extract_epi32(offset, 2), o3 = _mm_extract_epi32(offset, 3);
#define GT_PAIRS(p, q)                                                                        \
    _mm_castsi128_ps(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), \
                                        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q))))
        const __m128 t01 = GT_PAIRS(top + o0, top + o1), t23 = GT_PAIRS(top + o2, top + o3);
        const __m128 b01 = GT_PAIRS(bottom + o0, bottom + o1);
        const __m128 b23 = GT_PAIRS(bottom + o2, bottom + o3);
#undef GT_PAIRS
        // t01 holds tl, tr of pixel 0, then of pixel 1, and t23 the same for 2 and 3. The even
        // lanes gather the four left neighbours, the odd ones the right. The float shuffle is used
        // because it picks from two registers; the casts change no bits.
        const __m128i tl = _mm_castps_si128(_mm_shuffle_ps(t01, t23, _MM_SHUFFLE(2, 0, 2, 0)));
        const __m128i tr = _mm_castps_si128(_mm_shuffle_ps(t01, t23, _MM_SHUFFLE(3, 1, 3, 1)));
        const __m128i bl = _mm_castps_si128(_mm_shuffle_ps(b01, b23, _MM_SHUFFLE(2, 0, 2, 0)));
        const __m128i br = _mm_castps_si128(_mm_shuffle_ps(b01, b23, _MM_SHUFFLE(3, 1, 3, 1)));
        __m128i* const d = reinterpret_cast<__m128i*>(r.target + 4 * i);
        const __m128i any = _mm_or_si128(_mm_or_si128(tl, tr), _mm_or_si128(bl, br));
        // Only a vector clear throughout is skipped. A clear pixel among others comes through the
        // blend unchanged: for d = 200, (200 * 255 + 128) * 257 >> 16 is 200 again.
        if (!_mm_testz_si128(any, any)) {
            GT_BLEND_STEP(__m128i, _mm, 128, 0xFFFF)
        }
        // Outside the test, since a skipped step must move the points on too.
        sx = _mm_add_epi32(sx, stepX);
        sy = _mm_add_epi32(sy, stepY);
    }
    return steps * 4;
}

// Works as sampleRunSse41 does, with eight points a step: of 21 pixels it does 16 and leaves 5.
__attribute__((target("avx2"))) int sampleRunAvx2(const InteriorRun& r) {
    const int steps = r.count / 8;
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i sx = _mm256_add_epi32(_mm256_set1_epi32(low(r.sx)),
                                  _mm256_mullo_epi32(lanes, _mm256_set1_epi32(low(r.stepX))));
    __m256i sy = _mm256_add_epi32(_mm256_set1_epi32(low(r.sy)),
                                  _mm256_mullo_epi32(lanes, _mm256_set1_epi32(low(r.stepY))));
    const __m256i stepX = _mm256_set1_epi32(low(r.stepX * 8));
    const __m256i stepY = _mm256_set1_epi32(low(r.stepY * 8));
    const __m256i stride = _mm256_set1_epi32(r.stride);
    // The AVX2 byte shuffle picks within each 128-bit half, counting from that half's start, so
    // both halves take the same list.
    const __m256i spreadLo = _mm256_setr_epi8(GT_SPREAD_LO, GT_SPREAD_LO);
    const __m256i spreadHi = _mm256_setr_epi8(GT_SPREAD_HI, GT_SPREAD_HI);
    const std::uint8_t* const top = r.pixels;
    const std::uint8_t* const bottom = r.pixels + r.stride;
    // The aligned store below faults on an address that is not a multiple of 32.
    alignas(32) int at[8];
    for (int i = 0; i < steps; ++i) {
        // Each pixel's neighbours by plain loads, which outrun a gather's on the processors here;
        // pixels 0, 1, 4, 5 in one vector and 2, 3, 6, 7 in the other, so that taking the pairs
        // apart puts each lane's four in order.
        _mm256_store_si256(reinterpret_cast<__m256i*>(at),
                           _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(sy, 16), stride),
                                            _mm256_slli_epi32(_mm256_srai_epi32(sx, 16), 2)));
#define GT_PAIRS(p, j, k)                                                            \
    _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + at[j])), \
                       _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + at[k])))
#define GT_FOUR(p, a, b, c, d) \
    _mm256_castsi256_ps(_mm256_set_m128i(GT_PAIRS(p, c, d), GT_PAIRS(p, a, b)))
        const __m256 ta = GT_FOUR(top, 0, 1, 4, 5), tb = GT_FOUR(top, 2, 3, 6, 7);
        const __m256 ba = GT_FOUR(bottom, 0, 1, 4, 5), bb = GT_FOUR(bottom, 2, 3, 6, 7);
#undef GT_FOUR
#undef GT_PAIRS
        // This shuffle also stays within each half: the low one takes pixels 0, 1 from ta and 2, 3
        // from tb, the high one 4, 5 and 6, 7, which is the target's order.
        const __m256i tl = _mm256_castps_si256(_mm256_shuffle_ps(ta, tb, _MM_SHUFFLE(2, 0, 2, 0)));
        const __m256i tr = _mm256_castps_si256(_mm256_shuffle_ps(ta, tb, _MM_SHUFFLE(3, 1, 3, 1)));
        const __m256i bl = _mm256_castps_si256(_mm256_shuffle_ps(ba, bb, _MM_SHUFFLE(2, 0, 2, 0)));
        const __m256i br = _mm256_castps_si256(_mm256_shuffle_ps(ba, bb, _MM_SHUFFLE(3, 1, 3, 1)));
        __m256i* const d = reinterpret_cast<__m256i*>(r.target + 8 * i);
        const __m256i any = _mm256_or_si256(_mm256_or_si256(tl, tr), _mm256_or_si256(bl, br));
        if (!_mm256_testz_si256(any, any)) {
            // -1 is the mask with all 32 byte bits set. The unpacks and packs inside work half by
            // half and undo each other, so the pixels keep their order.
            GT_BLEND_STEP(__m256i, _mm256, 256, -1)
        }
        sx = _mm256_add_epi32(sx, stepX);
        sy = _mm256_add_epi32(sy, stepY);
    }
    return steps * 8;
}

// Neither pointer needs alignment. The last count % 8 pixels are left untouched for the caller.
__attribute__((target("avx2"))) int overRunAvx2(std::uint32_t* target, const std::uint32_t* source,
                                                int count) {
    // As the SSE2 run in pixel_blend.cpp, twice as wide: an opaque step is copied, a clear one
    // skipped, any other blended.
    const __m256i zero = _mm256_setzero_si256(), ones = _mm256_set1_epi32(-1);
    const int steps = count / 8;
    for (int i = 0; i < steps; ++i) {
        const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + 8 * i));
        __m256i* const d = reinterpret_cast<__m256i*>(target + 8 * i);
        // Filling the colour bits with ones leaves the comparison to depend on alpha alone.
        const __m256i alphas = _mm256_or_si256(src, _mm256_set1_epi32(0x00FFFFFF));
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alphas, ones)) == -1) {
            _mm256_storeu_si256(d, src);
            continue;
        }
        // Tests every bit, not just alpha: a pixel with alpha 0 but some colour still adds to the
        // target, as in math::over.
        if (_mm256_testz_si256(src, src)) continue;
        const __m256i dst = _mm256_loadu_si256(d);
        // Widened to 16 bits, the low unpack holds pixels 0, 1, 4, 5 and the high one 2, 3, 6, 7;
        // the pack puts them back in order and clamps sums above 255.
        _mm256_storeu_si256(
            d, _mm256_packus_epi16(GT_OVER(_mm256, 256, _mm256_unpacklo_epi8(src, zero),
                                           _mm256_unpacklo_epi8(dst, zero)),
                                   GT_OVER(_mm256, 256, _mm256_unpackhi_epi8(src, zero),
                                           _mm256_unpackhi_epi8(dst, zero))));
    }
    return steps * 8;
}

#endif

}  // namespace gt::blend
