#pragma once
// What the level editor's panel says of the board being made: whether it is a level at all
// (1 to 4 cells empty), and if so the proof a shared level gets when it is opened: solvable or
// not, already decided at the start, its shortest win and par; and which kinds it uses.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/levels/shared_level.h"

namespace gt {

// The editor's board by look, cell by cell, and the drive direction.
struct EditorBoard {
    std::array<PieceLook, 10> looks{};  // by cell number; 0 and 3 unused
    bool orient = true;
    bool operator==(const EditorBoard&) const = default;
};

// A board's looks given as a shared level's cells.
EditorBoard editorBoardOf(const Cells& cells, bool orient);

enum class EditorStanding : std::uint8_t {
    NotALevel,   // too many or too few cells empty
    Decided,     // won or lost before the first move
    Unsolvable,  // no line of play wins
    TooLong,     // its par would be above kMaxPar
    Playable,    // a level, with its par
};

struct EditorVerdict {
    EditorBoard board;
    EditorStanding standing = EditorStanding::NotALevel;
    std::array<int, kLooks> used{};  // pieces of each look on the board
    int emptyCells = 8;
    std::optional<ProvenLevel> proof;  // for a board that is a level: its proof as opened
    bool playable() const { return standing == EditorStanding::Playable; }
    // Three lines for the panel: what it is, why, and the kinds it uses.
    std::string panelText() const;
};

// Whether the board needs a search to be judged: one that is no level is judged at once.
bool needsSearch(const EditorBoard& board);

// The verdict, by the same proof that levelcheck and an opened code use.
EditorVerdict judgeEditorBoard(const EditorBoard& board);

// A shared level of the board's looks, its pieces named in cell order.
SharedLevel sharedLevelOf(const EditorBoard& board);

}  // namespace gt
