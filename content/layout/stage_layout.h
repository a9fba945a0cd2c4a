#pragma once
// The stage layout of the whole game: every clip's parent, place, box and frame count.

#include <span>

#include "core/runtime/layout.h"

namespace gt {

std::span<const ClipLayout> stageLayout();

// Frame counts that the logic relies on.
inline constexpr int kAnimationFrames = 2129;
inline constexpr int kCharacterFrames = 344;
inline constexpr int kEffectFrames = 12;

}  // namespace gt
