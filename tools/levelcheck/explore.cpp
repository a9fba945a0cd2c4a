// levelcheck explore: candidate levels for designers, with what makes them hard or easy; and
// levelcheck hints: a hint layout for each level, taken from its shortest winning line.
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "content/level_text.h"
#include "core/board/gear_board.h"
#include "core/board/walk.h"
#include "core/levels/level_proof.h"
#include "tools/levelcheck/commands.h"

namespace gt::levelcheck {
namespace {

constexpr const char* kExploreUsage =
    "usage: levelcheck explore [options]\n"
    "  Random starts (or every start of a piece set with --all), solved with the real engine;\n"
    "  prints the candidates whose par fits, fewest shortest lines first, as level lines.\n"
    "  --orient=true|false   drive direction (default true)\n"
    "  --par=P or --par=A..B par wanted (default 2..8)\n"
    "  --pieces=A,B,...      this piece set (names as in levels.txt)\n"
    "  --size=N --reds=R     else random sets of N pieces (4..7, default 5), R of them red\n"
    "  --all                 every distinct start of --pieces instead of random ones\n"
    "  --tries=N --seed=N    random starts to try (default 20000), and the seed\n"
    "  --show=N              candidates to print (default 20)\n"
    "  --open                only starts that are not jammed\n"
    "  --jammed              only starts that are jammed\n"
    "  --traps=N             only starts with at least N first drops that lose at once\n"
    "Each line ends with: lines (distinct shortest winning lines), good (first drops on one of\n"
    "them, of all first drops), losing (first drops that lose at once), jammed start.\n";

// Works on a board of its own, so the caller's cells stay as they are. The jammed flag means
// something only after evaluateBoard has walked the board.
bool jams(const Cells& cells) {
    GearBoard board;
    for (int c : kPlayableCells) board.contentCell[c] = cells[c];
    evaluateBoard(board);
    return board.jammed;
}

// Writes the cells in kPlayableCells order with a dot for an empty one, the same eight fields that
// runRate reads back from a level line.
std::string cellsText(const Cells& cells) {
    std::string out;
    for (int c : kPlayableCells) {
        if (!out.empty()) out += ' ';
        out += cells[c] == kNoPiece ? std::string(".") : std::string(kPieces[cells[c]].name);
    }
    return out;
}

// A start with its finished solution. The counters begin at zero and are filled in later:
// findTraps sets total, losing and losingDrops, findGoodDrops sets good, so a ratio of good to
// total needs both to have run.
struct Candidate {
    Candidate(const Cells& start, Solution s) : cells(start), solution(std::move(s)) {}
    Cells cells;
    Solution solution;
    int good = 0, total = 0, losing = 0;
    std::vector<Drop> losingDrops;
    bool jammed = false;
};

// Traps are cheap to find: one walk per first drop.
void findTraps(Candidate& c, bool orient) {
    for (const Drop& d : legalDrops(c.cells)) {
        ++c.total;
        // Only a drop that is a decided loss at once counts. One that leaves the board open but
        // unwinnable is not a trap here.
        if (judge(afterDrop(c.cells, d), orient) == Verdict::Loss) {
            ++c.losing;
            c.losingDrops.push_back(d);
        }
    }
}

// Good first drops cost a search each.
void findGoodDrops(Candidate& c, bool orient) {
    for (const Drop& d : legalDrops(c.cells)) {
        const Cells next = afterDrop(c.cells, d);
        const Verdict v = judge(next, orient);
        if (v == Verdict::Win) {
            // A drop is good when it starts a shortest line. One that wins at once is good only if
            // the shortest line is a single drop; otherwise the board after it must need exactly
            // one drop fewer. With a shortest line of 3, a drop to a board whose own shortest is 2
            // counts, and one to a board that needs 3 does not.
            c.good += c.solution.shortest == 1;
        } else if (v == Verdict::Open && solve(next, orient).shortest == c.solution.shortest - 1) {
            ++c.good;
        }
    }
}

// Takes the whole text as one int or gives nothing: an empty string, a leading plus, trailing
// characters as in 12x and a value too big for int all fail. A minus sign is read, so callers
// check the range.
std::optional<int> parseNumber(std::string_view s) {
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Every distinct arrangement of `pieces` over the eight cells, pieces of a kind taken as alike.
template <class Fn>
void forEachStart(const std::vector<PieceId>& pieces, Fn&& fn) {
    // Each slot holds an index into pieces, or -1 for an empty cell. There are eight slots, so
    // pieces may hold no more than eight.
    std::vector<int> slots(8, -1);
    for (std::size_t i = 0; i < pieces.size(); ++i) slots[i] = static_cast<int>(i);
    // next_permutation only moves upwards and ends after the last order, so it must begin from the
    // sorted one or arrangements would be missed. Five pieces give -1 -1 -1 0 1 2 3 4 and 8!/3! =
    // 6720 orders, since equal -1 entries are not told apart.
    std::sort(slots.begin(), slots.end());
    std::set<std::string> seen;
    do {
        Cells cells = emptyCells();
        for (int s = 0; s < 8; ++s) {
            if (slots[s] >= 0) cells[kPlayableCells[s]] = pieces[slots[s]];
        }
        if (seen.insert(lookOf(cells)).second) fn(cells);
    } while (std::next_permutation(slots.begin(), slots.end()));
}

// Calls fn once for each index below count and returns when all calls are done. Calls run at the
// same time and in no fixed order, so fn may write only to what belongs to its index, and it must
// not throw, as an exception leaving a thread ends the program.
template <class Fn>
void parallelFor(std::size_t count, Fn&& fn) {
    // hardware_concurrency may return 0 when the number is unknown; one worker is then still
    // started.
    const std::size_t workers = std::max(1u, std::thread::hardware_concurrency());
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> pool;
    for (std::size_t w = 0; w < workers; ++w) {
        pool.emplace_back([&] {
            // The shared counter hands each index to one worker, which takes another as soon as it
            // is free, so a long search does not hold up the rest. A worker ends when it draws an
            // index at or past count.
            for (std::size_t i; (i = next.fetch_add(1)) < count;) fn(i);
        });
    }
    for (auto& t : pool) t.join();
}

}  // namespace

// Gathers distinct starts, solves them in parallel, keeps those that pass the filters, then rates
// and prints the best. Options are all read before any search, and a bad one returns 2.
int runExplore(const std::vector<std::string_view>& args) {
    bool orient = true, all = false, openOnly = false, jammedOnly = false;
    int minTraps = 0, parLow = kMinPar, parHigh = kMaxPar, size = 5, reds = 0, tries = 20000,
        show = 20;
    unsigned seed = 1;
    std::vector<PieceId> pieces;
    for (std::string_view a : args) {
        const std::size_t eq = a.find('=');
        // Without an equals sign eq is npos, so key becomes the whole argument and value stays
        // empty, which the number options then refuse.
        const std::string_view key = a.substr(0, eq);
        const std::string_view value = eq == std::string_view::npos ? "" : a.substr(eq + 1);
        bool ok = true;
        // Sets ok from the parse and leaves out unchanged on failure. Range checks after it must
        // therefore keep ok in their condition, or they would hide a failed parse.
        auto num = [&](int& out) {
            const auto n = parseNumber(value);
            if (n) out = *n;
            ok = n.has_value();
        };
        if (key == "--orient") {
            ok = value == "true" || value == "false";
            orient = value == "true";
        } else if (key == "--par") {
            const std::size_t dots = value.find("..");
            // For 2..8 dots is 1, so the bounds come from "2" and "8". For a plain 5 dots is npos,
            // the whole value is read and both bounds are 5.
            const auto lo = parseNumber(value.substr(0, dots));
            const auto hi =
                dots == std::string_view::npos ? lo : parseNumber(value.substr(dots + 2));
            ok = lo && hi;
            if (ok) parLow = *lo, parHigh = *hi;
        } else if (key == "--pieces") {
            std::string_view rest = value;
            while (ok && !rest.empty()) {
                const std::size_t comma = rest.find(',');
                const PieceId p = pieceByName(rest.substr(0, comma));
                // An unknown name or a piece already in the set ends the loop with ok false.
                // Pieces add up over repeated --pieces options, and the size check below sees the
                // sum.
                ok = p != kNoPiece && std::find(pieces.begin(), pieces.end(), p) == pieces.end();
                pieces.push_back(p);
                rest = comma == std::string_view::npos ? "" : rest.substr(comma + 1);
            }
            ok = ok && pieces.size() >= 4 && pieces.size() <= 7;
        } else if (key == "--traps") {
            num(minTraps);
        } else if (key == "--size") {
            num(size);
            ok = ok && size >= 4 && size <= 7;
        } else if (key == "--reds") {
            num(reds);
            // With size at least 4 and reds at most 3, size - reds is at least 1 when the random
            // sets are drawn, whichever option came first.
            ok = ok && reds >= 0 && reds <= 3;
        } else if (key == "--tries") {
            num(tries);
            ok = ok && tries > 0;
        } else if (key == "--seed") {
            int s = 0;
            num(s);
            seed = static_cast<unsigned>(s);
        } else if (key == "--show") {
            num(show);
            ok = ok && show > 0;
        } else if (a == "--all") {
            // The bare flags are compared with the whole argument, not the key, so --all=1 is
            // refused.
            all = true;
        } else if (a == "--open") {
            openOnly = true;
        } else if (a == "--jammed") {
            jammedOnly = true;
        } else if (a == "--help") {
            std::fputs(kExploreUsage, stdout);
            return 0;
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "levelcheck explore: bad option '%.*s'\n%s",
                         static_cast<int>(a.size()), a.data(), kExploreUsage);
            return 2;
        }
    }
    // With no pieces, forEachStart would yield just the empty board.
    if (all && pieces.empty()) {
        std::fprintf(stderr, "levelcheck explore: --all needs --pieces\n");
        return 2;
    }

