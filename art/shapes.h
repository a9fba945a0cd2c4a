#pragma once
// Pieces of drawing that many pictures share: soft shadows, bevelled plates, brass faces,
// hearts, icons and text with the game's font.

#include <algorithm>
#include <string_view>

#include "art/painter.h"

namespace gt::art {

inline Font font(double size, bool bold = false) {
    return Font{size, bold};
}

// Eases in and out from 0 to 1 as t goes from 0 to 1, for what slides and fades.
inline double smoothStep(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// A soft shadow under a rounded rectangle: rings of falling opacity out to `spread`.
void softShadow(Painter& p, double x, double y, double w, double h, double r, double spread,
                double alpha);
// A soft round shadow, the same under any turn.
void discShadow(Painter& p, double cx, double cy, double r, double spread, double alpha);

// A raised rounded plate: a fill lit from the top left, a light upper edge and a dark lower one.
void bevelPlate(Painter& p, double x, double y, double w, double h, double r, Color base,
                Color light, Color dark);
// A round raised face of brass with an outline, lit from the top left.
void brassDisc(Painter& p, double cx, double cy, double r);

// Text with a faint shadow below it, for legibility on any ground.
void label(Painter& p, std::string_view text, double x, double y, double size, Color colour,
           bool bold = true, TextAlign align = TextAlign::Centre);

// Text shrunk until it fits `maxWidth`.
double fittedSize(Painter& p, std::string_view text, double size, double maxWidth, bool bold);

// A heart of height `h` and 1.25 h wide centred on (cx, cy): filled, or only outlined when
// `filled` is false, so the two read apart without colour.
void heart(Painter& p, double cx, double cy, double h, bool filled);

enum class Icon {
    Play,
    Menu,
    Restart,
    Hint,
    Speaker,
    SpeakerOff,
    Left,
    Right,
    Lock,
    Cog,
    LetterT,
    LetterF,
    Next,
    Levels,
};
// An icon about `size` across centred on (cx, cy).
void icon(Painter& p, Icon which, double cx, double cy, double size, Color colour);

// A rounded push button with a label: brass, or iron when `quiet`.
void pillButton(Painter& p, double w, double h, std::string_view text, bool quiet = false);

// A cream card with an edge of brass, on which the screens and the story's pages stand.
void card(Painter& p, double x, double y, double w, double h);
// A title across the stage, centred on it at `y`, shrunk to keep clear of its edges.
void title(Painter& p, std::string_view text, double y, double size, Color colour);

}  // namespace gt::art
