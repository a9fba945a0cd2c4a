// levelcheck daily-boards and levelcheck daily-year: the daily puzzle's tables made, and a
// year of days measured against what the week promises.
#include "content/daily.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/levels/board_features.h"
#include "core/levels/daily_search.h"
#include "core/levels/share_code.h"
#include "tools/levelcheck/commands.h"

namespace gt::levelcheck {
namespace {

// The highest par gets the smaller table, each lower par the larger one.
constexpr std::size_t kSharedTable = 128, kSundayTable = 64;
// How many boards are measured for each one kept: 384 for a table of 128, 192 for one of 64. The
// surplus is what lets each par choose its own range of hardness.
constexpr std::size_t kCandidatesPerBoard = 3;

struct Candidate {
    std::size_t found = 0;  // its place in the search's order
    std::string code;
    BoardFeatures features;
    int hardness = 0;
};

// One number from the features, higher for a harder board: above all a smaller share of first
// drops that keep to a shortest win (the player has fewer right ways to start), then a larger
// share that lose or jam at once, a tile that must move twice, fewer shortest lines. Shares in
// thousandths, so it stays in integers.
int hardnessOf(const BoardFeatures& f) {
    // A board without first drops divides by 1 instead of 0.
    const int drops = std::max(f.firstDrops, 1);
    const int goodShare = f.goodFirstDrops * 1000 / drops;
    const int trapShare = f.trapDrops * 1000 / drops;
    // Capped while still 64 bits wide, so a huge count cannot overflow the int. Beyond 40 lines a
    // board gets no easier, and the term takes off at most 200.
    const int lines = static_cast<int>(std::min<std::uint64_t>(f.lines, 40));
    // With 20 first drops, 5 good and 4 traps, 12 lines and no tile moving twice: 2 * (1000 - 250)
    // + 200 + 0 - 60 = 1640. A tile that must move twice would make it 1890.
    return 2 * (1000 - goodShare) + trapShare + (f.mustMoveTwice ? 250 : 0) - 5 * lines;
}

// Completes the argument to the first of January and leaves the checking to the date parser. Gives
// nothing unless there is exactly one argument and it parses.
std::optional<int> yearOf(const std::vector<std::string_view>& args) {
    if (args.size() != 1) return std::nullopt;
    const auto date = parseIsoDate(std::string(args[0]) + "-01-01");
    if (!date) return std::nullopt;
    return date->year;
}

}  // namespace

// Writes a whole C++ source file to standard output. For each par it collects different boards,
// ranks them by hardness, cuts one window out of the ranking and prints that window in search
// order.
int runDailyBoards() {
    std::printf(
        "// Made by `levelcheck daily-boards`; not edited by hand. For each par of the daily\n"
        "// puzzle, %zu times as many boards as its table holds were found by the search of\n"
        "// core/levels/daily_search.h (seeds 0, 1, 2 ... of that par; the first different boards\n"
        "// whose shortest win is the par less one), measured (core/levels/board_features.h) and\n"
        "// ranked by hardness: par 4 takes the easiest, par 7 the hardest, par 5 and 6 windows\n"
        "// evenly between, so that the week climbs in more than length. A table keeps the\n"
        "// search's order.\n",
        kCandidatesPerBoard);
    std::printf("#include \"content/daily.h\"\n\nnamespace gt {\n\n");
    std::printf(
        "const DailyBoards& builtInDailyBoards() {\n    static const DailyBoards boards{{{\n");
    for (int par = kDailyLowestPar; par <= kDailyHighestPar; ++par) {
        const std::size_t size = par == kDailyHighestPar ? kSundayTable : kSharedTable;
        const std::size_t wanted = kCandidatesPerBoard * size;
        std::vector<Candidate> candidates;
        std::set<std::string> codes;
        // There is no last seed: the search goes on until enough different boards are found, so
        // larger tables mean a longer run.
        for (std::uint64_t seed = 0; candidates.size() < wanted; ++seed) {
            // The par fills the upper 32 bits, so each par draws on seeds of its own: par 5 starts
            // at 5 * 2^32. The length asked for is one less than the par.
            const auto board =
                boardOfLength(par - 1, (std::uint64_t{static_cast<unsigned>(par)} << 32) + seed);
            if (!board) continue;
            std::string code = encodeShareCode(*board);
            // Boards count as the same when their share codes are equal; a repeat uses up its seed
            // but no place among the candidates.
            if (!codes.insert(code).second) continue;
            Candidate c{candidates.size(), std::move(code),
                        measureBoard(board->cell, board->orient)};
            c.hardness = hardnessOf(c.features);
            candidates.push_back(std::move(c));
        }
        // Stable, so boards of equal hardness stay in search order and the window's edges fall on
        // the same boards in every run.
        std::stable_sort(
            candidates.begin(), candidates.end(),
            [](const Candidate& a, const Candidate& b) { return a.hardness < b.hardness; });
        // Slides the window from the easiest end to the hardest. For pars 4 to 7 it starts at 256
        // * 0 / 3 = 0, 256 * 1 / 3 = 85, 256 * 2 / 3 = 170, and for the smaller last table at 128
        // * 3 / 3 = 128, which ends exactly at candidate 192.
        const std::size_t from = (wanted - size) * static_cast<std::size_t>(par - kDailyLowestPar) /
                                 static_cast<std::size_t>(kDailyHighestPar - kDailyLowestPar);
        std::vector<Candidate> chosen(
            candidates.begin() + static_cast<std::ptrdiff_t>(from),
            candidates.begin() + static_cast<std::ptrdiff_t>(from + size));
        // Undoes the ranking. The places are all different, so an unstable sort gives one order
        // only.
        std::sort(chosen.begin(), chosen.end(),
                  [](const Candidate& a, const Candidate& b) { return a.found < b.found; });
        std::printf("        // par %d\n        {", par);
        for (std::size_t i = 0; i < chosen.size(); ++i) {
            std::printf("%s\"%s\",", i % 8 == 0 ? "\n            " : " ", chosen[i].code.c_str());
        }
        std::printf("\n        },\n");
        std::fflush(stdout);
    }
    std::printf("    }}};\n    return boards;\n}\n\n}  // namespace gt\n");
    return 0;
}

// Prints one row of figures per weekday to standard output, then the faults to standard error.
// Returns 2 for a bad argument, 1 when there is a fault and 0 otherwise.
int runDailyYear(const std::vector<std::string_view>& args) {
    const auto year = yearOf(args);
    if (!year) {
        std::fprintf(stderr, "usage: levelcheck daily-year YYYY\n");
        return 2;
    }
    static constexpr const char* kNames[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    struct Sums {
        int days = 0, onTarget = 0, nearTarget = 0, parSum = 0, twice = 0;
        long good = 0, drops = 0, traps = 0;
        std::vector<std::uint64_t> lines;
        std::map<int, int> pars;
    };
    // Indexed by weekday with Monday as 0, the order of the names above and of the target pars.
    std::array<Sums, 7> by{};
    std::vector<std::string> faults;
    // Codes by day number, from 364 days before the year's first, to find a board back too soon.
    std::map<std::string, std::int64_t> lastSeen;
    const std::int64_t first = dayNumber({*year, 1, 1});
    // Walks 24 months from January of the year before; m = 13 is February of the year asked for.
    // Days such as 30 February are skipped by the calendar check.
    for (int m = 0; m < 24; ++m) {
        for (int d = 1; d <= 31; ++d) {
            const CalendarDate day{*year - 1 + m / 12, m % 12 + 1, d};
            if (!isCalendarDate(day)) continue;
            const std::int64_t n = dayNumber(day);
            // The 364 days before the year are enough: a board last used 365 days earlier may
            // return.
            if (n < first - 364 || n >= dayNumber({*year + 1, 1, 1})) continue;
            const DailyPuzzle daily = dailyPuzzle(day);
            // For a known code emplace changes nothing and hands back the entry with its earlier
            // day, from which the gap is taken.
            const auto [seen, fresh] = lastSeen.emplace(daily.code, n);
            if (!fresh && n - seen->second < 365) {
                faults.push_back(isoDate(day) + " repeats the board of " +
                                 std::to_string(n - seen->second) + " days before: " + daily.code);
            }
            // Moves the entry to this day, so the next gap is measured from the latest use.
            seen->second = n;
            // Earlier days only feed the repeat check and stay out of the figures.
            if (n < first) continue;
            const int par = daily.proof.layout.two;
            Sums& s = by[static_cast<std::size_t>(weekday(day))];
            const BoardFeatures f =
                measureBoard(daily.proof.layout.cell, daily.proof.layout.orient);
            ++s.days;
            s.parSum += par;
            s.onTarget += par == daily.targetPar;
            s.nearTarget += par >= daily.targetPar - 1 && par <= daily.targetPar + 1;
            ++s.pars[par];
            s.good += f.goodFirstDrops;
            s.drops += f.firstDrops;
            s.traps += f.trapDrops;
            s.twice += f.mustMoveTwice;
            s.lines.push_back(f.lines);
        }
    }
    std::printf(
        "%d   days  target  mean par  on target  pars            lines (median)  "
        "good first drops  traps  move twice\n",
        *year);
    for (std::size_t w = 0; w < 7; ++w) {
        Sums& s = by[w];
        // Sorted for the median, taken at size / 2: with 52 days that is the 27th value, the upper
        // of the middle two. Each weekday occurs at least 52 times in a year, so neither this nor
        // the divisions below meet an empty list.
        std::sort(s.lines.begin(), s.lines.end());
        std::string pars;
        for (const auto& [par, count] : s.pars) {
            pars += std::to_string(par) + ":" + std::to_string(count) + " ";
        }
        // The drop and trap shares are pooled over all the weekday's drops, so a day with many
        // drops weighs more. The on-target share is cut to a whole percent: 35 of 52 prints as 67.
        std::printf("%s   %4d  %6d  %8.2f  %8d%%  %-15s %14llu  %15.0f%%  %4.0f%%  %9.0f%%\n",
                    kNames[w], s.days, kDailyPar[w], static_cast<double>(s.parSum) / s.days,
                    100 * s.onTarget / s.days, pars.c_str(),
                    static_cast<unsigned long long>(s.lines[s.lines.size() / 2]),
                    100.0 * static_cast<double>(s.good) / static_cast<double>(s.drops),
                    100.0 * static_cast<double>(s.traps) / static_cast<double>(s.drops),
                    100.0 * s.twice / s.days);
        // Whole-number form of nine days in ten. Of 52 days 47 pass, as 470 is not below 468,
        // while 46 give 460 and fail.
        if (s.nearTarget * 10 < s.days * 9) {
            faults.push_back(std::string(kNames[w]) + ": par within one of " +
                             std::to_string(kDailyPar[w]) + " on fewer than 90% of days");
        }
    }
    // Compared as sums over days, so no rounding decides it: mean(Sun) - mean(Mon) >= 1.5.
    const Sums &mon = by[0], &sun = by[6];
    // Both sides are multiplied by twice the two day counts. With 52 days each, par sums of 208
    // and 286 give 2 * 78 * 52 = 8112 against 3 * 52 * 52 = 8112, which just passes; a Sunday sum
    // of 285 fails.
    if (2 * (sun.parSum * mon.days - mon.parSum * sun.days) < 3 * mon.days * sun.days) {
        faults.push_back("the mean par climbs by less than 1.5 from Monday to Sunday");
    }
    for (const std::string& f : faults)
        std::fprintf(stderr, "levelcheck daily-year: %s\n", f.c_str());
    return faults.empty() ? 0 : 1;
}

}  // namespace gt::levelcheck
