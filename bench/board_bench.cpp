// How long the gear-train walk takes: on the board that makes it do the most work, on a
// typical small train, and over every board the pieces can form.
#include <benchmark/benchmark.h>

#include "core/board/board_enum.h"
#include "core/board/board_text.h"
#include "core/board/walk.h"

namespace gt {
namespace {

GearBoard parsed(const char* text) {
    GearBoard b;
    parseKindBoard(text, b);
    return b;
}

void BM_WalkMaximumWork(benchmark::State& state) {
    GearBoard b = parsed("BIG BIG BIG BIG BIG BIG BIG .");
    b.pieces[0].id = BIG;  // an eighth big gear, one more than the game has
    b.contentCell[9] = 0;
    for (auto _ : state) {
        const WalkResult r = evaluateBoard(b);
        benchmark::DoNotOptimize(r);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WalkMaximumWork);

void BM_WalkWorkedExampleOne(benchmark::State& state) {
    GearBoard b = parsed(". DR . UD . DR UL .");
    for (auto _ : state) {
        const WalkResult r = evaluateBoard(b);
        benchmark::DoNotOptimize(r);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WalkWorkedExampleOne);

void BM_SweepEveryBoard(benchmark::State& state) {
    for (auto _ : state) {
        long jams = 0;
        forEachKindBoard([&](GearBoard& b) {
            evaluateBoard(b);
            jams += b.jammed;
        });
        benchmark::DoNotOptimize(jams);
    }
}
BENCHMARK(BM_SweepEveryBoard)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gt
