// Paging the level select: six pages of 640 units, by buttons and by swipes.
#include "game/game_root.h"

namespace gt {
namespace {

constexpr double kPage = 640, kLastPageX = -3200;

}  // namespace

void GameRoot::nextPage() {
    const double target = levelX - kPage;
    if (target < kLastPageX) return;
    levelX = target;
    stage.nextFrame(clips.go.levelPage_mc);
    stage.tween(clips.go.levels_mc, target, 0, 0.5, Ease::QuadInOut);
}

void GameRoot::previousPage() {
    const double target = levelX + kPage;
    if (target > 0) return;
    levelX = target;
    stage.prevFrame(clips.go.levelPage_mc);
    stage.tween(clips.go.levels_mc, target, 0, 0.5, Ease::QuadInOut);
}

void GameRoot::nextClicked() {
    nextPage();
    clickSound();
}

void GameRoot::backClicked() {
    previousPage();
    clickSound();
}

// The finger moved left (-1) for the next page, right (+1) for the previous one.
void GameRoot::onSwipe(int offsetX) {
    if (offsetX == -1) nextPage();
    if (offsetX == 1) previousPage();
}

}  // namespace gt
