// The moves left on screen and the moves-out panel.
#include "core/rules/budget.h"

#include <string>

#include "game/game_root.h"

namespace gt {

void GameRoot::showMovesLeft() {
    stage.setText(clips.moves_txt, std::to_string(movesLeft(*two, eps, moves)));
}

// Runs 50 ms after every handled release, after any outcome that release decided.
void GameRoot::checkMoves() {
    if (movesLeft(*two, eps, moves) >= 1 || greenSmall_mcrotate != 0) return;
    showPanel(clips.movesOut.clip);
    moves = *two + eps;  // the budget is spent: no moves left
    refreshAd();
    stage.after(500, [this] { showInterstitialAd(); });
}

}  // namespace gt
