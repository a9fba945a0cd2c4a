// Putting a level on the board and the level entries of the level select's buttons.
#include <cstdio>
#include <string>

#include "content/level_tables.h"
#include "content/timeline.h"
#include "game/game_root.h"

namespace gt {
namespace {

std::string_view outsideView(OutsideLevel::Origin origin) {
    switch (origin) {
        case OutsideLevel::Origin::Daily:
            return "Daily puzzle";
        case OutsideLevel::Origin::Trial:
            return "Editor trial";
        case OutsideLevel::Origin::Shared:
            break;
    }
    return "Shared level";
}

}  // namespace

void GameRoot::levelStart(int n) {
    // Level kOutsideLevelNumber is the one from outside the 54 that `outside` holds.
    const bool fromOutside = n == kOutsideLevelNumber;
    const LevelLayout& layout = fromOutside ? outside.layout : levelLayout(n);
    char view[16];
    std::snprintf(view, sizeof view, "Level %03d", n);
    trackScreenView(fromOutside ? outsideView(outside.origin) : view);
    level.hintsUsed = false;
    level.winRecorded = false;
    level.heldGateFrame = 0;
    if (n == 1) stage.gotoAndPlay(clips.hint01_mc, 2);
    if (n == 2) stage.gotoAndPlay(clips.hint02_mc, 2);
    if (n == 18) stage.gotoAndPlay(clips.hint18_mc, 2);
    if (n == 1 || n == kFinaleLevel) {
        if (!level.restart) {
            stage.gotoAndPlay(clips.story_mc,
                              n == 1 ? timeline::kStoryOpening : timeline::kStoryFinale);
        }
        stage.bringToFront(clips.story_mc);
    }
    stage.gotoAndPlay(clips.animation_mc, timeline::kSceneRest);
    stage.gotoAndStop(clips.rope_mc, 1);
    stage.gotoAndStop(clips.female_mc, 1);
    stage.gotoAndStop(clips.greenSmall_mc, timeline::kOutputPlain);
    hideLesson();
    unmarkHinted();
    board.jammed = false;
    listenForDrops();
    level.greenSmall_mcrotate = 0;
    level.levelNumber = n;
    stage.setText(clips.level_txt, fromOutside ? outside.plaque : std::to_string(n));
    // While the editor's board is tried, the ways to the level select lead back to the editor.
    const int back = fromOutside && outside.origin == OutsideLevel::Origin::Trial ? 2 : 1;
    stage.gotoAndStop(clips.subMenu.levelSelect_btn, back);
    stage.gotoAndStop(clips.score.menu_btn, back);
    level.orient = layout.orient;
    stage.gotoAndStop(clips.arrows_mc, level.orient ? 2 : 1);
    clearGrid();
    for (int cell : kPlayableCells) board.contentCell[cell] = layout.cell[cell];
    putContent();
    level.two = layout.two;
    level.one = layout.two + layout.thresholdOffset;
    level.moves = 0;
    showMovesLeft();
    stage.gotoAndStop(clips.thermo_mc, 1);
    stage.setX(clips.go.clip, timeline::kLevelSelectInPlayX);
    checkGame();
}

void GameRoot::callLevel(int n) {
    // The story of the first and last levels always plays when they are chosen here.
    if (n == 1 || n == kFinaleLevel) level.restart = false;
    levelStart(n);
    registerUpdate();
    stage.unlisten(Event::Swipe, stage.root(), handlers::onSwipe);
    if (n == 1) level.greenSmall_mcrotate = 0;
    blackFade();
}

}  // namespace gt
