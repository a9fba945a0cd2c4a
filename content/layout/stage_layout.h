#pragma once
// The stage layout of the whole game: every clip's parent, place, box and frame count, and the
// family of its look.

#include <span>

#include "content/layout/look_family.h"
#include "core/runtime/layout.h"

namespace gt {

std::span<const ClipLayout> stageLayout();
// What each clip of the layout shows, row by row with stageLayout().
std::span<const LookFamily> stageLooks();

}  // namespace gt
