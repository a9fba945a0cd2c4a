/*
 * Reads a level file's text into a LevelFile and writes a level back as one line. Loading splits
 * the text into record lines, reads the first as the level and proves it by solving the board,
 * then checks an optional second line as that level's hint. Faults from these steps gather in one
 * list, so a single load can report several, and a file is handed back only when that list is
 * empty.
 */
#include "core/levels/level_file.h"

#include "core/levels/level_proof.h"
#include "core/levels/level_record.h"
#include "core/levels/shared_level.h"
#include "core/text/shown_text.h"

namespace gt {
namespace {

// Puts the file's name, and the line number where there is one, before each message. It keeps only
// a view of the name and a reference to the caller's list, so both must outlive it.
class FileErrors {
  public:
    FileErrors(std::string_view name, std::vector<std::string>& errors)
        : name_(name), errors_(errors) {}

    void fail(int line, const std::string& message) {
        errors_.push_back(std::string(name_) + ":" + std::to_string(line) + ": " + message);
    }
    // An empty list adds nothing, so callers pass on their results without testing them first.
    void fail(int line, const std::vector<std::string>& faults) {
        for (const std::string& f : faults) fail(line, f);
    }
    void failFile(const std::string& message) {
        errors_.push_back(std::string(name_) + ": " + message);
    }

  private:
    std::string_view name_;
    std::vector<std::string>& errors_;
};

// Serves the level line and the hint line alike. An empty result has already been reported here,
// so callers add no message of their own.
std::optional<int> levelNumber(const RecordLine& line, FileErrors& errors) {
    const std::optional<int> n = wholeNumber(line.fields[0]);
    if (!n || *n < 1) {
        errors.fail(line.number,
                    "level " + shownText(line.fields[0]) + " is not a whole number from 1 up");
        return std::nullopt;
    }
    return n;
}

// The proof's verdict in the words levelcheck uses for the built-in levels.
std::optional<std::string> proofFault(const LevelRecord& record) {
    const ProvenLevel proof = proveSharedLevel({record.cell, record.orient});
    const Solution& s = proof.solution;
    switch (proof.refusal) {
        case LevelRefusal::DecidedAtStart:
            return std::string("the start is decided already: a ") +
                   (s.start == Verdict::Win ? "win" : "loss");
        case LevelRefusal::Unsolvable:
            return "no line of play wins";
        case LevelRefusal::ParTooHigh:
            return "the fewest drops that win are " + std::to_string(s.shortest) +
                   ", so par would be " + std::to_string(s.shortest + 1) + ", above " +
                   std::to_string(kMaxPar);
        case LevelRefusal::None:
            break;
    }
    // The par must match the proof exactly, not merely be reachable: with a shortest win of 4
    // drops, a line that says par 6 is told that par must be 5.
    if (proof.layout.two == record.par) return std::nullopt;
    return "par " + std::to_string(record.par) + ", but the fewest drops that win are " +
           std::to_string(s.shortest) + ", so par must be " + std::to_string(proof.layout.two);
}

}  // namespace

LevelFileLoad loadLevelFile(std::string_view name, std::string_view text) {
    LevelFileLoad load;
    FileErrors errors(name, load.errors);
    // Some editors start a UTF-8 file with a byte-order mark; it is no part of the level.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // This has to come before the split, or the mark would stick to the level number in the first
    // field.
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    const std::vector<RecordLine> lines = recordLines(text);
    if (lines.empty()) {
        errors.failFile("no level line in the file");
        return load;
    }
    const RecordLine& levelLine = lines[0];
    std::optional<int> number;
    std::optional<LevelRecord> record;
    // The field count is checked first because the readers below take fields by position.
    if (const auto fault = fieldCountFault(levelLine, kLevelFields, kLevelFieldNames)) {
        errors.fail(levelLine.number, *fault);
    } else {
        number = levelNumber(levelLine, errors);
        std::vector<std::string> faults;
        record = readLevelRecord(levelLine, faults);
        errors.fail(levelLine.number, faults);
        if (record) {
            if (const auto proof = proofFault(*record)) errors.fail(levelLine.number, *proof);
        }
    }

    std::optional<HintLayout> hint;
    if (lines.size() >= 2) {
        const RecordLine& hintLine = lines[1];
        if (const auto fault = fieldCountFault(hintLine, kHintFields, kHintFieldNames)) {
            errors.fail(hintLine.number, *fault);
        } else {
            const std::optional<int> hintNumber = levelNumber(hintLine, errors);
            // Compared only when both numbers could be read, so a bad number is reported once and
            // not again as a mismatch.
            if (hintNumber && number && *hintNumber != *number) {
                errors.fail(hintLine.number,
                            "the hint is for level " + std::to_string(*hintNumber) +
                                ", but the file's level is " + std::to_string(*number));
            }
            std::vector<std::string> faults;
            const auto cells = readCells(hintLine, faults);
            errors.fail(hintLine.number, faults);
            // The hint's own cells are read even when the level line failed, but comparing them
            // needs a sound start.
            if (cells && record && number) {
                const std::string of = "level " + std::to_string(*number) + "'s hint ";
                // A level of its own may let its red gears trade places in the hint.
                const auto compared = compareHintWithStart(
                    record->cell, *cells, of, [] { return std::optional<std::string>(); });
                errors.fail(hintLine.number, compared);
                if (compared.empty()) {
                    errors.fail(hintLine.number,
                                hintFaults(*number, HintLayout{*cells}, record->orient));
                }
                hint = HintLayout{*cells};
            }
        }
    }

    for (std::size_t i = 2; i < lines.size(); ++i) {
        errors.fail(lines[i].number, "a level file holds one level line and one hint line at most");
    }

    // Below this point number and record are dereferenced unchecked: an empty list has to mean
    // that both were read. A hint stored despite faults is dropped here too.
    if (!load.errors.empty()) return load;
    LevelFile file;
    file.number = *number;
    file.level.cell = record->cell;
    file.level.two = record->par;
    file.level.thresholdOffset = 2;
    file.level.orient = record->orient;
    file.hint = hint;
    load.file = file;
    return load;
}

// Writes the fields in the order number, playable cells, par, drive direction, with a dot for an
// empty cell. The thresholdOffset is not written; loading sets it to 2 for every level.
std::string levelLineText(int number, const LevelLayout& level) {
    std::string line = std::to_string(number);
    for (int c : kPlayableCells) {
        line += ' ';
        line += level.cell[c] == kNoPiece ? std::string_view(".") : kPieces[level.cell[c]].name;
    }
    line += ' ' + std::to_string(level.two) + (level.orient ? " true" : " false");
    return line;
}

}  // namespace gt