    // Starts first, then the searches spread over all cores: a search that finds no win visits
    // every board its pieces can form.
    std::vector<Cells> starts;
    std::set<std::string> seen;
    auto add = [&](const Cells& cells) {
        // Two starts that look alike are solved once, so random tries can give fewer starts than
        // --tries asks for.
        if (seen.insert(lookOf(cells)).second) starts.push_back(cells);
    };
    if (all) {
        forEachStart(pieces, add);
    } else {
        // One generator feeds every shuffle, so a repeated seed with the same options gives the
        // same starts in the same build. Standard libraries may shuffle differently.
        std::mt19937 rng(seed);
        std::vector<PieceId> movable, red;
        for (int p = 0; p < kGearPieces; ++p) {
            (kPieces[p].movable ? movable : red).push_back(static_cast<PieceId>(p));
        }
        for (int t = 0; t < tries; ++t) {
            // A set given by --pieces is used in every try and only its places vary. Otherwise
            // each try draws a new set: size 5 with 2 reds takes the first two of the shuffled red
            // list and the first three of the movable one.
            std::vector<PieceId> set = pieces;
            if (set.empty()) {
                std::shuffle(movable.begin(), movable.end(), rng);
                std::shuffle(red.begin(), red.end(), rng);
                set.assign(red.begin(), red.begin() + reds);
                set.insert(set.end(), movable.begin(), movable.begin() + (size - reds));
            }
            std::array<int, 8> order{0, 1, 2, 3, 4, 5, 6, 7};
            // Shuffling the cell indices and using the first set.size() of them gives each piece a
            // cell of its own.
            std::shuffle(order.begin(), order.end(), rng);
            Cells cells = emptyCells();
            for (std::size_t i = 0; i < set.size(); ++i) cells[kPlayableCells[order[i]]] = set[i];
            add(cells);
        }
    }

