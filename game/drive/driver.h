#pragma once
// What plays the game in the player's place (the game playing itself): the session polls it
// after every advance of the clock and hands it none of the player's input meanwhile.

namespace gt {

class Driver {
  public:
    virtual ~Driver() = default;
    // Looks at the game and takes the next step if one is due; it never advances the clock.
    // False once it has ended, done or failed.
    virtual bool drive() = 0;
};

}  // namespace gt
