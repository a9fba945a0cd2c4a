// A hint sets the board one drop from a win and gives the attempt a fresh budget.
#include "core/rules/hints.h"

#include <string>

#include "content/level_tables.h"
#include "game/game_root.h"

namespace gt {

void GameRoot::hintsClicked() {
    if (savegame.hints > 0 && !level.hintsUsed) {
        const HintLayout* hint = playingOutside() ? &outside.hint : hintLayout(level.levelNumber);
        if (!hint) return;  // levels 1 and 44 have none, and spend none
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
        --savegame.hints;
        stage.setText(clips.hints_txt, std::to_string(savegame.hints));
        level.hintsUsed = true;
    } else if (savegame.hints <= 0) {
        showPanel(clips.purchase.clip);
        stage.setText(clips.purchase.hints_txt, std::to_string(savegame.hints));
    }
}

}  // namespace gt
