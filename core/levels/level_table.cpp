#include "core/levels/level_table.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>


namespace gt {
namespace {

constexpr std::string_view kLevelsFile = "levels.txt";
constexpr std::string_view kHintsFile = "hints.txt";
constexpr int kLevelFields = 11;  // level, eight cells, par, orient
constexpr int kHintFields = 9;    // level, eight cells

struct Line {
    int number;
    std::vector<std::string_view> fields;
};

// Non-blank lines with their comments cut off, split at spaces and tabs.
std::vector<Line> recordLines(std::string_view text) {
    std::vector<Line> lines;
    int number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        line = line.substr(0, line.find('#'));
        Line record{number, {}};
        std::size_t pos = 0;
        while (true) {
            pos = line.find_first_not_of(" \t\r", pos);
            if (pos == std::string_view::npos) break;
            const std::size_t stop = std::min(line.find_first_of(" \t\r", pos), line.size());
            record.fields.push_back(line.substr(pos, stop - pos));
            pos = stop;
        }
        if (!record.fields.empty()) lines.push_back(std::move(record));
    }
    return lines;
}

std::optional<int> number(std::string_view field) {
    int value = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (ec != std::errc{} || end != field.data() + field.size()) return std::nullopt;
    return value;
}

std::string quoted(std::string_view s) {
    std::string q;
    q.reserve(s.size() + 2);
    q += '\'';
    q += s;
    q += '\'';
    return q;
}

class Reader {
  public:
    Reader(std::string_view file, std::vector<std::string>& errors)
        : file_(file), errors_(errors) {}

    void fail(int line, const std::string& message) {
        errors_.push_back(std::string(file_) + " line " + std::to_string(line) + ": " + message);
    }
    void failFile(const std::string& message) {
        errors_.push_back(std::string(file_) + ": " + message);
    }

    // The level number in the first field, or nullopt after reporting why it is not one.
    std::optional<int> level(const Line& line) {
        const std::optional<int> n = number(line.fields[0]);
        if (!n || *n < 1 || *n > kLevelCount) {
            fail(line.number, "level " + quoted(line.fields[0]) + " is not a number from 1 to " +
                                  std::to_string(kLevelCount));
            return std::nullopt;
        }
        return n;
    }

    // Fields 1..8 as cells 1 2 4 5 6 7 8 9; false after reporting each fault.
    bool cells(const Line& line, std::array<PieceId, 10>& cell) {
        cell.fill(kNoPiece);
        std::array<bool, kGearPieces> named{};
        bool ok = true;
        for (int slot = 0; slot < 8; ++slot) {
            const std::string_view name = line.fields[1 + slot];
            if (name == ".") continue;
            const PieceId p = pieceByName(name);
            if (p == kNoPiece) {
                fail(line.number, "unknown piece " + quoted(name));
                ok = false;
                continue;
            }
            if (named[p]) {
                fail(line.number, std::string(name) + " named twice");
                ok = false;
                continue;
            }
            named[p] = true;
            cell[kPlayableCells[slot]] = p;
        }
        if (!ok) return false;
        int empty = 0;
        for (int c : kPlayableCells) empty += cell[c] == kNoPiece;
        if (empty < kMinEmptyCells || empty > kMaxEmptyCells) {
            fail(line.number, std::to_string(8 - empty) + " pieces; a layout has " +
                                  std::to_string(8 - kMaxEmptyCells) + " to " +
                                  std::to_string(8 - kMinEmptyCells) + " (1 to 4 empty cells)");
            return false;
        }
        return true;
    }

    bool fieldCount(const Line& line, int expected, std::string_view what) {
        if (static_cast<int>(line.fields.size()) == expected) return true;
        fail(line.number, "expected " + std::to_string(expected) + " fields (" + std::string(what) +
                              "), found " + std::to_string(line.fields.size()));
        return false;
    }

