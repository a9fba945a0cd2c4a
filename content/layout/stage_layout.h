#pragma once
// The stage layout of the whole game: every clip's parent, place, box and frame count.

#include <span>

#include "core/runtime/layout.h"

namespace gt {

std::span<const ClipLayout> stageLayout();

}  // namespace gt
