/*
 * Turns the texts of the two tables into one LevelTables, adding a message for each fault instead
 * of stopping. Levels are read first, then hints, and a hint is compared with its level only when
 * both were read. levelLine and hintLine give the line for messages and also mark a level as
 * claimed, so 0 means that no record has taken it. A record that claims its level but fails its
 * checks leaves the layout or hint at its initial value.
 */
#include "core/levels/level_table.h"

#include <stdexcept>

#include "core/levels/level_record.h"
#include "core/text/shown_text.h"

namespace gt {
namespace {

constexpr std::string_view kLevelsFile = "levels.txt";
constexpr std::string_view kHintsFile = "hints.txt";

// Puts the file name, and the line where there is one, in front of each message. It holds a
// reference to the error list, so it must not outlive the LevelTables it reports into.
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
    std::optional<int> level(const RecordLine& line) {
        const std::optional<int> n = wholeNumber(line.fields[0]);
        // Callers index the per-level arrays, of kLevelCount + 1 entries, with the result, so this
        // range test is their bounds check.
        if (!n || *n < 1 || *n > kLevelCount) {
            fail(line.number, "level " + shownText(line.fields[0]) + " is not a number from 1 to " +
                                  std::to_string(kLevelCount));
            return std::nullopt;
        }
        return n;
    }

    // An empty list adds nothing, so callers pass their faults on without testing whether the
    // record was read.
    void fail(int line, const std::vector<std::string>& faults) {
        for (const std::string& f : faults) fail(line, f);
    }

    bool fieldCount(const RecordLine& line, int expected, std::string_view what) {
        const auto fault = fieldCountFault(line, expected, what);
        if (fault) fail(line.number, *fault);
        return !fault;
    }

  private:
    std::string_view file_;
    std::vector<std::string>& errors_;
};

void readLevels(std::string_view text, LevelTables& t) {
    Reader in(kLevelsFile, t.errors);
    for (const RecordLine& line : recordLines(text)) {
        // Must come before the other checks, which index the fields directly. A line with the
        // wrong count claims no level: if the only line for level 12 has ten fields, both the
        // count and "level 12 missing" are reported.
        if (!in.fieldCount(line, kLevelFields, kLevelFieldNames)) continue;
        const std::optional<int> level = in.level(line);
        if (!level) continue;
        // The first line to claim a level keeps it, even if that record had faults; a later one is
        // refused before its cells are read.
        if (t.levelLine[*level] != 0) {
            in.fail(line.number, "level " + std::to_string(*level) +
                                     " given again (first on line " +
                                     std::to_string(t.levelLine[*level]) + ")");
            continue;
        }
        std::vector<std::string> faults;
        const std::optional<LevelRecord> read = readLevelRecord(line, faults);
        in.fail(line.number, faults);
        // A half-read record still claims its level, so that "missing" is not said as well.
        t.levelLine[*level] = line.number;
        if (!read) continue;
        LevelLayout layout{};
        layout.cell = read->cell;
        layout.two = read->par;
        layout.thresholdOffset = *level == kFinaleLevel ? 1 : 2;
        layout.orient = read->orient;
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
    for (const RecordLine& line : recordLines(text)) {
        if (!in.fieldCount(line, kHintFields, kHintFieldNames)) continue;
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
        std::vector<std::string> faults;
        const auto cells = readCells(line, faults);
        in.fail(line.number, faults);
        if (!cells) continue;
        t.hints[*level] = HintLayout{*cells};
        // Set only after the hint is stored, so compareHints can dereference the optional wherever
        // this is true.
        read[*level] = true;
    }
    for (int level = 1; level <= kLevelCount; ++level) {
        if (levelHasHint(level) && t.hintLine[level] == 0) {
            in.failFile("hint for level " + std::to_string(level) + " missing");
        }
    }
    return read;
}

void compareHints(const std::array<bool, kLevelCount + 1>& levelRead,
                  const std::array<bool, kLevelCount + 1>& hintRead, LevelTables& t) {
    Reader in(kHintsFile, t.errors);
    int redsTradedOn = 0;  // the level whose red gears trade places, if any
    for (int level = 1; level <= kLevelCount; ++level) {
        if (!levelRead[level] || !hintRead[level]) continue;
        const auto& start = t.levels[level].cell;
        const auto& hint = t.hints[level]->cell;
        const int line = t.hintLine[level];
        const std::string of = "level " + std::to_string(level) + "'s hint ";
        // Levels are visited in ascending order, so the lowest one that trades red gears is let
        // through, wherever its line stands in the file: if 7 and 20 both do, 7 is remembered and
        // 20 gets the fault.
        const auto redsTraded = [&]() -> std::optional<std::string> {
            if (redsTradedOn != 0) {
                return of + "lets red gears trade places, as level " +
                       std::to_string(redsTradedOn) + "'s already does; one level may";
            }
            redsTradedOn = level;
            return std::nullopt;
        };
        in.fail(line, compareHintWithStart(start, hint, of, redsTraded));
    }
}

}  // namespace

LevelTables parseLevelTables(std::string_view levelsText, std::string_view hintsText) {
    LevelTables t;
    readLevels(levelsText, t);
    std::array<bool, kLevelCount + 1> levelRead{};
    for (int level = 1; level <= kLevelCount; ++level) {
        // A level that was not read keeps par 0 from the initialisation of LevelTables, while an
        // accepted par is at least kMinPar, which is 2. The test relies on kMinPar staying above
        // 0.
        levelRead[level] = t.levels[level].two != 0;
    }
    const auto hintRead = readHints(hintsText, t);
    compareHints(levelRead, hintRead, t);
    return t;
}

}  // namespace gt