  private:
    std::string_view file_;
    std::vector<std::string>& errors_;
};

void readLevels(std::string_view text, LevelTables& t) {
    Reader in(kLevelsFile, t.errors);
    for (const Line& line : recordLines(text)) {
        if (!in.fieldCount(line, kLevelFields, "level, cells 1 2 4 5 6 7 8 9, par, orient")) {
            continue;
        }
        const std::optional<int> level = in.level(line);
        if (!level) continue;
        if (t.levelLine[*level] != 0) {
            in.fail(line.number, "level " + std::to_string(*level) +
                                     " given again (first on line " +
                                     std::to_string(t.levelLine[*level]) + ")");
            continue;
        }
        LevelLayout layout{};
        bool ok = in.cells(line, layout.cell);
        const std::optional<int> par = number(line.fields[9]);
        if (!par || *par < kMinPar || *par > kMaxPar) {
            in.fail(line.number, "par " + quoted(line.fields[9]) + " is not a number from " +
                                     std::to_string(kMinPar) + " to " + std::to_string(kMaxPar));
            ok = false;
        }
        const std::string_view orient = line.fields[10];
        if (orient != "true" && orient != "false") {
            in.fail(line.number, "orient " + quoted(orient) + " is neither true nor false");
            ok = false;
        }
        // A half-read record still claims its level, so that "missing" is not said as well.
        t.levelLine[*level] = line.number;
        if (!ok) continue;
        layout.two = *par;
        layout.thresholdOffset = *level == kFinaleLevel ? 1 : 2;
        layout.orient = orient == "true";
        t.levels[*level] = layout;
    }
    for (int level = 1; level <= kLevelCount; ++level) {
        if (t.levelLine[level] == 0) in.failFile("level " + std::to_string(level) + " missing");
    }
}

// Hints that parse, by level; only these are compared with their levels.
std::array<bool, kLevelCount + 1> readHints(std::string_view text, LevelTables& t) {
    Reader in(kHintsFile, t.errors);
    std::array<bool, kLevelCount + 1> read{};
    for (const Line& line : recordLines(text)) {
        if (!in.fieldCount(line, kHintFields, "level, cells 1 2 4 5 6 7 8 9")) continue;
        const std::optional<int> level = in.level(line);
        if (!level) continue;
        if (!levelHasHint(*level)) {
            in.fail(line.number, "level " + std::to_string(*level) + " has no hint");
            continue;
        }
        if (t.hintLine[*level] != 0) {
            in.fail(line.number, "hint for level " + std::to_string(*level) +
                                     " given again (first on line " +
                                     std::to_string(t.hintLine[*level]) + ")");
            continue;
        }
        t.hintLine[*level] = line.number;
        HintLayout hint{};
        if (!in.cells(line, hint.cell)) continue;
        t.hints[*level] = hint;
        read[*level] = true;
    }
    for (int level = 1; level <= kLevelCount; ++level) {
        if (levelHasHint(level) && t.hintLine[level] == 0) {
            in.failFile("hint for level " + std::to_string(level) + " missing");
        }
    }
    return read;
}

bool isRed(PieceId p) {
    return p != kNoPiece && !kPieces[p].movable;
}

void compareHints(const std::array<bool, kLevelCount + 1>& levelRead,
                  const std::array<bool, kLevelCount + 1>& hintRead, LevelTables& t) {
    Reader in(kHintsFile, t.errors);
    int redsTraded = 0;  // the level whose red gears trade places, if any
    for (int level = 1; level <= kLevelCount; ++level) {
        if (!levelRead[level] || !hintRead[level]) continue;
        const auto& start = t.levels[level].cell;
        const auto& hint = t.hints[level]->cell;
        const int line = t.hintLine[level];
        const std::string of = "level " + std::to_string(level) + "'s hint ";

        std::array<bool, kGearPieces> inStart{}, inHint{};
        for (int c : kPlayableCells) {
            if (start[c] != kNoPiece) inStart[start[c]] = true;
            if (hint[c] != kNoPiece) inHint[hint[c]] = true;
        }
        bool samePieces = true;
        for (int p = 0; p < kGearPieces; ++p) {
            if (inHint[p] && !inStart[p]) {
                in.fail(line, of + "names " + std::string(kPieces[p].name) +
                                  ", which the level does not have");
                samePieces = false;
            } else if (inStart[p] && !inHint[p]) {
                in.fail(line, of + "leaves out " + std::string(kPieces[p].name));
                samePieces = false;
            }
        }
        if (!samePieces) continue;

        bool redsMoved = false, redsSwapped = false, sameBoard = true;
        for (int c : kPlayableCells) {
            if (isRed(start[c]) != isRed(hint[c])) redsMoved = true;
            if (isRed(start[c]) && isRed(hint[c]) && start[c] != hint[c]) redsSwapped = true;
            const int kindStart = start[c] == kNoPiece ? kNoKind : kPieces[start[c]].kind;
            const int kindHint = hint[c] == kNoPiece ? kNoKind : kPieces[hint[c]].kind;
            if (kindStart != kindHint) sameBoard = false;
        }
        if (redsMoved) {
            in.fail(line, of + "puts red gears in other cells than the level does");
        } else if (redsSwapped) {
            if (redsTraded != 0) {
                in.fail(line, of + "lets red gears trade places, as level " +
                                  std::to_string(redsTraded) + "'s already does; one level may");
            } else {
                redsTraded = level;
            }
        }
        // Pieces of a kind look alike: swapping two of them would show the player the start.
        if (sameBoard) in.fail(line, of + "shows the level's start");
    }
}

}  // namespace

LevelTables parseLevelTables(std::string_view levelsText, std::string_view hintsText) {
    LevelTables t;
    readLevels(levelsText, t);
    std::array<bool, kLevelCount + 1> levelRead{};
    for (int level = 1; level <= kLevelCount; ++level) {
        levelRead[level] = t.levels[level].two != 0;
    }
    const auto hintRead = readHints(hintsText, t);
    compareHints(levelRead, hintRead, t);
    return t;
}

}  // namespace gt
