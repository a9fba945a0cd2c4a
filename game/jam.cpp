// The jam made visible: where a jammed loop closes, its two gears shake and a mark stays on
// the contact until the next release. The rules are the walk's; this only shows them.
#include <cmath>

#include "content/layout/board_geometry.h"
#include "content/timeline.h"
#include "game/game_root.h"

namespace gt {
namespace {

// The first jam test that fires: its name is checkJam<from><receiving><side>, and the loop
// closes across the contact of the receiving and the side cell.
struct FirstJam : WalkTrace {
    int receiving = 0, side = 0;
    void jamTest(std::string_view name, bool fired) override {
        if (!fired || receiving != 0 || name.size() != 11) return;
        receiving = name[9] - '0';
        side = name[10] - '0';
    }
};

}  // namespace

WalkResult GameRoot::walkAndShowJam() {
    if (!board.jammed) hideJam();
    FirstJam jam;
    const WalkResult walk = evaluateBoard(board, &jam);
    if (jam.receiving == 0) return walk;
    jamCells_ = {jam.receiving, jam.side};
    jamShake_ = timeline::kJamShakeFrames;
    const ClipId mark = clips.jam_mc;
    stage.setPosition(mark, (geometry::cellX(jam.receiving) + geometry::cellX(jam.side)) / 2,
                      (geometry::cellY(jam.receiving) + geometry::cellY(jam.side)) / 2);
    stage.bringToFront(mark);
    // The story of the first and last levels stays in front of the board it covers.
    if (stage.shown(clips.story_mc)) stage.bringToFront(clips.story_mc);
    stage.gotoAndPlay(mark, timeline::kJamAppears);
    teachJam();
    return walk;
}

void GameRoot::hideJam() {
    jamShake_ = 0;
    stage.gotoAndStop(clips.jam_mc, timeline::kJamHidden);
}

// Runs in update, after the gears are set for the tick: the two gears at the contact tremble,
// less and less, then stand still again.
void GameRoot::shakeJam() {
    if (jamShake_ <= 0) return;
    --jamShake_;
    const double left = static_cast<double>(jamShake_) / timeline::kJamShakeFrames;
    const double degrees = 5 * left * std::sin(jamShake_ * 2.1);
    for (int cell : jamCells_) {
        const PieceId p = board.contentCell[cell];
        if (p == kNoPiece || board.pieces[p].rotate == 0) continue;
        for (ClipId gear : {clips.firstGear[p], clips.secondGear[p]}) {
            if (gear != kNoClip) stage.setRotation(gear, stage.rotation(gear) + degrees);
        }
    }
}

}  // namespace gt
