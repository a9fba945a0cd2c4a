/*
 * Judges a board from the level editor in two stages and puts the result into words. Counting the
 * empty cells comes first and is cheap; a board within the limits then goes through the
 * shared-level proof, whose refusal reason becomes the standing. The verdict carries a copy of its
 * board, so the editor can tell a late worker result from one for the board now showing. The
 * functions keep no state between calls, and panelText reads nothing but the verdict's own fields.
 */
#include "game/editor_verdict.h"

namespace gt {
namespace {

// Indexed by the numeric value of PieceLook, so the order must follow that enum; entry 0 is the
// empty cell.
constexpr const char* kLookLabels[kLooks] = {"", "DL", "DR", "UL", "UR", "UD", "RL", "big", "red"};

int emptyCellsOf(const EditorBoard& board) {
    int empty = 0;
    for (int c : kPlayableCells) empty += board.looks[c] == PieceLook::Empty;
    return empty;
}

bool roomy(int emptyCells) {
    return emptyCells >= kMinEmptyCells && emptyCells <= kMaxEmptyCells;
}

std::string drops(int n) {
    return std::to_string(n) + (n == 1 ? " drop" : " drops");
}

}  // namespace

EditorBoard editorBoardOf(const Cells& cells, bool orient) {
    EditorBoard board;
    board.orient = orient;
    for (int c : kPlayableCells) board.looks[c] = lookOfPiece(cells[c]);
    return board;
}

SharedLevel sharedLevelOf(const EditorBoard& board) {
    SharedLevel level;
    level.orient = board.orient;
    // The editor's tray gives no look more often than the game has pieces of it.
    if (const std::optional<Cells> cells = cellsOfLooks(board.looks)) level.cell = *cells;
    return level;
}

// Uses the same test as the early return in judgeEditorBoard, so a false here means judging inline
// starts no proof. Of the 8 playable cells, five pieces leave 3 empty and need the search; three
// leave 5 and do not.
bool needsSearch(const EditorBoard& board) {
    return roomy(emptyCellsOf(board));
}

EditorVerdict judgeEditorBoard(const EditorBoard& board) {
    EditorVerdict v;
    v.board = board;
    v.emptyCells = emptyCellsOf(board);
    for (int c : kPlayableCells) ++v.used[static_cast<std::size_t>(board.looks[c])];
    // Index 0 counted the empty cells, which are not a kind of piece.
    v.used[0] = 0;
    // Leaves the standing at NotALevel and the proof unset; panelText dereferences the proof for
    // Decided and Playable.
    if (!roomy(v.emptyCells)) return v;
    v.proof = proveSharedLevel(sharedLevelOf(board));
    switch (v.proof->refusal) {
        case LevelRefusal::None:
            v.standing = EditorStanding::Playable;
            break;
        case LevelRefusal::DecidedAtStart:
            v.standing = EditorStanding::Decided;
            break;
        case LevelRefusal::Unsolvable:
            v.standing = EditorStanding::Unsolvable;
            break;
        case LevelRefusal::ParTooHigh:
            v.standing = EditorStanding::TooLong;
            break;
    }
    return v;
}

std::string EditorVerdict::panelText() const {
    std::string what, why;
    // Without a proof the standing is NotALevel, whose text does not use the -1.
    const int shortest = proof ? proof->solution.shortest : -1;
    switch (standing) {
        case EditorStanding::NotALevel:
            what = "Not a level yet";
            why = std::to_string(emptyCells) + (emptyCells == 1 ? " cell" : " cells") +
                  " empty; a level leaves 1 to 4";
            break;
        case EditorStanding::Decided:
            what = "Already decided";
            why = proof->solution.start == Verdict::Win ? "Won before the first move"
                                                        : "Lost before the first move";
            break;
        case EditorStanding::Unsolvable:
            what = "Not solvable";
            why = "No line of play wins it";
            break;
        case EditorStanding::TooLong:
            what = "Too long for a level";
            why = "Shortest win " + drops(shortest) + ", par " + std::to_string(shortest + 1) +
                  " above " + std::to_string(kMaxPar);
            break;
        case EditorStanding::Playable:
            what = "Solvable";
            why = "Shortest win " + drops(shortest) + ", par " + std::to_string(proof->layout.two);
            break;
    }
    std::string kinds;
    for (int look = 1; look < kLooks; ++look) {
        const int n = used[static_cast<std::size_t>(look)];
        if (n == 0) continue;
        // Two DL and one big piece read "DL ×2, big".
        kinds += (kinds.empty() ? "" : ", ") + std::string(kLookLabels[look]);
        if (n > 1) kinds += " \u00D7" + std::to_string(n);
    }
    return what + "\n" + why + "\nUses " + (kinds.empty() ? "no pieces yet" : kinds);
}

}  // namespace gt
