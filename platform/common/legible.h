#pragma once
// What a player can read and press on a phone at arm's length, in CSS pixels (the page's own
// unit, about a 160th of an inch), and the one case where the stage cannot give it: a phone held
// sideways, where the portrait stage shrinks to a third of the screen's width.

#include "platform/common/stage_place.h"

namespace gt::legible {

inline constexpr double kControlCss = 44;      // a fingertip, each way
inline constexpr double kRunningTextCss = 12;  // the em of text in words
inline constexpr double kCapsCss = 8;          // the capitals of a label, a number
// The capitals of the game's font (Comfortaa) stand this high per em.
inline constexpr double kCapHeight = 0.781;
// The least that any control of the stage measures, in stage units; the gallery's check of the
// stage holds every control to it.
inline constexpr double kSmallestControl = 74;

// CSS pixels per stage unit, for a target of `pixels` device pixels at `ratio` of them a CSS
// pixel.
double cssPerUnit(Size pixels, double ratio);

// True where the stage's smallest control would come out under a fingertip on a touch screen
// held sideways: there the page asks the player to turn it upright instead. Never for a mouse,
// which points finer than a finger, nor upright, where the stage is as large as it can be.
bool asksToTurn(Size pixels, double ratio, bool touch);

}  // namespace gt::legible
