/*
 * Turns the gears by one step per call and reacts to the frames the scene's clips have reached.
 * redLarge_mc holds the master angle, from which the other gears' angles are derived afresh. The
 * rotate and shift values are read here as already worked out; when the output gear turns, the
 * call goes on to check for a loss or a win.
 */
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
    const ClipId drive = clips.redLarge_mc;
    double theta = stage.rotation(drive);
    if (!board.jammed) {
        theta += level.orient ? 1 : -1;
        stage.setRotation(drive, theta);
    }
    // Three times the drive's angle: from 10 with orient true, theta becomes 11 and faster3 33, so
    // a two-gear piece with rotate 1 and shift 15 sets its first gear to 48.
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
    shakeJam();

    if (level.greenSmall_mcrotate == 0) return;
    stage.setRotation(clips.greenSmall_mc,
                      (level.greenSmall_mcrotate > 0 ? level.faster3 : -level.faster3) +
                          level.greenSmall_mcshift);

    if (stage.currentFrame(clips.female_mc) == timeline::kCharacterLossLast) restartGame();
    const bool winning =
        (level.greenSmall_mcrotate > 0) == level.orient && level.greenSmall_mcrotate != 0;
    if (!winning) return;
    if (stage.currentFrame(clips.animation_mc) == timeline::kSceneScore) {
        unlockLevel();
        jumpToLevels();
        stage.gotoAndStop(clips.rope_mc, 1);
        stage.gotoAndPlay(clips.animation_mc, timeline::kSceneRest);
    }
    // Stops the drive from the next call on, since theta has already moved in this one.
    if (stage.currentFrame(clips.animation_mc) == timeline::kSceneDriveStops) board.jammed = true;
}

}  // namespace gt
