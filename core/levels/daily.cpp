// The daily puzzle. The procedure is fixed, so that a date gives the same puzzle everywhere;
// changing any step below changes every day's puzzle.
//
//  1. Numbers: splitmix64 seeded with the day number (days since 2000-01-01, as a 64-bit two's
//     complement word). Each number: state += 0x9E3779B97F4A7C15; z = state;
//     z = (z ^ z >> 30) * 0xBF58476D1CE4E5B9; z = (z ^ z >> 27) * 0x94D049BB133111EB;
//     z ^ z >> 31. A number below n is (the high 32 bits of one * n) >> 32.
//  2. A start: the drive reversed when a number below 3 is 0; 4 + (a number below 3) pieces; one
//     of them RED01_mc when a number below 4 is 0; the movable ones the first of the twelve
//     movable pieces, in table order, after a shuffle; placed in the first cells of 1 2 4 5 6 7
//     8 9 after a shuffle. A shuffle is Fisher-Yates: for i from the last index down to 1, swap
//     item i with item (a number below i + 1).
//  3. A climb from a start that some line of play wins and that is not decided yet (any other
//     start goes straight to step 4): up to kClimbSteps changes, each picked by a number below 3.
//     "The k-th" takes k as a fresh number below the count, counting in cell or table order.
//       0  two cells, the k-th and the k-th of the eight, trade what they hold; the pair is drawn
//          again while both are of one look (both empty included);
//       1  the k-th movable piece on the board gives its cell to the k-th of the movable pieces
//          of another look that are not on the board;
//       2  with fewer than kMostPieces pieces, the k-th movable piece off the board goes into the
//          k-th empty cell; else the k-th movable piece on the board leaves it.
//     Each changed board is solved, and kept when it is no farther from the range than the board
//     before: 0 within kDailyFewestDrops..kDailyMostDrops, else the drops short of the range or
//     beyond it, 20 when no line of play wins, 30 when the start is decided already. A board at
//     0 is the puzzle. (Climbing from a board that nothing wins was most of the time spent: its
//     neighbours mostly win nothing either, and each costs a search of every board it reaches.)
//     Pieces are renamed in cell order after every change (canonicalCells), which the numbers
//     drawn in later steps depend on.
//  4. A climb that ends out of range is followed by a fresh start (step 2) with the numbers that
//     follow, up to kDailyStarts starts. Should all of them fail (none of the days from 2000 to
//     2100 comes near), the puzzle is the built-in level with par in range that the day number
//     picks: the (day mod their count)-th of them, in level order.
//
// At most six pieces, so that every board leaves two cells empty and a search stays small.
#include "core/levels/daily.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace gt {
namespace {

constexpr int kFewestPieces = 4, kMostPieces = 6;
constexpr int kClimbSteps = 24;
constexpr int kNoWin = 20, kDecided = 30;

class Numbers {
  public:
    explicit Numbers(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        state_ += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    int below(int n) {
        return static_cast<int>(((next() >> 32) * static_cast<std::uint64_t>(n)) >> 32);
    }

    template <class T>
    void shuffle(std::vector<T>& items) {
        for (int i = static_cast<int>(items.size()) - 1; i > 0; --i) {
            std::swap(items[i], items[below(i + 1)]);
        }
    }

  private:
    std::uint64_t state_;
};

std::vector<PieceId> movablePieces() {
    std::vector<PieceId> pieces;
    for (int p = 0; p < kGearPieces; ++p) {
        if (kPieces[p].movable) pieces.push_back(static_cast<PieceId>(p));
    }
    return pieces;
}

SharedLevel freshStart(Numbers& numbers) {
    SharedLevel level;
    level.orient = numbers.below(3) != 0;
    const int count = kFewestPieces + numbers.below(kMostPieces - kFewestPieces + 1);
    const bool red = numbers.below(4) == 0;
    std::vector<PieceId> pieces = movablePieces();
    numbers.shuffle(pieces);
    pieces.resize(static_cast<std::size_t>(count - (red ? 1 : 0)));
    if (red) pieces.push_back(pieceByName("RED01_mc"));
    std::vector<int> cells(kPlayableCells.begin(), kPlayableCells.end());
    numbers.shuffle(cells);
    for (std::size_t i = 0; i < pieces.size(); ++i) level.cell[cells[i]] = pieces[i];
    level.cell = canonicalCells(level.cell);
    return level;
}

int pieceCount(const Cells& cells) {
    int n = 0;
    for (int c : kPlayableCells) n += cells[c] != kNoPiece;
    return n;
}

// Cells that hold a movable piece, or are empty.
std::vector<int> cellsWhere(const Cells& cells, bool movablePiece) {
    std::vector<int> found;
    for (int c : kPlayableCells) {
        const PieceId p = cells[c];
        if (movablePiece ? p != kNoPiece && kPieces[p].movable : p == kNoPiece) found.push_back(c);
    }
    return found;
}

SharedLevel changed(SharedLevel level, Numbers& numbers) {
    Cells& cells = level.cell;
    const std::vector<int> movableCells = cellsWhere(cells, true);
    const std::vector<int> emptyCellsNow = cellsWhere(cells, false);
    switch (numbers.below(3)) {
        case 0: {
            int a = 0, b = 0;
            do {
                a = kPlayableCells[numbers.below(8)];
                b = kPlayableCells[numbers.below(8)];
            } while (lookOfPiece(cells[a]) == lookOfPiece(cells[b]));
            std::swap(cells[a], cells[b]);
            break;
        }
        case 1: {
            const int cell = movableCells[numbers.below(static_cast<int>(movableCells.size()))];
            const PieceLook look = lookOfPiece(cells[cell]);
            std::vector<PieceId> others;
            for (PieceId p : movablePieces()) {
                const bool onBoard = std::find(cells.begin(), cells.end(), p) != cells.end();
                if (!onBoard && lookOfPiece(p) != look) others.push_back(p);
            }
            cells[cell] = others[numbers.below(static_cast<int>(others.size()))];
            break;
        }
        default: {
            if (pieceCount(cells) < kMostPieces) {
                std::vector<PieceId> off;
                for (PieceId p : movablePieces()) {
                    if (std::find(cells.begin(), cells.end(), p) == cells.end()) off.push_back(p);
                }
                const PieceId p = off[numbers.below(static_cast<int>(off.size()))];
                cells[emptyCellsNow[numbers.below(static_cast<int>(emptyCellsNow.size()))]] = p;
            } else {
                cells[movableCells[numbers.below(static_cast<int>(movableCells.size()))]] =
                    kNoPiece;
            }
            break;
        }
    }
    cells = canonicalCells(cells);
    return level;
}

int distanceFromRange(const Solution& s) {
    if (s.start != Verdict::Open) return kDecided;
    if (s.shortest < 0) return kNoWin;
    if (s.shortest < kDailyFewestDrops) return kDailyFewestDrops - s.shortest;
    if (s.shortest > kDailyMostDrops) return s.shortest - kDailyMostDrops;
    return 0;
}

// The built-in level with par in range that the day number picks, counting from the first.
int fallbackLevel(std::int64_t day, const LevelTables& levels) {
    std::vector<int> inRange;
    for (int level = 1; level <= kLevelCount; ++level) {
        const int shortest = levels.levels[level].two - 1;
        if (shortest >= kDailyFewestDrops && shortest <= kDailyMostDrops) inRange.push_back(level);
    }
    const auto count = static_cast<std::int64_t>(inRange.size());
    return inRange[static_cast<std::size_t>((day % count + count) % count)];
}

// Days since 0000-03-01 (Howard Hinnant's days-from-civil): years are counted from March, so
// that a leap day ends its year, in eras of 400 years of 146097 days.
constexpr std::int64_t civilDays(const CalendarDate& date) {
    const std::int64_t y = date.year - (date.month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t month = date.month > 2 ? date.month - 3 : date.month + 9;
    const std::int64_t dayOfYear = (153 * month + 2) / 5 + date.day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra;
}

}  // namespace

bool isCalendarDate(const CalendarDate& date) {
    if (date.year < 1 || date.year > 9999 || date.month < 1 || date.month > 12) return false;
    const bool leap = date.year % 4 == 0 && (date.year % 100 != 0 || date.year % 400 == 0);
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int days = kDays[date.month - 1] + (date.month == 2 && leap ? 1 : 0);
    return date.day >= 1 && date.day <= days;
}

std::int64_t dayNumber(const CalendarDate& date) {
    return civilDays(date) - civilDays({2000, 1, 1});
}

std::optional<CalendarDate> parseIsoDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    auto digits = [&](std::size_t from, std::size_t count) -> std::optional<int> {
        int value = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const auto y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
    if (!y || !m || !d) return std::nullopt;
    const CalendarDate date{*y, *m, *d};
    if (!isCalendarDate(date)) return std::nullopt;
    return date;
}

std::string isoDate(const CalendarDate& date) {
    char text[40];  // room for any int, so no warning of a cut
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

DailyPuzzle dailyPuzzle(const CalendarDate& date, const LevelTables& levels, int starts) {
    if (!isCalendarDate(date)) {
        throw std::invalid_argument("no such day: " + std::to_string(date.year) + "-" +
                                    std::to_string(date.month) + "-" + std::to_string(date.day));
    }
    DailyPuzzle puzzle;
    puzzle.date = date;
    const std::int64_t day = dayNumber(date);
    Numbers numbers(static_cast<std::uint64_t>(day));
    for (int start = 0; start < starts; ++start) {
        SharedLevel board = freshStart(numbers);
        ProvenLevel proof = proveSharedLevel(board);
        ++puzzle.boardsTried;
        puzzle.boardsSearched += proof.solution.states;
        int distance = distanceFromRange(proof.solution);
        const bool worthClimbing = distance < kNoWin;
        for (int step = 0; worthClimbing && step < kClimbSteps && distance > 0; ++step) {
            const SharedLevel next = changed(board, numbers);
            ProvenLevel nextProof = proveSharedLevel(next);
            ++puzzle.boardsTried;
            puzzle.boardsSearched += nextProof.solution.states;
            const int nextDistance = distanceFromRange(nextProof.solution);
            if (nextDistance <= distance) {
                board = next;
                proof = std::move(nextProof);
                distance = nextDistance;
            }
        }
        if (distance == 0) {
            puzzle.proof = std::move(proof);
            return puzzle;
        }
    }
    puzzle.builtInLevel = fallbackLevel(day, levels);
    const LevelLayout& layout = levels.levels[puzzle.builtInLevel];
    puzzle.proof = proveSharedLevel({canonicalCells(layout.cell), layout.orient});
    return puzzle;
}

}  // namespace gt
