// levelcheck code LINE, levelcheck uncode CODE and levelcheck daily YYYY-MM-DD: levels from
// outside the built-in set, as a designer sees them. Each prints a level line that a level file
// or levels.txt can take, with its proven par.
#include <cstdio>
#include <string>

#include "content/daily.h"
#include "core/levels/level_file.h"
#include "core/levels/level_record.h"
#include "core/levels/share_code.h"
#include "tools/levelcheck/commands.h"

namespace gt::levelcheck {
namespace {

// Turns level lines into share codes and back, and dates into level lines, with results on
// standard output and complaints on standard error. A wrong call returns 2, and a level or code
// that is refused returns 1. runCode first joins its arguments into one text, so a level line
// works quoted or unquoted; runUncode and runDaily take exactly one argument and both print
// through printLevel.
std::string joined(const std::vector<std::string_view>& args) {
    std::string text;
    for (std::string_view a : args) {
        // The test is on the text so far, so no space comes first: "a" and "b" give "a b".
        if (!text.empty()) text += ' ';
        text += a;
    }
    return text;
}

// The note follows a '#' on the level's own line, so it must not contain a line break.
void printLevel(const LevelLayout& layout, const std::string& note) {
    std::printf("%s  # %s\n", levelLineText(kOutsideLevelNumber, layout).c_str(), note.c_str());
}

}  // namespace

int runCode(const std::vector<std::string_view>& args) {
    const std::string text = joined(args);
    const std::vector<RecordLine> lines = recordLines(text);
    if (lines.size() != 1) {
        std::fprintf(stderr, "usage: levelcheck code LINE  (one level line, as in levels.txt)\n");
        return 2;
    }
    std::vector<std::string> faults;
    // The fields are read only if their count is right; otherwise record stays empty and the fault
    // printed below explains the status 1.
    if (auto fault = fieldCountFault(lines[0], kLevelFields, kLevelFieldNames)) {
        faults.push_back(std::move(*fault));
    }
    std::optional<LevelRecord> record;
    if (faults.empty()) record = readLevelRecord(lines[0], faults);
    for (const std::string& f : faults) std::fprintf(stderr, "levelcheck code: %s\n", f.c_str());
    if (!record) return 1;

    // Only the cells and the orient flag go into the code; the written par is left out and merely
    // compared with the proven one below.
    const SharedLevel level{record->cell, record->orient};
    const ProvenLevel proof = proveSharedLevel(level);
    if (!proof.proven()) {
        std::fprintf(stderr, "levelcheck code: %s\n", proof.message.c_str());
        return 1;
    }
    std::printf("%s\n", encodeShareCode(level).c_str());
    // A differing par is only a notice: the code is already printed and the status stays 0.
    if (proof.layout.two != record->par) {
        std::fprintf(stderr, "levelcheck code: par %d is written, but the proof gives par %d\n",
                     record->par, proof.layout.two);
    }
    return 0;
}

int runUncode(const std::vector<std::string_view>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: levelcheck uncode CODE\n");
        return 2;
    }
    const OpenedCode opened = openShareCode(args[0]);
    if (!opened.ok()) {
        std::fprintf(stderr, "%s\n", opened.message().c_str());
        return 1;
    }
    // The proof is dereferenced only after ok() has held. The code shown is encoded afresh from
    // the opened level, not copied from the argument.
    printLevel(opened.proof->layout, "code " + encodeShareCode(opened.code.level));
    return 0;
}

int runDaily(const std::vector<std::string_view>& args) {
    // A wrong number of arguments and an unreadable date both leave this empty, so one usage
    // message serves both.
    const std::optional<CalendarDate> date =
        args.size() == 1 ? parseIsoDate(args[0]) : std::nullopt;
    if (!date) {
        std::fprintf(stderr,
                     "usage: levelcheck daily YYYY-MM-DD  (a day of the years 1 to 9999)\n");
        return 2;
    }
    const DailyPuzzle daily = dailyPuzzle(*date);
    // This refers into daily, which must stay alive until the line is printed.
    const LevelLayout& layout = daily.proof.layout;
    // The proven par and the weekday's target are printed side by side, so a day that misses its
    // target shows.
    printLevel(layout, std::string(args[0]) + ", par " + std::to_string(layout.two) + " (the " +
                           "weekday's " + std::to_string(daily.targetPar) + "), code " +
                           daily.code);
    return 0;
}

}  // namespace gt::levelcheck
