#pragma once
// Where the board stands on the 640 x 1136 stage, and the sizes of tiles and gears. The logic
// needs only the cells' positions and boxes; the art draws gears that mesh across tile edges
// from the same numbers.

#include "core/board/pieces.h"
#include "core/runtime/geometry.h"

namespace gt::geometry {

inline constexpr double kStageWidth = 640;
inline constexpr double kStageHeight = 1136;

inline constexpr double kTile = 180;             // a cell and a tile are this wide and high
inline constexpr double kBigRadius = kTile / 2;  // pitch radius: big gears mesh at tile edges
inline constexpr double kSmallRadius = kBigRadius / 3;
inline constexpr double kSmallOffset = kTile / 2 - kSmallRadius;  // small gear from tile centre
inline constexpr double kHitHalf = 30;  // half the side of a piece's `hit` area

inline constexpr double kColumnX[3] = {140, 320, 500};
inline constexpr double kRowY[3] = {340, 520, 700};

constexpr double cellX(int cell) {
    return kColumnX[(cell - 1) % 3];
}
constexpr double cellY(int cell) {
    return kRowY[(cell - 1) / 3];
}

// The drive gear sits below cell 7 and meshes with its lower edge; the output gear sits right
// of cell 2, where cell 3 would be, and meshes with its right edge.
inline constexpr double kDriveX = cellX(7);
inline constexpr double kDriveY = cellY(7) + kTile / 2 + kBigRadius;
inline constexpr double kOutputX = cellX(2) + kTile / 2 + kSmallRadius;
inline constexpr double kOutputY = cellY(2);

inline constexpr double kHiddenX = -1000;  // where a piece that is on no cell waits

// Where a tile's small gear on an edge sits, from the tile's centre.
constexpr Point smallGearSpot(Edge e) {
    switch (e) {
        case Edge::Up:
            return {0, -kSmallOffset};
        case Edge::Down:
            return {0, kSmallOffset};
        case Edge::Left:
            return {-kSmallOffset, 0};
        case Edge::Right:
            return {kSmallOffset, 0};
    }
    return {};
}

}  // namespace gt::geometry
