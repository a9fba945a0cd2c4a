// A hint sets the board one drop from a win and gives the attempt a fresh budget.
#include "core/rules/hints.h"

#include <string>

#include "content/level_tables.h"
#include "content/timeline.h"
#include "game/game_root.h"

namespace gt {

void GameRoot::hintsClicked() {
    // A try of the editor's board is kept nowhere: it has a hint of its own, and the player's
    // stock stays as it is, in memory and on disk.
    const bool trial = tryingEditorBoard();
    const int left = trial ? 1 : savegame.hints;
    if (left > 0 && !level.hintsUsed) {
        const HintLayout* hint = playingOutside() ? &outside.hint : hintLayout(level.levelNumber);
        if (!hint) return;  // levels 1 and 44 have none, and spend none
        // A level one drop from its win at the start has nothing to show: its hint is the start.
        const LevelLayout& start =
            playingOutside() ? outside.layout : levelLayout(level.levelNumber);
        if (!hintChangesBoard(start.cell, hint->cell)) {
            showNotice("No hint here: one drop wins this level");
            return;
        }
        // A board that already stands as the hint sets it would gain nothing from it.
        if (!hintChangesBoard(board.contentCell, hint->cell)) return;
        std::array<int, kGearPieces> before{};
        for (int cell : kPlayableCells) {
            if (board.contentCell[cell] != kNoPiece) before[board.contentCell[cell]] = cell;
        }
        clearGrid_001();
        for (int cell : kPlayableCells) board.contentCell[cell] = hint->cell[cell];
        putContent_001();
        markHinted(before);
        level.two = 2;
        level.one = *level.two + 1;
        level.moves = 0;
        showMovesLeft();
        stage.gotoAndStop(clips.thermo_mc, 1);
        if (!trial) {
            --savegame.hints;
            stage.setText(clips.hints_txt, std::to_string(savegame.hints));
        }
        level.hintsUsed = true;
    } else if (left <= 0) {
        showPanel(clips.purchase.clip);
        stage.setText(clips.purchase.hints_txt, std::to_string(savegame.hints));
    }
}

// The tiles the hint moved glow while they glide and a moment after.
void GameRoot::markHinted(const std::array<int, kGearPieces>& cellBefore) {
    for (int cell : kPlayableCells) {
        const PieceId p = board.contentCell[cell];
        if (p == kNoPiece || cellBefore[p] == cell) continue;
        hintMarked_[p] = true;
        showTile(p);
    }
    const int mark = ++hintMarks_;
    stage.after(timeline::kHintMarkMs, [this, mark] {
        if (mark == hintMarks_) unmarkHinted();
    });
}

void GameRoot::unmarkHinted() {
    for (int p = 0; p < kGearPieces; ++p) {
        if (!hintMarked_[p]) continue;
        hintMarked_[p] = false;
        showTile(static_cast<PieceId>(p));
    }
}

}  // namespace gt
