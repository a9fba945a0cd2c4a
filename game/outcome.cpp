#include "content/timeline.h"
#include "game/game_root.h"

namespace gt {

// Runs on the 10 ms timers that the walk arms when it reaches the output gear, and reads the
// board as it stands when the timer fires. Repeated runs on one board repeat the same steps.
void GameRoot::checkWin() {
    const Outcome out = outputGear(board);  // nothing when jammed or cell 2 does not drive it
    if (!out.decided()) return;
    // Whatever the tutorial pointed at is settled now.
    stopTutorials();

    if (out.won(level.orient)) {
        stage.unlisten(Event::Release, stage.root(), handlers::mouse_up);
        stage.setPosition(clips.block_mc, 0, 0);
        // Which of the two ends on top depends on the winning tile and drive direction.
        const int kind = board.kindIn(2);
        const bool blockOnTop = level.orient && (kind == DR || kind == BIG);
        if (blockOnTop) {
            stage.bringToFront(clips.end_mc);
            stage.bringToFront(clips.block_mc);
        } else {
            stage.bringToFront(clips.block_mc);
            stage.bringToFront(clips.end_mc);
        }
        stage.gotoAndPlay(clips.animation_mc, timeline::kSceneWin);
        stage.gotoAndPlay(clips.rope_mc, timeline::kRopeWin);
        stage.gotoAndPlay(clips.female_mc, timeline::kCharacterWin);
        stage.gotoAndPlay(clips.femaleEmotion_mc, timeline::kEmotionHappy);
        playEffect(clips.ropeSound_mc);
        stage.listen(Event::Press, clips.block_mc, handlers::skipWin,
                     [this](const InputEvent&) { skipWin(); });
    } else {
        refreshAd();
        stage.unlisten(Event::Release, stage.root(), handlers::mouse_up);
        stage.setPosition(clips.block_mc, 0, 0);
        stage.bringToFront(clips.block_mc);
        stage.bringToFront(clips.end_mc);
        stage.gotoAndPlay(clips.female_mc, timeline::kCharacterLoss);
        playEffect(clips.loseSound_mc);
        stage.gotoAndPlay(clips.rope_mc, timeline::kRopeLoss);
        stage.gotoAndPlay(clips.animation_mc, timeline::kSceneLoss);
        // The output gear shows that it turns the wrong way.
        stage.gotoAndStop(clips.greenSmall_mc, timeline::kOutputWrongWay);
        teachLoss();
    }
    level.greenSmall_mcrotate = out.rotate;
    level.greenSmall_mcshift = out.shift;
}

}  // namespace gt
