// How long the daily puzzle takes to make (goal: 100 ms at most for any date): every date of a
// year, reported as the slowest and the median date, and the year's slowest date on its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "content/daily.h"

namespace gt {
namespace {

std::vector<CalendarDate> datesOf(int year) {
    std::vector<CalendarDate> dates;
    for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= 31; ++day) {
            if (isCalendarDate({year, month, day})) dates.push_back({year, month, day});
        }
    }
    return dates;
}

void BM_DailyEveryDateOfAYear(benchmark::State& state) {
    const std::vector<CalendarDate> dates = datesOf(static_cast<int>(state.range(0)));
    std::vector<double> ms;
    long mostSearched = 0;
    for (auto _ : state) {
        for (const CalendarDate& date : dates) {
            const auto begin = std::chrono::steady_clock::now();
            const DailyPuzzle daily = dailyPuzzle(date);
            const auto end = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(daily);
            ms.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
            mostSearched = std::max(mostSearched, daily.boardsSearched);
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["dates"] = static_cast<double>(dates.size());
    state.counters["max_ms"] = ms.back();
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["most_searched"] = static_cast<double>(mostSearched);
}
BENCHMARK(BM_DailyEveryDateOfAYear)->Arg(2024)->Arg(2025)->Unit(benchmark::kMillisecond);

// The date of the year whose searches reach the most boards, measured on its own.
void BM_DailyHardestDateOfAYear(benchmark::State& state) {
    CalendarDate hardest;
    long mostSearched = 0;
    for (const CalendarDate& date : datesOf(static_cast<int>(state.range(0)))) {
        const long searched = dailyPuzzle(date).boardsSearched;
        if (searched > mostSearched) mostSearched = searched, hardest = date;
    }
    for (auto _ : state) benchmark::DoNotOptimize(dailyPuzzle(hardest));
    state.counters["boards_searched"] = static_cast<double>(mostSearched);
    state.counters["month"] = hardest.month;
    state.counters["day"] = hardest.day;
}
BENCHMARK(BM_DailyHardestDateOfAYear)->Arg(2025)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gt
