#pragma once
// A monkey at the controls: random presses, drags, releases, clicks on every control, swipes,
// lifecycle, advert and connectivity events, all through the stage's real input path, with the
// game's invariants checked after every event. Part of the time it plays the solver's line from
// the board as it stands, so that it wins levels and gets through the whole game: the heart
// gates and the last levels included.

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/levels/solver.h"
#include "game/drive/gestures.h"
#include "game/game_root.h"
#include "tests/support/fake_world.h"

namespace gt {

class Monkey {
  public:
    explicit Monkey(std::uint64_t seed);

    // Runs `events` random events; stops at the first broken invariant. Returns the events
    // run.
    long run(long events);

    // Empty while every invariant held; else what broke, and at which event.
    const std::string& failure() const { return failure_; }
    // The screens and panels seen at least once: "main menu", "level select", "level 54", ...
    const std::set<std::string>& reached() const { return reached_; }
    int levelsWon() const { return won_; }

  private:
    void step();
    ClipId onwards() const;
    void tapControl();
    void tapAnywhere();
    void dragPiece();
    void playTheLine();
    void other();
    void passTime();
    void check(const char* what);
    void look();

    FakeWorld world_;
    GameRoot g_{world_.services()};
    Gestures hand_{g_};
    std::mt19937_64 rng_;
    std::vector<ClipId> controls_;
    long event_ = 0;
    std::string failure_;
    std::set<std::string> reached_;
    int won_ = 0;

    std::map<std::pair<Cells, bool>, Drop> firstDrops_;  // of a shortest win, by board

    // Everything the stage draws from: places, turns, frames, texts and the stacking.
    static std::uint64_t drawnState(const Stage& stage);

    // What the invariants compare with.
    Progress last_;
    std::uint64_t lastRevision_ = ~std::uint64_t{0};
    std::uint64_t lastDrawn_ = 0;
    bool scoreShown_ = false;
};

}  // namespace gt
