#include "core/board/game_root.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "content/layout/board_geometry.h"
#include "content/layout/stage_layout.h"

namespace gt {
namespace {

ClipId must(const Stage& stage, std::string_view path) {
    const ClipId id = stage.find(path);
    if (id == kNoClip) throw std::logic_error("stage layout lacks " + std::string(path));
    return id;
}

}  // namespace

GameRoot::GameRoot() : stage(stageLayout()) {
    resolveClips();
    bindCharacterFrames();
}

void GameRoot::resolveClips() {
    for (int cell : kPlayableCells) clips.cell[cell] = must(stage, "cell" + std::to_string(cell));
    for (int p = 0; p < kGearPieces; ++p) {
        const ClipId c = must(stage, kPieces[p].name);
        clips.piece[p] = c;
        clips.hit[p] = must(stage, std::string(kPieces[p].name) + "/hit");
        if (kPieces[p].kind == BIG) {
            clips.firstGear[p] = stage.child(c, "yellowLarge_mc");
            clips.secondGear[p] = kNoClip;
        } else {
            clips.firstGear[p] = stage.child(c, "blueSmallDown_mc");
            clips.secondGear[p] = stage.child(c, "blueSmallLeft_mc");
        }
    }
    for (std::size_t s = 0; s < kSpareTiles.size(); ++s) {
        clips.spareTile[s] = must(stage, kSpareTiles[s]);
    }
    clips.redLarge_mc = must(stage, "redLarge_mc");
    clips.arrows_mc = must(stage, "redLarge_mc/arrows_mc");
    clips.end_mc = must(stage, "end_mc");
    clips.greenSmall_mc = must(stage, "end_mc/greenSmall_mc");
    clips.rope_mc = must(stage, "end_mc/rope_mc");
    clips.female_mc = must(stage, "end_mc/female_mc");
    clips.femaleEmotion_mc = must(stage, "end_mc/female_mc/femaleEmotion_mc");
    clips.boom_mc = must(stage, "end_mc/female_mc/boom_mc");
    clips.animation_mc = must(stage, "animation_mc");
    clips.block_mc = must(stage, "block_mc");
    clips.ropeSound_mc = must(stage, "ropeSound_mc");
    clips.loseSound_mc = must(stage, "loseSound_mc");
}

// The character stops at the ends of its runs and sets off the boom on the way down.
void GameRoot::bindCharacterFrames() {
    const ClipId f = clips.female_mc;
    for (int frame : {1, 200, 344}) stage.setFrameAction(f, frame, [this, f] { stage.stop(f); });
    stage.setFrameAction(f, 303, [this] { stage.gotoAndPlay(clips.boom_mc, 2); });
}

std::string_view GameRoot::contentCell(int cell) const {
    const PieceId p = board.contentCell[cell];
    return p == kNoPiece ? std::string_view{} : kPieces[p].name;
}

void GameRoot::clearGrid() {
    for (ClipId c : clips.piece) stage.setX(c, geometry::kHiddenX);
    for (ClipId c : clips.spareTile) stage.setX(c, geometry::kHiddenX);
    clearGrid_001();
}

void GameRoot::clearGrid_001() {
    for (int cell : kPlayableCells) board.contentCell[cell] = kNoPiece;
}

void GameRoot::placePiece(int cell, PieceId p, bool glide) {
    const ClipId target = clips.cell[cell];
    const ClipId clip = clips.piece[p];
    if (glide) {
        stage.tween(clip, stage.x(target), stage.y(target), 0.3, Ease::Linear);
    } else {
        stage.setPosition(clip, stage.x(target), stage.y(target));
    }
    board.pieces[p].i = cell;
}

// The caller has written the layout into the cell contents; the cells' empty flags follow
// from them, so placing a piece is moving its clip and noting its cell.
void GameRoot::putContent() {
    if (levelNumber > 1) {
        refreshAd();
        showSmartBanner();
    }
    for (int cell : kPlayableCells) {
        if (board.contentCell[cell] != kNoPiece) placePiece(cell, board.contentCell[cell], false);
    }
    checkGame();
}

void GameRoot::putContent_001() {
    if (levelNumber > 1) {
        refreshAd();
        showSmartBanner();
    }
    for (int cell : kPlayableCells) {
        if (board.contentCell[cell] != kNoPiece) placePiece(cell, board.contentCell[cell], true);
    }
    checkGame();
}

void GameRoot::checkGame() {
    // Before the first level start there is no par; an overdrawn budget keeps the last result.
    if (!two || *two + eps - moves < 0) return;
    ++evaluations;
    const WalkResult walk = evaluateBoard(board);
    for (int k = 0; k < walk.wins; ++k) stage.after(10, [this] { checkWin(); });
}

void GameRoot::registerUpdate() {
    stage.listen(Event::Tick, stage.root(), handlers::update,
                 [this](const InputEvent&) { update(); });
}

void GameRoot::unregisterUpdate() {
    stage.unlisten(Event::Tick, stage.root(), handlers::update);
}

void GameRoot::refreshAd() {
    handOvers.emplace_back("refreshAd");
}
void GameRoot::showSmartBanner() {
    handOvers.emplace_back("showSmartBanner");
}

void GameRoot::playEffect(ClipId effect) {
    if (!effectMute) stage.gotoAndPlay(effect, 2);
}

void GameRoot::unlockLevel() {
    handOvers.emplace_back("unlockLevel");
}

// The score screen takes over: the level stops and the blocker steps aside.
void GameRoot::jumpToLevels() {
    handOvers.emplace_back("jumpToLevels");
    stage.setX(clips.block_mc, 1500);
    unregisterUpdate();
}

// The level starts again with the board as it stands; the level start itself comes with the
// level catalogue.
void GameRoot::restartGame() {
    handOvers.emplace_back("restartGame");
    restart = true;
    stage.setX(clips.block_mc, 1500);
    moves = 0;
    stage.gotoAndPlay(clips.animation_mc, 1);
    stage.gotoAndStop(clips.rope_mc, 1);
    stage.gotoAndStop(clips.female_mc, 1);
    board.jammed = false;
    greenSmall_mcrotate = 0;
}

}  // namespace gt
