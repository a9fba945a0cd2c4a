#pragma once
// Plays the game through the stage's real input path: presses, pointer moves, releases and
// clicks at the clips' real positions, with the clock advanced frame by frame.

#include <gtest/gtest.h>

#include <string_view>

#include "game/game_root.h"

namespace gt {

class Player {
  public:
    explicit Player(GameRoot& game) : g(game) {}

    Point centre(ClipId clip) const { return g.stage.bounds(clip).centre(); }
    void press(ClipId clip) {
        const Point p = centre(clip);
        g.stage.pointerDown(p.x, p.y);
    }
    // Moves the pointer in small steps, as a finger does, and releases it there.
    void moveTo(Point to, int steps = 6) {
        const Point from = g.stage.pointer();
        for (int k = 1; k <= steps; ++k) {
            g.stage.pointerMove(from.x + (to.x - from.x) * k / steps,
                                from.y + (to.y - from.y) * k / steps);
        }
    }
    void release() {
        const Point p = g.stage.pointer();
        g.stage.pointerUp(p.x, p.y);
    }
    // Picks up the piece in its cell and drops it on the target cell.
    void drop(std::string_view piece, int cell) {
        press(g.clips.piece[pieceByName(piece)]);
        moveTo(centre(g.clips.cell[cell]));
        release();
    }
    void click(ClipId clip) {
        press(clip);
        release();
    }
    void frames(int n) { g.stage.advanceFrames(n); }
    void ms(double n) { g.stage.advanceMs(n); }

  private:
    GameRoot& g;
};

}  // namespace gt
