// The move budget of an attempt, the moves-out panel and the rating of a win.
#include <string>

#include "game/game_root.h"

namespace gt {

void GameRoot::showMovesLeft() {
    stage.setText(clips.moves_txt, std::to_string(*two + eps - moves));
}

// Runs 50 ms after every handled release, after any outcome that release decided.
void GameRoot::checkMoves() {
    if (*two + eps - moves >= 1 || greenSmall_mcrotate != 0) return;
    showPanel(clips.movesOut.clip);
    moves = *two + eps;
    refreshAd();
    stage.after(500, [this] { showInterstitialAd(); });
}

int GameRoot::rating(int m, int par, int threshold) {
    if (m == par - 1) return 3;
    if (m >= par && m < threshold) return 2;
    if (m >= threshold) return 1;
    return 0;  // fewer moves than a shortest solution: no rating
}

}  // namespace gt
