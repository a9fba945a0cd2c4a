#pragma once
// What a player's finger does on the stage: presses, drags and releases at the clips' real
// positions, through the stage's own input path. The one driver of gestures for the tests, the
// screenshot scenes and the game playing itself.

#include "core/board/pieces.h"
#include "core/runtime/geometry.h"
#include "core/runtime/layout.h"
#include "core/runtime/stage.h"

namespace gt {

class GameRoot;

class Gestures {
  public:
    // A finger's presses carry a tile above the finger: it aims below the cell it means.
    explicit Gestures(GameRoot& game, PointerSource source = PointerSource::Mouse)
        : g_(game), source_(source) {}

    Point centre(ClipId clip) const;
    // What a player can press: the clip is shown, its centre is on the stage, and nothing in
    // front of it takes the press there.
    bool clickable(ClipId clip) const;

    void pressAt(Point p);
    void press(ClipId clip) { pressAt(centre(clip)); }
    void pointerTo(Point p);
    // `t` of the way from `from` to `to`: where a finger is on its way.
    static Point along(Point from, Point to, double t) {
        return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
    }
    // The pointer moves there from where it is in even steps, as a finger does.
    void moveTo(Point to, int steps = 6);
    void releaseAt(Point p);
    void release();
    // A press and a release on the clip's centre.
    void click(ClipId clip);

    // Picks up the piece that stands in cell `from` and carries it `part` of the way to cell
    // `to` in `steps` finger-like steps; the whole way lets it go there. False, doing nothing,
    // when no piece stands in `from`.
    bool drag(int from, int to, double part = 1, int steps = 8);
    // Picks up the piece and lets it go over the cell.
    void drop(PieceId piece, int cell, int steps = 6);

  private:
    // Where the finger goes for the carried tile's centre to come over `cell`'s.
    Point aimAt(Point cellCentre) const;

    GameRoot& g_;
    PointerSource source_;
};

}  // namespace gt
