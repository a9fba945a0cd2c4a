#pragma once
// The route table of the gear-train walk. Each route enters cell `to` from cell `from` across
// the edge `entry` of `to`; its exit list, by the kind of the piece it wrote, says what runs
// next, in order. The orders are not derivable from geometry (a big gear's exits differ from
// route to route), so they are written out; a test checks every list against the rule that
// builds it: leave through each other gear edge, into the next cell, a jam test where that
// cell is on the current path, or the output gear on cell 2's right edge.

#include <array>
#include <cstdint>
#include <string_view>

#include "core/board/pieces.h"

namespace gt::routes {

struct Step {
    enum Kind : std::uint8_t { None, Route, Jam, Win };
    Kind kind = None;
    std::uint8_t index = 0;
};

struct ExitList {
    std::uint8_t count = 0;
    std::array<Step, 3> steps{};
};

struct RouteDef {
    std::string_view name;
    std::uint8_t from, to;
    Edge entry;
    std::array<ExitList, 8> exits;  // by kind of the piece in `to`; index 0 unused
};

struct JamDef {
    std::string_view name;
    std::uint8_t y, z;  // receiving cell and side cell
    PieceKind kind;     // the two-gear kind whose facing gear is compared with a big side gear
    Gear gear;          // which of that kind's gears faces the side cell
};

// Route indexes.
enum : std::uint8_t {
    R7_8,
    R8_9,
    R9_6,
    R6_5,
    R5_4,
    R4_1,
    R1_2,
    R5_2,
    R2_1,
    R1_4,
    R8_5,
    R5_6,
    R6_9,
    W7_4,
    W4_5,
    W5_8,
    W8_9,
    W9_6,
    W5_6,
    W6_9,
    W9_8,
    W5_2,
    W2_1,
    W4_1,
    W1_2,
    W2_5,
};
// Jam test indexes.
enum : std::uint8_t {
    J658,
    J547,
    J125,
    J145,
    J147,
    J698,
    J587,
    J965,
    J985,
    J987,
    J214,
    J254,
};

constexpr Step r(std::uint8_t i) {
    return {Step::Route, i};
}
constexpr Step j(std::uint8_t i) {
    return {Step::Jam, i};
}
inline constexpr Step kWin{Step::Win, 0};

constexpr ExitList none() {
    return {};
}  // no gear on the entry edge, or a piece that stops
constexpr ExitList go(Step a) {
    return {1, {a}};
}
constexpr ExitList go(Step a, Step b) {
    return {2, {a, b}};
}
constexpr ExitList go(Step a, Step b, Step c) {
    return {3, {a, b, c}};
}

// Columns: unused, DL, DR, UL, UR, UD, RL, big gear. A piece without a gear on the entry edge
// and a piece that stops both have an empty list; gearOn() tells them apart.
inline constexpr std::array<RouteDef, 26> kRoutes{{
    {"checkRode7_8",
     7,
     8,
     Edge::Left,
     {none(), none(), none(), go(r(R8_5)), none(), none(), go(r(R8_9)), go(r(R8_5), r(R8_9))}},
    {"checkRode8_9",
     8,
     9,
     Edge::Left,
     {none(), none(), none(), go(r(R9_6)), none(), none(), none(), go(r(R9_6))}},
    {"checkRode9_6",
     9,
     6,
     Edge::Down,
     {none(), go(r(R6_5)), none(), none(), none(), none(), none(), go(r(R6_5))}},
    {"checkRode6_5",
     6,
     5,
     Edge::Right,
     {none(), none(), go(j(J658)), none(), go(r(R5_2)), none(), go(r(R5_4)),
      go(j(J658), r(R5_2), r(R5_4))}},
    {"checkRode5_4",
     5,
     4,
     Edge::Right,
     {none(), none(), go(j(J547)), none(), go(r(R4_1)), none(), none(), go(j(J547), r(R4_1))}},
    {"checkRode4_1",
     4,
     1,
     Edge::Down,
     {none(), none(), go(r(R1_2)), none(), none(), none(), none(), go(r(R1_2))}},
    {"checkRode1_2",
     1,
     2,
     Edge::Left,
     {none(), go(j(J125)), none(), none(), none(), none(), go(kWin), go(j(J125), kWin)}},
    {"checkRode5_2",
     5,
     2,
     Edge::Down,
     {none(), go(r(R2_1)), go(kWin), none(), none(), none(), none(), go(r(R2_1), kWin)}},
    {"checkRode2_1",
     2,
     1,
     Edge::Right,
     {none(), none(), go(r(R1_4)), none(), none(), none(), none(), go(r(R1_4))}},
    {"checkRode1_4",
     1,
     4,
     Edge::Up,
     {none(), none(), none(), none(), go(j(J145)), go(j(J147)), none(), go(j(J145), j(J147))}},
    {"checkRode8_5",
     8,
     5,
     Edge::Down,
     {none(), go(r(R5_4)), go(r(R5_6)), none(), none(), go(r(R5_2)), none(),
      go(r(R5_2), r(R5_4), r(R5_6))}},
    {"checkRode5_6",
     5,
     6,
     Edge::Left,
     {none(), go(r(R6_9)), none(), none(), none(), none(), none(), go(r(R6_9))}},
    {"checkRode6_9",
     6,
     9,
     Edge::Up,
     {none(), none(), none(), go(j(J698)), none(), none(), none(), go(j(J698))}},
    {"checkWay7_4",
     7,
     4,
     Edge::Down,
     {none(), none(), go(r(W4_5)), none(), none(), go(r(W4_1)), none(), go(r(W4_5), r(W4_1))}},
    {"checkWay4_5",
     4,
     5,
     Edge::Left,
     {none(), go(r(W5_8)), none(), go(r(W5_2)), none(), none(), go(r(W5_6)),
      go(r(W5_2), r(W5_6), r(W5_8))}},
    {"checkWay5_8",
     5,
     8,
     Edge::Up,
     {none(), none(), none(), go(j(J587)), go(r(W8_9)), none(), none(), go(j(J587), r(W8_9))}},
    {"checkWay8_9",
     8,
     9,
     Edge::Left,
     {none(), none(), none(), go(r(W9_6)), none(), none(), none(), go(r(W9_6))}},
    {"checkWay9_6",
     9,
     6,
     Edge::Down,
     {none(), go(j(J965)), none(), none(), none(), none(), none(), go(j(J965))}},
    {"checkWay5_6",
     5,
     6,
     Edge::Left,
     {none(), go(r(W6_9)), none(), none(), none(), none(), none(), go(r(W6_9))}},
    {"checkWay6_9",
     6,
     9,
     Edge::Up,
     {none(), none(), none(), go(r(W9_8)), none(), none(), none(), go(r(W9_8))}},
    {"checkWay9_8",
     9,
     8,
     Edge::Right,
     {none(), none(), none(), none(), go(j(J985)), none(), go(j(J987)), go(j(J985), j(J987))}},
    {"checkWay5_2",
     5,
     2,
     Edge::Down,
     {none(), go(r(W2_1)), go(kWin), none(), none(), none(), none(), go(r(W2_1), kWin)}},
    {"checkWay2_1",
     2,
     1,
     Edge::Right,
     {none(), none(), go(j(J214)), none(), none(), none(), none(), go(j(J214))}},
    {"checkWay4_1",
     4,
     1,
     Edge::Down,
     {none(), none(), go(r(W1_2)), none(), none(), none(), none(), go(r(W1_2))}},
    {"checkWay1_2",
     1,
     2,
     Edge::Left,
     {none(), go(r(W2_5)), none(), none(), none(), none(), go(kWin), go(r(W2_5), kWin)}},
    {"checkWay2_5",
     2,
     5,
     Edge::Up,
     {none(), none(), none(), go(j(J254)), go(r(W5_6)), go(r(W5_8)), none(),
      go(r(W5_6), r(W5_8), j(J254))}},
}};

// What follows the drive gear's turning of the piece in cell 7, by its kind.
inline constexpr std::array<ExitList, 8> kSeedExits{
    none(), none(), go(r(R7_8)), none(), none(), go(r(W7_4)), none(), go(r(R7_8), r(W7_4))};

inline constexpr std::array<JamDef, 12> kJamTests{{
    {"checkJam658", 5, 8, DR, Gear::First},
    {"checkJam547", 4, 7, DR, Gear::First},
    {"checkJam125", 2, 5, DL, Gear::Second},
    {"checkJam145", 4, 5, UR, Gear::First},
    {"checkJam147", 4, 7, UD, Gear::Second},
    {"checkJam698", 9, 8, UL, Gear::Second},
    {"checkJam587", 8, 7, UL, Gear::Second},
    {"checkJam965", 6, 5, DL, Gear::First},
    {"checkJam985", 8, 5, UR, Gear::Second},
    {"checkJam987", 8, 7, RL, Gear::First},
    {"checkJam214", 1, 4, DR, Gear::First},
    {"checkJam254", 5, 4, UL, Gear::Second},
}};

}  // namespace gt::routes
