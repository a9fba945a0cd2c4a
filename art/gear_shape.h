#pragma once
// The toothed outline shared by every gear. Big and small gears have the same tooth size
// (pitch radius over tooth count is 90/24 = 30/8), so any two of them mesh at the board's
// spacing. A big gear has a tooth centred on angle 0 and a small gear a gap there: with the
// phase offsets of the gear-train walk (22.5 degrees between equal gears, 3:1 in size), the teeth
// of neighbours then interlock at every angle the drive gear takes.

#include "art/painter.h"
#include "content/layout/board_geometry.h"

namespace gt::art {

struct GearForm {
    int teeth;
    double pitch;  // pitch radius
    bool toothAtZero;

    // Teeth stand 0.93 of a module above the pitch circle and their roots 1.1 below it,
    // deep enough to read as interlocking at a glance, with room to spare at the bottom of a gap.
    double module() const { return 2 * pitch / teeth; }
    double tip() const { return pitch + 0.93 * module(); }
    double root() const { return pitch - 1.1 * module(); }
    double step() const { return 360.0 / teeth; }
    // The centre of tooth k, in degrees.
    double toothCentre(int k) const { return (toothAtZero ? 0 : step() / 2) + k * step(); }
};

inline constexpr GearForm kBigGear{24, geometry::kBigRadius, true};
inline constexpr GearForm kSmallGear{8, geometry::kSmallRadius, false};

// Adds the closed toothed rim of the gear around the origin to the current path.
void gearRimPath(Painter& p, const GearForm& g);

}  // namespace gt::art
