#pragma once
// The pieces, their kinds and gears, and the board's cells.

#include <array>
#include <cstdint>
#include <string_view>

namespace gt {

// A piece's kind, its `id`: six two-gear tiles and the big gear.
enum PieceKind : std::uint8_t {
    kNoKind = 0,
    DL = 1,
    DR = 2,
    UL = 3,
    UR = 4,
    UD = 5,
    RL = 6,
    BIG = 7
};

enum class Edge : std::uint8_t { Up, Down, Left, Right };

constexpr Edge opposite(Edge e) {
    switch (e) {
        case Edge::Up:
            return Edge::Down;
        case Edge::Down:
            return Edge::Up;
        case Edge::Left:
            return Edge::Right;
        case Edge::Right:
            return Edge::Left;
    }
    return Edge::Up;
}

// Which of a piece's gears sits on an edge. A big gear meshes on all four edges.
enum class Gear : std::uint8_t { None, First, Second, Big };

namespace detail {
// First gear's edge and second gear's edge, by kind DL..RL.
inline constexpr Edge kFirstEdge[] = {Edge::Up,    Edge::Left, Edge::Down, Edge::Up,
                                      Edge::Right, Edge::Up,   Edge::Left};
inline constexpr Edge kSecondEdge[] = {Edge::Up, Edge::Down, Edge::Right, Edge::Left,
                                       Edge::Up, Edge::Down, Edge::Right};

constexpr Gear computeGearOn(int kind, Edge e) {
    if (kind == BIG) return Gear::Big;
    if (kind < DL || kind > RL) return Gear::None;
    if (kFirstEdge[kind] == e) return Gear::First;
    if (kSecondEdge[kind] == e) return Gear::Second;
    return Gear::None;
}

constexpr std::array<std::array<Gear, 4>, 8> makeGearTable() {
    std::array<std::array<Gear, 4>, 8> t{};
    for (int k = 0; k < 8; ++k) {
        for (int e = 0; e < 4; ++e) t[k][e] = computeGearOn(k, static_cast<Edge>(e));
    }
    return t;
}
inline constexpr auto kGearTable = makeGearTable();
}  // namespace detail

constexpr Gear gearOn(int kind, Edge e) {
    return detail::kGearTable[static_cast<unsigned>(kind) & 7u][static_cast<int>(e)];
}

// The fifteen pieces with gear state, by index. Layouts name only these.
using PieceId = std::int8_t;
inline constexpr PieceId kNoPiece = -1;
inline constexpr int kGearPieces = 15;

struct PieceInfo {
    std::string_view name;
    PieceKind kind;
    bool movable;
};

inline constexpr std::array<PieceInfo, kGearPieces> kPieces{{
    {"DL01_mc", DL, true},
    {"DR01_mc", DR, true},
    {"DR02_mc", DR, true},
    {"UL01_mc", UL, true},
    {"UR01_mc", UR, true},
    {"UD01_mc", UD, true},
    {"UD02_mc", UD, true},
    {"RL01_mc", RL, true},
    {"YL01_mc", BIG, true},
    {"YL02_mc", BIG, true},
    {"YL03_mc", BIG, true},
    {"YL04_mc", BIG, true},
    {"RED01_mc", BIG, false},
    {"RED02_mc", BIG, false},
    {"RED03_mc", BIG, false},
}};

// Piece clips that carry no gear state and never enter a layout; they are only ever hidden.
inline constexpr std::array<std::string_view, 10> kSpareTiles{
    "DR03_mc", "DL02_mc", "DL03_mc", "UD03_mc", "RL02_mc",
    "RL03_mc", "UL02_mc", "UL03_mc", "UR02_mc", "UR03_mc"};

// "DL" ... "BIG"; "" for none.
constexpr std::string_view kindLabel(int kind) {
    constexpr std::string_view labels[] = {"", "DL", "DR", "UL", "UR", "UD", "RL", "BIG"};
    return kind >= 0 && kind <= BIG ? labels[kind] : "";
}

constexpr int kindByLabel(std::string_view label) {
    for (int k = DL; k <= BIG; ++k) {
        if (kindLabel(k) == label) return k;
    }
    return kNoKind;
}

// Spare tiles are drawn like their gear-carrying twins: the name starts with the kind's label.
constexpr PieceKind spareTileKind(std::string_view name) {
    return static_cast<PieceKind>(kindByLabel(name.substr(0, 2)));
}

constexpr PieceId pieceByName(std::string_view name) {
    for (int p = 0; p < kGearPieces; ++p) {
        if (kPieces[p].name == name) return static_cast<PieceId>(p);
    }
    return kNoPiece;
}

// Cells 1..9 in rows from the top left; cell 3 holds the output machinery and is not playable.
inline constexpr std::array<int, 8> kPlayableCells{1, 2, 4, 5, 6, 7, 8, 9};

}  // namespace gt