    // Sized before the threads start, so each worker fills only its own slot and no lock is
    // needed. A slot left empty means the start was rejected.
    std::vector<std::optional<Candidate>> results(starts.size());
    parallelFor(starts.size(), [&](std::size_t i) {
        Candidate c{starts[i], solve(starts[i], orient)};
        // Starts already decided and starts without a win have no line to rate. The tests that
        // need further walks come after this and the par range, so rejected starts cost no more
        // than their search.
        if (c.solution.start != Verdict::Open || c.solution.shortest < 0) return;
        // Par is one more than the number of drops in a shortest line: three drops make par 4.
        const int par = c.solution.shortest + 1;
        if (par < parLow || par > parHigh) return;
        c.jammed = jams(c.cells);
        // With both --open and --jammed set, every start is turned away here.
        if ((openOnly && c.jammed) || (jammedOnly && !c.jammed)) return;
        findTraps(c, orient);
        if (c.losing < minTraps) return;
        results[i] = c;
    });
    std::vector<Candidate> found;
    for (auto& r : results) {
        if (r) found.push_back(*r);
    }

    // Rating first drops costs a search per drop, so only the likeliest candidates get it.
    std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        return a.solution.lines < b.solution.lines;
    });
    // Keeps four times the number to be shown, 80 for the default 20, so that the share of good
    // drops can still decide between candidates with equally many lines.
    if (found.size() > static_cast<std::size_t>(show) * 4)
        found.erase(found.begin() + show * 4, found.end());
    parallelFor(found.size(), [&](std::size_t i) { findGoodDrops(found[i], orient); });
    std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        if (a.solution.lines != b.solution.lines) return a.solution.lines < b.solution.lines;
        // Compares good/total as fractions without dividing: 1 of 6 sorts before 1 of 4 because 1
        // * 4 < 1 * 6. The smaller share of good first drops comes first.
        return a.good * b.total < b.good * a.total;
    });
    if (found.size() > static_cast<std::size_t>(show))
        found.erase(found.begin() + show, found.end());
    for (const Candidate& c : found) {
        // The line starts with L in place of a level number and keeps its ratings behind a #, so
        // runRate can read it back unchanged.
        std::printf("L %s %d %s  # lines=%llu good=%d/%d losing=%d states=%ld jammed=%d:",
                    cellsText(c.cells).c_str(), c.solution.shortest + 1, orient ? "true" : "false",
                    static_cast<unsigned long long>(c.solution.lines), c.good, c.total, c.losing,
                    c.solution.states, c.jammed ? 1 : 0);
        for (const Drop& d : c.solution.drops) std::printf("  %s", describeDrop(d).c_str());
        std::printf("\n");
    }
    return 0;
}

