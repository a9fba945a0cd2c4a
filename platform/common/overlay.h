#pragma once
// Something that lies over the stage and has the input before it (the house adverts): the
// session asks it first and draws it last. All in stage units.

#include "art/painter.h"

namespace gt {

class Overlay {
  public:
    virtual ~Overlay() = default;

    // It draws over the stage now, and so the stage beneath must be drawn whole each frame.
    virtual bool shows() const = 0;
    // While true, nothing reaches the stage: presses, swipes and keys alike.
    virtual bool capturesInput() const = 0;
    // True when the overlay takes the pointer and the stage must not see it.
    virtual bool pointerDown(double x, double y) = 0;
    virtual bool pointerMove(double x, double y) = 0;
    virtual bool pointerUp(double x, double y) = 0;
    // The Back key's (or Escape's) way out; false when there is nothing to close.
    virtual bool close() = 0;
    virtual void advance(double ms) = 0;
    // Milliseconds of advancing until it changes by itself: 0 while it moves or has news for
    // the game, infinity while only input changes it. An overlay that does not say is moving.
    virtual double nextChangeMs() const { return 0; }
    virtual void draw(art::Painter& p) const = 0;
};

}  // namespace gt
