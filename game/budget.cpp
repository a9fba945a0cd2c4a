// The moves left on screen and the moves-out panel.
#include "core/rules/budget.h"

#include <string>

#include "game/game_root.h"

namespace gt {

void GameRoot::showMovesLeft() {
    stage.setText(clips.moves_txt, std::to_string(movesLeft(*level.two, level.eps, level.moves)));
}

// Runs 50 ms after every handled release, after any outcome that release decided.
void GameRoot::checkMoves() {
    if (movesLeft(*level.two, level.eps, level.moves) >= 1 || level.greenSmall_mcrotate != 0)
        return;
    showPanel(clips.movesOut.clip);
    level.moves = *level.two + level.eps;  // the budget is spent: no moves left
    refreshAd();
    stage.after(500, [this] { showInterstitialAd(); });
}

}  // namespace gt
