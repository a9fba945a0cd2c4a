// Putting a level on the board and the level entries of the level select's buttons.
#include <cstdio>
#include <string>

#include "core/board/game_root.h"
#include "core/levels/level_table.h"

namespace gt {

void GameRoot::levelStart(int n) {
    const LevelLayout& layout = levelLayout(n);
    char view[16];
    // The number is padded to three digits, so level 7 is tracked as "Level 007".
    std::snprintf(view, sizeof view, "Level %03d", n);
    trackScreenView(view);
    hintsUsed = false;
    if (n == 1) stage.gotoAndPlay(clips.hint01_mc, 2);
    if (n == 2) stage.gotoAndPlay(clips.hint02_mc, 2);
    if (n == 18) stage.gotoAndPlay(clips.hint18_mc, 2);
    if (n == 1 || n == kFinaleLevel) {
        // `restart` holds back only the playing of the story; the clip is brought to the front
        // either way.
        if (!restart) stage.gotoAndPlay(clips.story_mc, n == 1 ? 2 : 105);
        stage.bringToFront(clips.story_mc);
    }
    stage.gotoAndPlay(clips.animation_mc, 1);
    stage.gotoAndStop(clips.rope_mc, 1);
    stage.gotoAndStop(clips.female_mc, 1);
    stage.gotoAndStop(clips.greenSmall_mc, 1);
    board.jammed = false;
    listenForDrops();
    greenSmall_mcrotate = 0;
    levelNumber = n;
    stage.setText(clips.level_txt, std::to_string(n));
    orient = layout.orient;
    stage.gotoAndStop(clips.arrows_mc, orient ? 2 : 1);
    clearGrid();
    for (int cell : kPlayableCells) board.contentCell[cell] = layout.cell[cell];
    putContent();
    two = layout.two;
    // With par 4 and an offset of 2, `two` is 4 and `one` is 6; the finale's offset of 1 would
    // make it 5.
    one = layout.two + layout.thresholdOffset;
    moves = 0;
    showMovesLeft();
    stage.gotoAndStop(clips.thermo_mc, 1);
    stage.setX(clips.go.clip, 4500);
    // Comes last, when the cells, the drive direction, both thresholds and the move count all
    // belong to the new level.
    checkGame();
}

void GameRoot::callLevel(int n) {
    // The story of the first and last levels always plays when they are chosen here.
    if (n == 1 || n == kFinaleLevel) restart = false;
    // levelStart() reads `restart` to decide on the story, so the flag has to be cleared before
    // this call.
    levelStart(n);
    registerUpdate();
    stage.unlisten(Event::Swipe, stage.root(), handlers::onSwipe);
    if (n == 1) greenSmall_mcrotate = 0;
    blackFade();
}

}  // namespace gt
