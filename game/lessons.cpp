// The first loss and the first jam a player meets each say, once, what the board shows: a
// line over the stage until the level starts again. The first loss also waits a little
// longer before the level starts again, so that the board can be seen with the line.
#include <string>

#include "content/timeline.h"
#include "game/game_root.h"

namespace gt {

bool GameRoot::teach(std::string_view lesson, std::string_view text) {
    if (savegame.taught.contains(lesson)) return false;
    // Kept in memory at once; it reaches the disk at the next save, as a hint spent does.
    savegame.taught.emplace(lesson);
    stage.setText(clips.lesson_txt, std::string(text));
    // Where it lies in the stack it stays: below the board, clear of the tiles and of the
    // machinery, and under whatever screen comes up.
    stage.setPosition(clips.lesson_txt, timeline::kLessonX, timeline::kLessonY);
    return true;
}

void GameRoot::hideLesson() {
    lossHold_ = 0;
    stage.setX(clips.lesson_txt, timeline::kParkedX);
}

void GameRoot::teachLoss() {
    if (teach(kLessonLoss, "Wrong way round!\nThe last gear must turn clockwise")) {
        lossHold_ = timeline::kLessonHoldFrames;
    }
}

void GameRoot::teachJam() {
    teach(kLessonJam, "Jammed!\nGears that close a loop can't turn");
}

// Run by update once the loss has played to its end: the level starts again, unless the first
// loss's line still holds it.
void GameRoot::endLoss() {
    if (lossHold_ > 0) {
        --lossHold_;
        return;
    }
    restartGame();
}

}  // namespace gt
