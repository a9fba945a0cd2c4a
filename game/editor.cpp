// The level editor: the empty board, a tray of every look, the drive direction switch; pieces
// dragged into cells and out of them; the solver's verdict worked out on a worker and shown when
// it is in, so that no edit waits for a search; trying the board, and its share code.
#include <string>

#include "content/layout/editor_layout.h"
#include "content/timeline.h"
#include "core/levels/share_code.h"
#include "game/game_root.h"

namespace gt {
namespace {

// A listener is taken off by the same event, clip and name it was added with, so openEditor and
// closeEditor share these constants.
constexpr std::string_view kSlotPress = "slotPressed", kTrayPress = "trayPressed";
constexpr std::string_view kDrop = "editorDrop", kMove = "editorMove", kTick = "editorUpdate";

constexpr PieceLook kTrayLooks[] = {PieceLook::DL,     PieceLook::DR, PieceLook::UL,
                                    PieceLook::UR,     PieceLook::UD, PieceLook::RL,
                                    PieceLook::Yellow, PieceLook::Red};

int remaining(const EditorBoard& board, PieceLook look) {
    int left = piecesOfLook(look);
    for (int c : kPlayableCells) left -= board.looks[c] == look;
    return left;
}

int frameOf(PieceLook look) {
    return 1 + static_cast<int>(look);
}

}  // namespace

// Only stores the step; nothing opens until atStart_ is run.
void GameRoot::editAtStart() {
    atStart_ = [this] { openEditor(); };
}

void GameRoot::editorClicked() {
    leaveOptions();
    openEditor();
}

void GameRoot::openEditor() {
    stage.unlisten(Event::Tick, stage.root(), "timerHandler");
    for (ClipId screen : {clips.mainMenu.clip, clips.options.clip}) {
        stage.setX(screen, timeline::kParkedX);
    }
    show(clips.editor.clip);
    for (int cell : kPlayableCells) {
        stage.listen(Event::Press, clips.editor.slot[cell], kSlotPress,
                     [this, cell](const InputEvent&) { slotPressed(cell); });
    }
    for (PieceLook look : kTrayLooks) {
        stage.listen(Event::Press, clips.editor.tray[static_cast<std::size_t>(look)], kTrayPress,
                     [this, look](const InputEvent&) { trayPressed(look); });
    }
    onClick(clips.editor.drive_mc, "driveClicked", &GameRoot::driveClicked);
    onClick(clips.editor.try_btn, "tryClicked", &GameRoot::tryClicked);
    onClick(clips.editor.share_btn, "shareClicked", &GameRoot::shareClicked);
    onClick(clips.editor.back_btn, "editorBackClicked", &GameRoot::editorBackClicked);
    stage.listen(Event::Release, stage.root(), kDrop, [this](const InputEvent&) { editorDrop(); });
    stage.listen(Event::PointerMove, stage.root(), kMove,
                 [this](const InputEvent&) { editorMove(); });
    // Idle while no verdict is on its way: the worker's result is looked for each tick.
    stage.listen(Event::Tick, stage.root(), kTick, [this](const InputEvent&) { editorUpdate(); },
                 {[this] { return !editorWork_.pending(); }, {}});
    trackScreenView("Level editor");
    judgeEditor();
    blackFade();
    clickSound();
}

void GameRoot::closeEditor() {
    for (int cell : kPlayableCells)
        stage.unlisten(Event::Press, clips.editor.slot[cell], kSlotPress);
    for (PieceLook look : kTrayLooks) {
        stage.unlisten(Event::Press, clips.editor.tray[static_cast<std::size_t>(look)], kTrayPress);
    }
    stage.unlisten(Event::Click, clips.editor.drive_mc, "driveClicked");
    stage.unlisten(Event::Click, clips.editor.try_btn, "tryClicked");
    stage.unlisten(Event::Click, clips.editor.share_btn, "shareClicked");
    stage.unlisten(Event::Click, clips.editor.back_btn, "editorBackClicked");
    stage.unlisten(Event::Release, stage.root(), kDrop);
    stage.unlisten(Event::PointerMove, stage.root(), kMove);
    stage.unlisten(Event::Tick, stage.root(), kTick);
    stage.setX(clips.editor.clip, timeline::kParkedX);
}

void GameRoot::editorBackClicked() {
    closeEditor();
    mainMenuSteps();
}

// The piece follows the finger from the point it was picked up at, its middle under it.
void GameRoot::liftPiece(PieceLook look, int from) {
    editor.held = look;
    editor.heldFrom = from;
    const ClipId held = clips.editor.held_mc;
    const Point at = stage.toParentSpace(held, stage.pointer());
    stage.setPosition(held, at.x, at.y);
    stage.gotoAndStop(held, frameOf(look));
    stage.bringToFront(held);
    stage.startDrag(held);
    showEditor();
}

void GameRoot::slotPressed(int cell) {
    const PieceLook look = editor.board.looks[cell];
    if (look == PieceLook::Empty || editor.held != PieceLook::Empty) return;
    editor.board.looks[cell] = PieceLook::Empty;
    liftPiece(look, cell);
}

void GameRoot::trayPressed(PieceLook look) {
    if (editor.held != PieceLook::Empty || remaining(editor.board, look) <= 0) return;
    liftPiece(look, 0);
}

namespace {

// The playable cell whose slot is under the point; 0 for none.
int slotUnder(const Stage& stage, const Clips& clips, Point at) {
    for (int cell : kPlayableCells) {
        if (stage.bounds(clips.editor.slot[cell]).contains(at)) return cell;
    }
    return 0;
}

}  // namespace

void GameRoot::editorMove() {
    if (editor.held == PieceLook::Empty) return;
    const int under = slotUnder(stage, clips, stage.pointer());
    for (int cell : kPlayableCells) {
        const PieceLook look = editor.board.looks[cell];
        const bool lit = cell == under && look == PieceLook::Empty;
        stage.gotoAndStop(clips.editor.slot[cell], lit ? editor::kSlotLit : frameOf(look));
    }
}

// Let go over an empty cell, the piece stands there; over a cell taken, it goes back where it
// came from; anywhere else it leaves the board.
void GameRoot::editorDrop() {
    if (editor.held == PieceLook::Empty) return;
    const int target = slotUnder(stage, clips, stage.pointer());
    if (target != 0 && editor.board.looks[target] == PieceLook::Empty) {
        editor.board.looks[target] = editor.held;
    } else if (target != 0 && editor.heldFrom != 0) {
        editor.board.looks[editor.heldFrom] = editor.held;
    }
    editor.held = PieceLook::Empty;
    editor.heldFrom = 0;
    stage.stopDrag();
    stage.setX(clips.editor.held_mc, timeline::kParkedX);
    playEffect(clips.cogSound_mc);
    judgeEditor();
}

void GameRoot::driveClicked() {
    editor.board.orient = !editor.board.orient;
    clickSound();
    judgeEditor();
}

// A board that is no level is judged at once; one that needs a search goes to the worker, and
// the panel keeps its last word until the new one is in.
void GameRoot::judgeEditor() {
    // A share code stands for one exact board, so any new judgement takes the old code off the
    // panel.
    editor.code.clear();
    // Without a search judgeEditorBoard returns before the solver is called, which makes it cheap
    // enough for the game's thread.
    if (!needsSearch(editor.board)) {
        editor.verdict = judgeEditorBoard(editor.board);
    } else if (!editor.verdict || editor.verdict->board != editor.board) {
        // The job gets its own copy of the board, because the player may edit editor.board while
        // the worker reads. No job is posted when the verdict at hand is already for this board,
        // as when a piece is lifted and put back.
        editorWork_.post([board = editor.board] { return judgeEditorBoard(board); });
    }
    showEditor();
}

void GameRoot::editorUpdate() {
    std::optional<EditorVerdict> v = editorWork_.take();
    // A result may come in for a board that has since been edited, even back to one already
    // judged; comparing boards drops it.
    if (!v || v->board != editor.board) return;
    editor.verdict = std::move(v);
    showEditor();
}

// Blocks the game's thread until the latest search is done, then takes its result at once instead
// of at the next tick. Trying or sharing straight after an edit needs this.
void GameRoot::settleVerdict() {
    editorWork_.wait();
    editorUpdate();
}

void GameRoot::showEditor() {
    for (int cell : kPlayableCells) {
        stage.gotoAndStop(clips.editor.slot[cell], frameOf(editor.board.looks[cell]));
    }
    for (PieceLook look : kTrayLooks) {
        const ClipId tray = clips.editor.tray[static_cast<std::size_t>(look)];
        const int left = remaining(editor.board, look) - (editor.held == look ? 1 : 0);
        stage.gotoAndStop(tray, left > 0 ? 1 : 2);
        stage.setText(tray, std::to_string(left));
    }
    stage.gotoAndStop(clips.editor.drive_mc, editor.board.orient ? 2 : 1);
    const bool current = editor.verdict && editor.verdict->board == editor.board;
    const bool playable = current && editor.verdict->playable();
    if (editor.verdict) {
        std::string text = editor.verdict->panelText();
        if (!editor.code.empty()) text += "\n" + editor.code;
        stage.setText(clips.editor.verdict_mc, text);
        stage.gotoAndStop(clips.editor.verdict_mc, editor.verdict->playable() ? 2 : 1);
    }
    stage.gotoAndStop(clips.editor.try_btn, playable ? 1 : 2);
    stage.gotoAndStop(clips.editor.share_btn, playable ? 1 : 2);
}

void GameRoot::tryClicked() {
    settleVerdict();
    if (!editor.verdict || !editor.verdict->playable()) return;
    closeEditor();
    playOutside(trialLevel(*editor.verdict->proof));
}

void GameRoot::shareClicked() {
    settleVerdict();
    if (!editor.verdict || !editor.verdict->playable()) return;
    const std::string code = encodeShareCode(sharedLevelOf(editor.board));
    // The clipboard service is optional. Without it the code is only shown on the panel, and the
    // text leaves out ", copied".
    if (services_.copyText) services_.copyText(code);
    editor.code = "Code " + code + (services_.copyText ? ", copied" : "");
    clickSound();
    showEditor();
}

}  // namespace gt
