#pragma once
// Plays the game through the stage's real input path, with the clock advanced frame by frame.

#include <gtest/gtest.h>

#include <string_view>

#include "game/drive/gestures.h"
#include "game/game_root.h"

namespace gt {

class Player : public Gestures {
  public:
    explicit Player(GameRoot& game) : Gestures(game), g(game) {}

    // Picks up the piece in its cell and drops it on the target cell.
    void drop(std::string_view piece, int cell) { Gestures::drop(pieceByName(piece), cell); }
    void frames(int n) { g.stage.advanceFrames(n); }
    void ms(double n) { g.stage.advanceMs(n); }

  private:
    GameRoot& g;
};

}  // namespace gt
