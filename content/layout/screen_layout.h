#pragma once
// The in-level controls, the tutorial overlays, and every screen and panel of the game.

#include "content/layout/layout_builder.h"

namespace gt {

inline constexpr int kLevels = 54;
inline constexpr int kPages = 6;
inline constexpr double kPageWidth = 640;
inline constexpr int kLevelButtonFrames = 5;
inline constexpr int kTutorialFrames = 180;

void addHud(LayoutBuilder& b);
void addOverlays(LayoutBuilder& b);
void addScreens(LayoutBuilder& b);

}  // namespace gt
