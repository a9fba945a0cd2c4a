/*
 * Turns a proven layout into the level record that the game plays from outside its own table. The
 * three public makers start from levelOf, which fills in the origin, layout, hint and share code,
 * and then add their own plaque and title. The daily maker also puts the date in place of the code
 * as the key for results.
 */
#include "game/outside_level.h"

#include "core/levels/share_code.h"

namespace gt {
namespace {

HintLayout hintOf(const ProvenLevel& proof) {
    HintLayout hint{proof.layout.cell};
    const std::vector<Drop>& line = proof.solution.drops;
    // Stops one drop short of the win: of three drops two are played, and with one or none the
    // start cells stay. Comparing k + 1 avoids size() - 1, which would wrap round on an empty
    // line.
    for (std::size_t k = 0; k + 1 < line.size(); ++k) hint.cell = afterDrop(hint.cell, line[k]);
    return hint;
}

OutsideLevel levelOf(OutsideLevel::Origin origin, const ProvenLevel& proof) {
    OutsideLevel level;
    level.origin = origin;
    level.layout = proof.layout;
    level.hint = hintOf(proof);
    level.key = encodeShareCode({proof.layout.cell, proof.layout.orient});
    return level;
}

}  // namespace

OutsideLevel sharedLevel(const ProvenLevel& proof, const std::optional<HintLayout>& hint) {
    OutsideLevel level = levelOf(OutsideLevel::Origin::Shared, proof);
    if (hint) level.hint = *hint;
    level.plaque = level.key;
    level.title = "Code " + level.key;
    return level;
}

OutsideLevel dailyLevel(const DailyPuzzle& puzzle) {
    OutsideLevel level = levelOf(OutsideLevel::Origin::Daily, puzzle.proof);
    level.key = isoDate(puzzle.date);
    level.plaque = "Daily";
    level.title = "Daily " + shortDate(puzzle.date);
    return level;
}

OutsideLevel trialLevel(const ProvenLevel& proof) {
    OutsideLevel level = levelOf(OutsideLevel::Origin::Trial, proof);
    level.plaque = "Yours";
    level.title = "Your level";
    return level;
}

std::string shortDate(const CalendarDate& date) {
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // A month outside 1 to 12 reads as Jan, which keeps the index inside the table.
    const int month = date.month >= 1 && date.month <= 12 ? date.month : 1;
    return std::to_string(date.day) + " " + kMonths[month - 1];
}

}  // namespace gt
