// How long opening a share code takes, its proof included (goal: 20 ms): the codes of the 54
// levels, reported as the slowest and the median, the level whose proof searches the most
// boards, and the costliest code there can be. Reading and writing a code costs next to nothing
// beside the proof; the round trip is measured too.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "content/level_tables.h"
#include "core/levels/level_table.h"
#include "core/levels/share_code.h"

namespace gt {
namespace {

std::string codeOfLevel(int level) {
    const LevelLayout& layout = levelLayout(level);
    return encodeShareCode({layout.cell, layout.orient});
}

void BM_OpenEveryLevelCode(benchmark::State& state) {
    std::vector<std::string> codes;
    for (int level = 1; level <= kLevelCount; ++level) codes.push_back(codeOfLevel(level));
    std::vector<double> ms;
    for (auto _ : state) {
        for (const std::string& code : codes) {
            const auto begin = std::chrono::steady_clock::now();
            const OpenedCode opened = openShareCode(code);
            const auto end = std::chrono::steady_clock::now();
            if (!opened.ok()) state.SkipWithError(opened.message().c_str());
            ms.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["max_ms"] = ms.back();
    state.counters["median_ms"] = ms[ms.size() / 2];
}
BENCHMARK(BM_OpenEveryLevelCode)->Unit(benchmark::kMillisecond);

// Level 53: of the built-in levels, the one whose proof reaches the most boards.
void BM_OpenLevel53Code(benchmark::State& state) {
    const std::string code = codeOfLevel(53);
    long boards = 0;
    for (auto _ : state) {
        const OpenedCode opened = openShareCode(code);
        boards = opened.proof->solution.states;
        benchmark::DoNotOptimize(opened);
    }
    state.counters["boards"] = static_cast<double>(boards);
}
BENCHMARK(BM_OpenLevel53Code)->Unit(benchmark::kMillisecond);

// UR DR BIG RL . UL DL UD, reversed: seven pieces of seven looks and one empty cell, and no line
// of play wins, so the proof visits every one of the 8! boards they can form before it refuses.
void BM_OpenCostliestCode(benchmark::State& state) {
    long boards = 0;
    for (auto _ : state) {
        const OpenedCode opened = openShareCode("GGQ2VD6");
        if (opened.ok()) state.SkipWithError("the costliest code should be refused");
        boards = opened.proof->solution.states;
        benchmark::DoNotOptimize(opened);
    }
    state.counters["boards"] = static_cast<double>(boards);
}
BENCHMARK(BM_OpenCostliestCode)->Unit(benchmark::kMillisecond);

void BM_CodeRoundTrip(benchmark::State& state) {
    const LevelLayout& layout = levelLayout(54);
    const SharedLevel level{layout.cell, layout.orient};
    for (auto _ : state) {
        const DecodedCode decoded = decodeShareCode(encodeShareCode(level));
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(BM_CodeRoundTrip);

}  // namespace
}  // namespace gt
