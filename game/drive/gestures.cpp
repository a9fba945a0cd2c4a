/*
 * Turns gestures on clips into pointer events on the stage, aiming by the clips' current bounds.
 * Longer gestures are built from the small press, move and release calls. The pointer's position
 * is not kept here but read back from the stage.
 */
#include "game/drive/gestures.h"

#include "content/layout/board_geometry.h"
#include "content/timeline.h"
#include "game/game_root.h"

namespace gt {

Point Gestures::centre(ClipId clip) const {
    return g_.stage.bounds(clip).centre();
}
void Gestures::pressAt(Point p) {
    g_.stage.pointerDown(p.x, p.y, source_);
}
void Gestures::pointerTo(Point p) {
    g_.stage.pointerMove(p.x, p.y);
}
void Gestures::releaseAt(Point p) {
    g_.stage.pointerUp(p.x, p.y);
}
void Gestures::release() {
    releaseAt(g_.stage.pointer());
}

bool Gestures::clickable(ClipId clip) const {
    if (!g_.stage.shown(clip)) return false;
    const Point c = centre(clip);
    // Off the stage a press would reach it, but no finger can make one there.
    if (c.x < 0 || c.y < 0 || c.x > geometry::kStageWidth || c.y > geometry::kStageHeight) {
        return false;
    }
    // The topmost hit may be a child of the clip, so the walk climbs through the parents; a clip
    // in front leads to the root without meeting this one.
    for (ClipId hit = g_.stage.hitTest(c.x, c.y); hit != kNoClip; hit = g_.stage.parent(hit)) {
        if (hit == clip) return true;
        if (hit == g_.stage.root()) break;
    }
    return false;
}

void Gestures::moveTo(Point to, int steps) {
    const Point from = g_.stage.pointer();
    for (int k = 1; k <= steps; ++k) pointerTo(along(from, to, static_cast<double>(k) / steps));
}

void Gestures::click(ClipId clip) {
    // Taken once, so the release lands where the press did even if the press moves the clip.
    const Point c = centre(clip);
    pressAt(c);
    releaseAt(c);
}

Point Gestures::aimAt(Point cellCentre) const {
    if (source_ != PointerSource::Finger) return cellCentre;
    return {cellCentre.x, cellCentre.y + timeline::kFingerLift};
}

bool Gestures::drag(int from, int to, double part, int steps) {
    const PieceId p = g_.board.contentCell[from];
    if (p == kNoPiece) return false;
    const Point a = centre(g_.clips.piece[p]);
    const Point b = aimAt(centre(g_.clips.cell[to]));
    pressAt(a);
    for (int k = 1; k <= steps; ++k) pointerTo(along(a, b, part * k / steps));
    // With `part` 0.5 and 8 steps the last move ends halfway and the pointer stays down: the
    // caller must release it.
    if (part >= 1) releaseAt(b);
    return true;
}

void Gestures::drop(PieceId piece, int cell, int steps) {
    press(g_.clips.piece[piece]);
    moveTo(aimAt(centre(g_.clips.cell[cell])), steps);
    release();
}

}  // namespace gt
