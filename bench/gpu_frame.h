#pragma once
// One frame on the GPU compositor in a window of the given size, for render_bench.

#include <benchmark/benchmark.h>

#include "platform/common/session.h"
#include "platform/common/stage_place.h"

namespace gt {

// Each iteration: the game's update, the frame listed and drawn as textured quads, presented.
// The time is the main thread's: issuing the quads and presenting them.
void gpuFrame(benchmark::State& state, Session& session, Size size);

}  // namespace gt
