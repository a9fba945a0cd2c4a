/*
 * Proves a parsed level set by playing it: solve() finds the fewest drops that win each start, and
 * the par must be one more; each stored hint must be open with a winning drop beside it.
 * proveLevelTables() makes one pass over the levels, adding a row and any violations as it goes,
 * while tallies declared ahead of that loop feed the checks on the whole set after it. Faults are
 * collected, not thrown, so a bad level does not stop the levels behind it from being checked.
 */
#include "core/levels/level_proof.h"

#include <map>

namespace gt {
namespace {

// Red is read off the piece table as "not movable". The kNoPiece test comes first so that an empty
// cell is neither red nor looked up.
bool isRed(PieceId p) {
    return p != kNoPiece && !kPieces[p].movable;
}

std::string levelName(int level) {
    return "level " + std::to_string(level);
}

}  // namespace

std::optional<Drop> winningDrop(const Cells& cells, bool orient) {
    for (const Drop& d : legalDrops(cells)) {
        if (judge(afterDrop(cells, d), orient) == Verdict::Win) return d;
    }
    return std::nullopt;
}

std::vector<std::string> hintFaults(int level, const HintLayout& hint, bool orient) {
    std::vector<std::string> faults;
    const std::string of = levelName(level) + "'s hint ";
    const Verdict v = judge(hint.cell, orient);
    // winningDrop() is asked only about an open board, so a hint gets one fault at most: decided
    // already, or no winning drop.
    if (v != Verdict::Open) {
        faults.push_back(of + "is decided already: a " + (v == Verdict::Win ? "win" : "loss"));
    } else if (!winningDrop(hint.cell, orient)) {
        faults.push_back(of + "is not one drop from a win");
    }
    return faults;
}

std::string lookOf(const Cells& cells) {
    std::string look;
    for (int c : kPlayableCells) {
        const PieceId p = cells[c];
        if (!look.empty()) look += ' ';
        // The kind is written, not the piece's name, so boards that differ only by swapped twins
        // give equal strings. That makes the string usable as the key of `looks` below.
        look += p == kNoPiece ? "." : isRed(p) ? "RED" : std::string(kindLabel(kPieces[p].kind));
    }
    return look;
}

std::string describeDrop(const Drop& drop) {
    return std::string(kPieces[drop.piece].name) + " " + std::to_string(drop.from) + " -> " +
           std::to_string(drop.to);
}

Proof proveLevelTables(const LevelTables& tables) {
    Proof proof;
    proof.violations = tables.errors;
    auto violate = [&](std::string message) { proof.violations.push_back(std::move(message)); };

    int forward = 0, reversed = 0, firstReversed = 0, firstRed = 0;
    std::array<bool, 8> kindUsed{};
    bool redUsed = false;
    std::map<std::string, int> looks;
    for (int level = 1; level <= kLevelCount; ++level) {
        const LevelLayout& layout = tables.levels[level];
        // A level skipped here is missing from the tallies too, so one unread line can also upset
        // the totals: a lost forward level gives 35 and 18 against 36 and 18.
        if (layout.two == 0) continue;  // the parser has said why
        const Cells start = layout.cell;
        const std::string name = levelName(level);

        LevelRow row;
        row.level = level;
        row.par = layout.two;
        row.orient = layout.orient;
        int reds = 0;
        for (int c : kPlayableCells) {
            const PieceId p = start[c];
            if (p == kNoPiece) continue;
            ++row.pieces;
            if (isRed(p)) {
                ++reds;
                redUsed = true;
            } else {
                kindUsed[kPieces[p].kind] = true;
            }
        }

        const Solution s = solve(start, layout.orient);
        row.shortest = s.shortest;
        row.states = s.states;
        if (s.start != Verdict::Open) {
            violate(name + ": the start is decided already: a " +
                    (s.start == Verdict::Win ? "win" : "loss"));
        } else if (s.shortest < 0) {
            // This must come before the par check, which would otherwise turn a shortest of -1
            // into a demand for par 0.
            violate(name + ": no line of play wins");
        } else if (layout.two != s.shortest + 1) {
            // With par 4 and a shortest win of 2 drops, the message asks for par 3.
            violate(name + ": par " + std::to_string(layout.two) +
                    ", but the fewest drops that win are " + std::to_string(s.shortest) +
                    ", so par must be " + std::to_string(s.shortest + 1));
        }

        if (layout.orient) {
            ++forward;
        } else {
            ++reversed;
            if (firstReversed == 0) firstReversed = level;
        }
        // Only the lowest red level is held to a single red gear; once firstRed is set, later
        // levels may have more.
        if (reds > 0 && firstRed == 0) {
            firstRed = level;
            if (reds != 1) {
                violate(name + ": the first level with red gears has " + std::to_string(reds) +
                        "; it introduces them with one");
            }
        }
        // emplace() keeps the entry already there, so `known` is the first level with this look.
        // If levels 5, 9 and 12 look alike, 9 and 12 are both reported against 5.
        const auto [known, fresh] = looks.emplace(lookOf(start), level);
        if (!fresh) violate(name + ": starts like level " + std::to_string(known->second));

        if (tables.hints[level]) {
            const auto faults = hintFaults(level, *tables.hints[level], layout.orient);
            row.hint = faults.empty() ? LevelRow::Hint::Ok : LevelRow::Hint::Faulty;
            for (const auto& f : faults) violate(f);
        }
        proof.rows.push_back(row);
    }

    if (forward != kForwardLevels || reversed != kReversedLevels) {
        violate(std::to_string(forward) + " levels drive forward and " + std::to_string(reversed) +
                " reversed; the set has " + std::to_string(kForwardLevels) + " and " +
                std::to_string(kReversedLevels));
    }
    // Zero means no reversed level was seen, which the totals above have already reported.
    if (firstReversed != 0 && firstReversed != kReversedTutorial) {
        violate("the first reversed drive is on level " + std::to_string(firstReversed) +
                "; level " + std::to_string(kReversedTutorial) + " teaches it");
    }
    // Red gears do not count towards a kind, since kindUsed is set for movable pieces only.
    for (int k = DL; k <= BIG; ++k) {
        if (!kindUsed[k]) {
            violate(std::string("no level uses a movable ") + std::string(kindLabel(k)) + " piece");
        }
    }
    if (!redUsed) violate("no level uses a red gear");
    // A par of 0 marks a level that was not read; its own error is already in the list.
    if (tables.levels[1].two != 0 && tables.levels[1].two != kMinPar) {
        violate("level 1 teaches one drop: its par is " + std::to_string(kMinPar));
    }
    const int finalePar = tables.levels[kFinaleLevel].two;
    if (finalePar != 0 && finalePar < 5) {
        violate(levelName(kFinaleLevel) + " is the finale: par " + std::to_string(finalePar) +
                " is too easy for it (5 to 8)");
    }
    return proof;
}

}  // namespace gt
