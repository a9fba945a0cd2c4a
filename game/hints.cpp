// A hint sets the board one drop from a win and gives the attempt a fresh budget.
#include "core/rules/hints.h"

#include <string>

#include "content/level_tables.h"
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
        clearGrid_001();
        for (int cell : kPlayableCells) board.contentCell[cell] = hint->cell[cell];
        putContent_001();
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

}  // namespace gt
