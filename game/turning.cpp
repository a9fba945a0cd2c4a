#include <algorithm>

#include "content/timeline.h"
#include "game/game_root.h"

namespace gt {
namespace {

// Pieces in the order they are turned; only these fifteen ever stand on the board.
constexpr PieceId kTwoGearOrder[] = {1, 2, 0, 7,
                                     3, 4, 5, 6};  // DR01 DR02 DL01 RL01 UL01 UR01 UD01 UD02
constexpr PieceId kBigGearOrder[] = {8, 9, 10, 11, 12, 13, 14};  // YL01..YL04 RED01..RED03

}  // namespace

void GameRoot::update() {
    double theta = stage.rotation(clips.redLarge_mc);
    if (!board.jammed) {
        theta += level.orient ? 1 : -1;
        stage.setRotation(clips.redLarge_mc, theta);
    }
    turnTrain(theta);
    shakeJam();

    if (level.greenSmall_mcrotate == 0) return;
    turnOutput();

    if (stage.currentFrame(clips.female_mc) == timeline::kCharacterLossLast) endLoss();
    if (!winning()) return;
    if (stage.currentFrame(clips.animation_mc) == timeline::kSceneScore) completeWin();
    if (stage.currentFrame(clips.animation_mc) == timeline::kSceneDriveStops) board.jammed = true;
}

// Every gear of the board at the angle the drive gear's angle gives it.
void GameRoot::turnTrain(double theta) {
    level.faster3 = 3 * theta;
    for (PieceId p : kTwoGearOrder) {
        const GearState& g = board.pieces[p];
        if (g.rotate == 0) continue;
        const double sense = g.rotate > 0 ? 1 : -1;
        stage.setRotation(clips.firstGear[p], sense * level.faster3 + g.shift);
        stage.setRotation(clips.secondGear[p], -sense * level.faster3 + g.shiftLeft);
    }
    for (PieceId p : kBigGearOrder) {
        const GearState& g = board.pieces[p];
        if (g.rotate == 0) continue;
        stage.setRotation(clips.firstGear[p], (g.rotate > 0 ? theta : -theta) + g.shift);
    }
}

void GameRoot::turnOutput() {
    stage.setRotation(clips.greenSmall_mc,
                      (level.greenSmall_mcrotate > 0 ? level.faster3 : -level.faster3) +
                          level.greenSmall_mcshift);
}

bool GameRoot::winning() const {
    return level.greenSmall_mcrotate != 0 && (level.greenSmall_mcrotate > 0) == level.orient;
}

// The end of the win sequence, by its last frame or by a tap that skips to it.
void GameRoot::completeWin() {
    stage.unlisten(Event::Press, clips.block_mc, handlers::skipWin);
    unlockLevel();
    jumpToLevels();
    stage.gotoAndStop(clips.rope_mc, 1);
    stage.gotoAndPlay(clips.animation_mc, timeline::kSceneRest);
}

bool GameRoot::winRunning() const {
    if (!winning() || !stage.listening(Event::Tick, stage.root(), handlers::update)) return false;
    const int f = stage.currentFrame(clips.animation_mc);
    return f >= timeline::kSceneWin && f < timeline::kSceneScore;
}

// A tap or Enter during the win: everything its remaining frames would do, at once and in the
// same order. The train turns on to where the drive gear would stop, so the next level's gears
// start where they would have; the heroine is wound up to the top.
bool GameRoot::skipWin() {
    if (!winRunning()) return false;
    if (!board.jammed) {
        const int left =
            std::max(0, timeline::kSceneDriveStops - stage.currentFrame(clips.animation_mc));
        const double theta = stage.rotation(clips.redLarge_mc) + (level.orient ? left : -left);
        stage.setRotation(clips.redLarge_mc, theta);
        turnTrain(theta);
        turnOutput();
        board.jammed = true;
    }
    stage.gotoAndStop(clips.female_mc, timeline::kCharacterWinLast);
    completeWin();
    return true;
}

}  // namespace gt
