// How long the daily puzzle takes to make (goal: 100 ms at most for any date): every date of
// 2000 to 2100, reported as the slowest and the median date, and the slowest date on its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "content/daily.h"

namespace gt {
namespace {

std::vector<CalendarDate> datesOf(int firstYear, int lastYear) {
    std::vector<CalendarDate> dates;
    for (int year = firstYear; year <= lastYear; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= 31; ++day) {
                if (isCalendarDate({year, month, day})) dates.push_back({year, month, day});
            }
        }
    }
    return dates;
}

void BM_DailyEveryDate(benchmark::State& state) {
    const std::vector<CalendarDate> dates =
        datesOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::vector<double> ms;
    double slowest = 0;
    CalendarDate slowestDate;
    for (auto _ : state) {
        for (const CalendarDate& date : dates) {
            const auto begin = std::chrono::steady_clock::now();
            const DailyPuzzle daily = dailyPuzzle(date);
            const auto end = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(daily);
            ms.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
            if (ms.back() > slowest) slowest = ms.back(), slowestDate = date;
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["dates"] = static_cast<double>(dates.size());
    state.counters["max_ms"] = ms.back();
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["slowest_year"] = slowestDate.year;
    state.counters["slowest_month"] = slowestDate.month;
    state.counters["slowest_day"] = slowestDate.day;
}
BENCHMARK(BM_DailyEveryDate)->Args({2000, 2100})->Iterations(1)->Unit(benchmark::kMillisecond);

// The date whose board's proof reaches the most states, measured on its own.
void BM_DailyHardestDate(benchmark::State& state) {
    CalendarDate hardest;
    long mostSearched = 0;
    for (const CalendarDate& date : datesOf(2000, 2100)) {
        const long searched = dailyPuzzle(date).proof.solution.states;
        if (searched > mostSearched) mostSearched = searched, hardest = date;
    }
    for (auto _ : state) benchmark::DoNotOptimize(dailyPuzzle(hardest));
    state.counters["states"] = static_cast<double>(mostSearched);
    state.counters["year"] = hardest.year;
    state.counters["month"] = hardest.month;
    state.counters["day"] = hardest.day;
}
BENCHMARK(BM_DailyHardestDate)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gt
