// A hint sets the board one drop from a win and gives the attempt a fresh budget.
#include <string>

#include "game/game_root.h"
#include "content/level_tables.h"

namespace gt {

void GameRoot::hintsClicked() {
    if (savegame.hints > 0 && !hintsUsed) {
        const HintLayout* hint = hintLayout(levelNumber);
        if (!hint) return;  // levels 1 and 44 have none, and spend none
        clearGrid_001();
        for (int cell : kPlayableCells) board.contentCell[cell] = hint->cell[cell];
        putContent_001();
        two = 2;
        one = *two + 1;
        moves = 0;
        showMovesLeft();
        stage.gotoAndStop(clips.thermo_mc, 1);
        --savegame.hints;
        stage.setText(clips.hints_txt, std::to_string(savegame.hints));
        hintsUsed = true;
    } else if (savegame.hints <= 0) {
        showPanel(clips.purchase.clip);
        stage.setText(clips.purchase.hints_txt, std::to_string(savegame.hints));
    }
}

}  // namespace gt
