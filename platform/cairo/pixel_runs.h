#pragma once
// The inner loops of compositing, one pixel at a time everywhere and several a step where the
// processor can: a turned picture's sampling along a run of target pixels whose samples,
// neighbours included, all lie inside the image (so that no pixel needs the edge's care), and
// a run of an upright picture's pixels OVER the target's.

#include <cstdint>

#include "platform/cairo/pixel_blend.h"

namespace gt::blend {

struct InteriorRun {
    std::uint32_t* target = nullptr;  // the run's first pixel
    const std::uint8_t* pixels = nullptr;
    int stride = 0;  // the image's, in bytes
    // The first pixel's sample point less half an image pixel, 16.16, and the step to the next.
    std::int64_t sx = 0, sy = 0, stepX = 0, stepY = 0;
    int count = 0;
};

// Bilinear samples of the run OVER its pixels, one at a time.
void sampleRunPlain(const InteriorRun& run);

#if defined(__x86_64__) || defined(__i386__)
// The same for the run's first pixels, 4 or 8 a step; returns how many were done (the rest are
// fewer than a step). Only on a processor that has the instructions.
int sampleRunSse41(const InteriorRun& run);
int sampleRunAvx2(const InteriorRun& run);
// `count` source pixels OVER the target's, 8 a step; returns how many were done.
int overRunAvx2(std::uint32_t* target, const std::uint32_t* source, int count);
#endif

}  // namespace gt::blend
