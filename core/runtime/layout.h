#pragma once
// The stage layout: each clip's parent, place, size and frames. It is content shared by the
// logic (bounds, hit tests, overlaps) and the art, which draws into the same boxes.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/runtime/geometry.h"

namespace gt {

using ClipId = std::uint16_t;
inline constexpr ClipId kNoClip = 0xFFFF;

struct FrameRange {
    int first = 1, last = 1;
    bool contains(int f) const { return f >= first && f <= last; }
};

struct ClipLayout {
    std::string_view name;
    std::string_view parent;  // path of the parent from the root ("" for a child of the root)
    double x = 0, y = 0;      // the clip's origin in its parent's coordinates
    Rect box;                 // the clip's extent around its origin, in its own coordinates
    int frames = 1;
    bool input = true;                // false: presses pass through it and its children
    std::vector<FrameRange> blank;    // own frames on which it shows nothing (children neither)
    std::vector<FrameRange> shownOn;  // parent's frames on which it exists; empty for all
};

}  // namespace gt