int runRate() {
    std::string line;
    int status = 0;
    while (std::getline(std::cin, line)) {
        // Everything from # on is dropped, which also removes the ratings that explore prints.
        // Without a # the whole line stays.
        line = line.substr(0, line.find('#'));
        std::istringstream in(line);
        std::vector<std::string> f;
        for (std::string w; in >> w;) f.push_back(w);
        if (f.empty()) continue;
        Cells cells = emptyCells();
        // Eleven fields: a label, eight cells, the par and the direction. The label and par are
        // only echoed, so the par need not be a number.
        bool ok = f.size() == 11 && (f[10] == "true" || f[10] == "false");
        for (int i = 0; ok && i < 8; ++i) {
            if (f[1 + i] == ".") continue;
            const PieceId p = pieceByName(f[1 + i]);
            ok = p != kNoPiece;
            cells[kPlayableCells[i]] = p;
        }
        if (!ok) {
            std::fprintf(stderr, "levelcheck rate: not a level line: %s\n", line.c_str());
            status = 1;
            continue;
        }
        const bool orient = f[10] == "true";
        Candidate c{cells, solve(cells, orient)};
        // A decided start is reported but leaves the status at 0, unlike a line that cannot be
        // read.
        if (c.solution.start != Verdict::Open) {
            std::printf("%s: start decided\n", f[0].c_str());
            continue;
        }
        c.jammed = jams(cells);
        findTraps(c, orient);
        findGoodDrops(c, orient);
        std::printf("%s: par %d (written %s) lines=%llu good=%d/%d losing=%d states=%ld jammed=%d:",
                    f[0].c_str(), c.solution.shortest + 1, f[9].c_str(),
                    static_cast<unsigned long long>(c.solution.lines), c.good, c.total, c.losing,
                    c.solution.states, c.jammed ? 1 : 0);
        for (const Drop& d : c.solution.drops) std::printf("  %s", describeDrop(d).c_str());
        for (const Drop& d : c.losingDrops) std::printf("\n    loses: %s", describeDrop(d).c_str());
        std::printf("\n");
    }
    return status;
}

// Reads the level table itself rather than the checked one: hints are suggested exactly when
// hints.txt is missing records or has broken ones.
int runSuggestHints() {
    const LevelTables tables = parseLevelTables(content::levelsText(), content::hintsText());
    for (int level = 1; level <= kLevelCount; ++level) {
        if (!levelHasHint(level)) continue;
        const LevelLayout& layout = tables.levels[level];
        // A par of 0 in two marks a level without a usable record; its cells are not searched.
        if (layout.two == 0) {
            std::printf("# level %d: not read\n", level);
            continue;
        }
        const Cells start = layout.cell;
        const Solution s = solve(start, layout.orient);
        if (s.shortest < 0) {
            std::printf("# level %d: no win\n", level);
            continue;
        }
        // Best: the board one drop before the win on a shortest line, which teaches the line.
        // A one-drop level's start is that board, so take a board one drop away from it.
        std::vector<Cells> options;
        if (s.shortest >= 2) {
            Cells c = start;
            // Plays all drops but the last: of three, the first two. Writing i + 1 < size avoids
            // the unsigned wrap that size - 1 would give on an empty list.
            for (std::size_t i = 0; i + 1 < s.drops.size(); ++i) c = afterDrop(c, s.drops[i]);
            options.push_back(c);
        }
        // These come after the board from the shortest line, so they are picked only if that one
        // fails the tests.
        for (const Drop& d : legalDrops(start)) options.push_back(afterDrop(start, d));
        const Cells* pick = nullptr;
        // The first pass passes over jammed boards and the second accepts them, so a jammed hint
        // appears only when nothing else fits. The pick points into options, which must not grow
        // from here on.
        for (int pass = 0; pass < 2 && !pick; ++pass) {
            for (const Cells& c : options) {
                // A hint must differ in look from the start, be undecided and have a drop that
                // wins at once.
                if (lookOf(c) == lookOf(start) || judge(c, layout.orient) != Verdict::Open ||
                    !winningDrop(c, layout.orient) || (pass == 0 && jams(c))) {
                    continue;
                }
                pick = &c;
                break;
            }
        }
        if (pick) {
            std::printf("%d %s\n", level, cellsText(*pick).c_str());
        } else {
            std::printf("# level %d: no hint one drop from the start\n", level);
        }
    }
    return 0;
}

}  // namespace gt::levelcheck
