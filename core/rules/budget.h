#pragma once
// The move budget of an attempt and the rating of a win, on plain numbers.

#include <algorithm>

namespace gt {

// Moves left in an attempt: the par `two` and the `eps` spare moves, less the moves made.
constexpr int movesLeft(int two, int eps, int moves) {
    return two + eps - moves;
}

// Hearts a win in `m` moves earns under the par `two` and the threshold `one`: three for a
// shortest solution (par - 1), two below the threshold, one from it on; none for fewer moves
// than a shortest solution, which no board allows.
constexpr int rating(int m, int two, int one) {
    if (m == two - 1) return 3;
    if (m >= two && m < one) return 2;
    if (m >= one) return 1;
    return 0;
}

// The stored status of a level after a win in `m` moves: 3, 4 or 5 for one to three hearts. A
// status only rises, so a worse win keeps the better one.
constexpr int statusAfterWin(int status, int m, int two, int one) {
    const int hearts = rating(m, two, one);
    return hearts == 0 ? status : std::max(status, hearts + 2);
}

}  // namespace gt
