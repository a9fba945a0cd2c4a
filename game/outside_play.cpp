// Playing a level from outside the 54, and keeping its result apart from theirs.
#include <utility>

#include "content/timeline.h"
#include "core/rules/budget.h"
#include "game/game_root.h"

namespace gt {

void GameRoot::playAtStart(OutsideLevel l) {
    atStart_ = [this, l = std::move(l)] { playOutside(l); };
}

void GameRoot::playOutside(OutsideLevel l) {
    outside = std::move(l);
    stage.unlisten(Event::Tick, stage.root(), "timerHandler");
    for (ClipId screen : {clips.mainMenu.clip, clips.options.clip, clips.subMenu.clip}) {
        stage.setX(screen, timeline::kParkedX);
    }
    level.restart = false;
    levelStart(kOutsideLevelNumber);
    registerUpdate();
    stage.unlisten(Event::Swipe, stage.root(), handlers::onSwipe);
    blackFade();
    clickSound();
}

// A best rating by the level's code or date; a try of the editor's board keeps nothing.
void GameRoot::recordOutsideResult() {
    const int hearts = rating(level.moves, *level.two, level.one);
    if (hearts == 0 || outside.origin == OutsideLevel::Origin::Trial) return;
    auto& results =
        outside.origin == OutsideLevel::Origin::Daily ? savegame.daily : savegame.shared;
    int& best = results[outside.key];
    best = std::max(best, hearts);
    writeStore();
}

}  // namespace gt
