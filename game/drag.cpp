// Picking up a piece, the highlight of the cell under it, and dropping it.
#include <string>

#include "content/timeline.h"
#include "game/game_root.h"

namespace gt {
namespace {

// The first cell, in the fixed order, whose box overlaps the held piece's hit area; 0 for none.
int cellUnder(const Stage& stage, const Clips& clips, PieceId p) {
    for (int cell : kPlayableCells) {
        if (stage.overlaps(clips.hit[p], clips.cell[cell])) return cell;
    }
    return 0;
}

// Under a finger the target is the cell under the tile's centre, which rides above the finger.
int cellUnderCentre(const Stage& stage, const Clips& clips, PieceId p) {
    const Point centre = stage.bounds(clips.piece[p]).centre();
    for (int cell : kPlayableCells) {
        if (stage.bounds(clips.cell[cell]).contains(centre)) return cell;
    }
    return 0;
}

}  // namespace

int GameRoot::dropTarget(PieceId p) const {
    return drag.source == PointerSource::Finger ? cellUnderCentre(stage, clips, p)
                                                : cellUnder(stage, clips, p);
}

// A tile shows whether it is held, else whether a hint has just moved it.
void GameRoot::showTile(PieceId p) {
    const bool held = drag.thisMovie == p;
    const ClipId clip = clips.piece[p];
    stage.setScale(clip, held ? timeline::kTileLiftScale : 1);
    stage.gotoAndStop(clip, held             ? timeline::kTileLifted
                            : hintMarked_[p] ? timeline::kTileMarked
                                             : timeline::kTileRest);
}

namespace handlers {
std::string_view pieceDown(PieceId piece) {
    static const auto names = [] {
        std::array<std::string, kGearPieces> n;
        for (int p = 0; p < kGearPieces; ++p) {
            const std::string_view name = kPieces[p].name;
            n[p] = std::string(name.substr(0, name.size() - 3)) + "Down";  // DR01_mc -> DR01Down
        }
        return n;
    }();
    return names[piece];
}
}  // namespace handlers

// Only the twelve movable pieces answer presses; the red big gears stay where levels put them.
void GameRoot::registerPressHandlers() {
    for (int p = 0; p < kGearPieces; ++p) {
        if (!kPieces[p].movable) continue;
        const auto piece = static_cast<PieceId>(p);
        stage.listen(Event::Press, clips.piece[p], handlers::pieceDown(piece),
                     [this, piece](const InputEvent& e) { pieceDown(piece, e.source); });
    }
}

void GameRoot::pieceDown(PieceId p, PointerSource source) {
    const ClipId clip = clips.piece[p];
    stage.bringToFront(clip);
    // A held piece stands still, both its gears with it.
    board.pieces[p].rotate = 0;
    drag.thisMovie = p;
    drag.currentCell = board.pieces[p].i;
    // Where it goes back to: its cell. A piece caught while it still glides into a cell would
    // otherwise be put back where it was caught, off the board's grid.
    const int cell = board.pieces[p].i;
    const ClipId home = cell >= 1 && cell <= 9 ? clips.cell[cell] : clip;
    drag.xPos = stage.x(home);
    drag.yPos = stage.y(home);
    drag.source = source;
    // It lifts at once; a finger carries it above itself, where the finger does not hide it.
    showTile(p);
    if (source == PointerSource::Finger) {
        const Point at = stage.pointer();
        stage.setPosition(clip, at.x, at.y - timeline::kFingerLift);
    }
    stage.startDrag(clip);
    addEvents();
}

void GameRoot::addEvents() {
    stage.listen(Event::PointerMove, stage.root(), handlers::mouse_move,
                 [this](const InputEvent&) { mouse_move(); });
}

void GameRoot::removeEvents() {
    stage.unlisten(Event::PointerMove, stage.root(), handlers::mouse_move);
    for (int cell : kPlayableCells) stage.gotoAndStop(clips.cell[cell], 1);
}

void GameRoot::mouse_move() {
    if (drag.thisMovie == kNoPiece) return;
    const int lit = dropTarget(drag.thisMovie);
    for (int cell : kPlayableCells) stage.gotoAndStop(clips.cell[cell], cell == lit ? 2 : 1);
}

void GameRoot::listenForDrops() {
    stage.listen(Event::Release, stage.root(), handlers::mouse_up,
                 [this](const InputEvent&) { mouse_up(); });
}

void GameRoot::mouse_up() {
    removeEvents();
    board.jammed = false;
    level.greenSmall_mcrotate = 0;
    if (drag.thisMovie != kNoPiece) {
        const PieceId p = drag.thisMovie;
        const ClipId clip = clips.piece[p];
        const int target = dropTarget(p);
        // A spent budget takes no more drops, even those that land before the moves check runs.
        const bool movesLeftToSpend =
            level.two && movesLeft(*level.two, level.eps, level.moves) > 0;
        if (target != 0 && isEmpty(target) && movesLeftToSpend) {
            board.contentCell[target] = p;
            board.pieces[p].i = target;
            board.contentCell[drag.currentCell] = kNoPiece;
            ++level.moves;
            const ClipId cell = clips.cell[target];
            stage.tween(clip, stage.x(cell), stage.y(cell), 0.2, Ease::ElasticOut);
        } else {
            // An occupied first cell (its own included), no cell at all or no move left: back
            // where it was.
            stage.tween(clip, drag.xPos, drag.yPos, 0.2, Ease::ElasticOut);
        }
        checkGame();
        // A piece the walk reached counts as turning, even in a jammed train.
        playEffect(board.pieces[p].rotate == 0 ? clips.cogSoundNo_mc : clips.cogSound_mc);
        stage.stopDrag();
        drag.thisMovie = kNoPiece;
        showTile(p);
    }
    drag.thisMovie = kNoPiece;
    checkGame();
    showMovesLeft();
    if (level.moves == *level.two) {
        stage.gotoAndStop(clips.thermo_mc, 2);
    } else if (level.moves == level.one) {
        stage.gotoAndStop(clips.thermo_mc, 3);
    }
    stage.after(50, [this] { checkMoves(); });
}

}  // namespace gt
