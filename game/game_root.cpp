#include "game/game_root.h"

#include <string>
#include <utility>

#include "content/layout/board_geometry.h"
#include "content/layout/stage_layout.h"
#include "content/timeline.h"
#include "core/rules/budget.h"

namespace gt {
GameRoot::GameRoot(Services services)
    : stage(stageLayout()),
      clips(resolveClips(stage)),
      services_(std::move(services)),
      store_(services_.store ? services_.store : &ownStore_) {
    bindFrameActions();
}

GameRoot::GameRoot(ProgressStore* store)
    : GameRoot([store] {
          Services s;
          s.store = store;
          return s;
      }()) {}

void GameRoot::bindFrameActions() {
    // The character stops at the ends of its runs and sets off the boom on the way down.
    const ClipId f = clips.female_mc;
    for (int frame :
         {timeline::kCharacterRest, timeline::kCharacterWinLast, timeline::kCharacterLossLast}) {
        stage.setFrameAction(f, frame, [this, f] { stage.stop(f); });
    }
    stage.setFrameAction(f, timeline::kCharacterLands,
                         [this] { stage.gotoAndPlay(clips.boom_mc, timeline::kBoomBurst); });
    // Clips that would otherwise run on into frames of another run: the boom rests once it has
    // burst, the rope stops at the end of the win's and of the loss's run, and the scene's
    // resting run loops before it reaches the losing frames.
    stage.setFrameAction(clips.boom_mc, 1, [this] { stage.stop(clips.boom_mc); });
    for (int frame : {timeline::kRopeWinLast, timeline::kCharacterFrames}) {
        stage.setFrameAction(clips.rope_mc, frame, [this] { stage.stop(clips.rope_mc); });
    }
    // The jam's mark pops up once and stays; run on, it would vanish and pop up again.
    stage.setFrameAction(clips.jam_mc, timeline::kJamFrames, [this] { stage.stop(clips.jam_mc); });
    stage.setFrameAction(clips.animation_mc, timeline::kSceneRestLast,
                         [this] { stage.gotoAndPlay(clips.animation_mc, timeline::kSceneRest); });
    // Under the score screen the scene and her face play on unseen; a still score screen sleeps.
    for (ClipId unseen : {clips.animation_mc, clips.femaleEmotion_mc}) {
        stage.playsUnseen(unseen, [this] { return sceneCovered(); });
    }
    // A fade rests on frame 1 and steps out of the way once it has run.
    for (ClipId fade : {clips.black_mc, clips.white_mc}) {
        stage.setFrameAction(fade, 1, [this, fade] { stage.stop(fade); });
        stage.setFrameAction(fade, timeline::kFadeFrames, [this, fade] {
            stage.stop(fade);
            stage.setX(fade, timeline::kParkedX);
        });
    }
    bindStoryFrames();
    // An effect clip sounds when it is played from frame 2.
    for (ClipId fx : {clips.clickSound_mc, clips.cogSound_mc, clips.cogSoundNo_mc,
                      clips.ropeSound_mc, clips.winSound_mc, clips.loseSound_mc}) {
        stage.setFrameAction(fx, timeline::kEffectSounds, [this, fx] {
            if (services_.sound) services_.sound->playEffect(stage.name(fx));
        });
        stage.setFrameAction(fx, 1, [this, fx] { stage.stop(fx); });
    }
}

void GameRoot::openStore() {
    if (std::optional<Progress> stored = store_->open()) {
        savegame = *stored;
    } else {
        savegame = firstRunProgress();
    }
    stage.setText(clips.hints_txt, std::to_string(savegame.hints));
}

void GameRoot::writeStore() {
    if (store_->flush(savegame)) {
        savegame.unsaved.clear();
        return;
    }
    // Another copy holds the store for a moment: the save never waits for it, and tries again
    // on a later frame rather than leave the win to the next save point.
    if (store_->busy() && !saveRetryArmed_) {
        saveRetryArmed_ = true;
        stage.after(kSaveRetryMs, [this] {
            saveRetryArmed_ = false;
            writeStore();
        });
    }
    if (saveNoticeShown_) return;
    // Once a run, and without stopping play: every later save point tries again.
    saveNoticeShown_ = true;
    const std::string why = store_->failure();
    showNotice("Progress can't be saved" + (why.empty() ? std::string() : ": " + why));
}

void GameRoot::storeChangedOutside() {
    std::optional<Progress> now = store_->changedOutside(savegame);
    if (!now) return;
    // As for a reset: a level locked there stops answering here before the statuses change.
    removeListeners();
    savegame = std::move(*now);
    addListeners();
    levelStatus();
    stage.setText(clips.hints_txt, std::to_string(savegame.hints));
    stage.setText(clips.go.hearts_txt, std::to_string(hearts()));
    showDaily();
}

void GameRoot::showNotice(const std::string& text) {
    stage.setText(clips.saveNotice_txt, text);
    const int shown = ++noticeShown_;
    stage.after(0, [this, shown] {
        stage.setX(clips.saveNotice_txt, timeline::kNoticeX);
        stage.bringToFront(clips.saveNotice_txt);
        stage.after(kNoticeMs, [this, shown] {
            if (shown == noticeShown_) stage.setX(clips.saveNotice_txt, timeline::kPanelParkedX);
        });
    });
}

// Nothing else writes on the desktop when the program ends: a hint taken or a reset made since
// the last completion would be lost. So would a win whose sequence is still running: the player
// saw it, and it is recorded now as the score screen would have.
void GameRoot::handleQuit() {
    if (winPending()) return recordWin(/*atScore=*/false);
    writeStore();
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

// The caller has written the layout into the cell contents; the cells' empty flags follow
// from them, so placing a piece is moving its clip and noting its cell. A hint glides the
// pieces there, and the board is evaluated before they arrive.
void GameRoot::placeLayout(bool glide) {
    if (level.levelNumber > 1) {
        refreshAd();
        showSmartBanner();
    }
    for (int cell : kPlayableCells) {
        const PieceId p = board.contentCell[cell];
        if (p == kNoPiece) continue;
        const ClipId target = clips.cell[cell];
        if (glide) {
            stage.tween(clips.piece[p], stage.x(target), stage.y(target), 0.3, Ease::Linear);
        } else {
            stage.setPosition(clips.piece[p], stage.x(target), stage.y(target));
        }
        board.pieces[p].i = cell;
    }
    checkGame();
}

void GameRoot::putContent() {
    placeLayout(false);
}
void GameRoot::putContent_001() {
    placeLayout(true);
}

void GameRoot::checkGame() {
    // Before the first level start there is no par; an overdrawn budget keeps the last result.
    if (!level.two || movesLeft(*level.two, level.eps, level.moves) < 0) return;
    const WalkResult walk = walkAndShowJam();
    for (int k = 0; k < walk.wins; ++k) stage.after(10, [this] { checkWin(); });
}

void GameRoot::registerUpdate() {
    stage.listen(Event::Tick, stage.root(), handlers::update,
                 [this](const InputEvent&) { update(); });
}

void GameRoot::unregisterUpdate() {
    stage.unlisten(Event::Tick, stage.root(), handlers::update);
}

void GameRoot::playEffect(ClipId effect) {
    if (!audio.effectMute) stage.gotoAndPlay(effect, timeline::kEffectSounds);
}

}  // namespace gt
