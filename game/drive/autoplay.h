#pragma once
// The game playing itself, as a player would: clicks on the buttons it can see, and each level's
// shortest winning line from the solver played as drags of the pieces. Everything goes through
// the stage's pointer input at the clips' real positions, and every step waits for its screen on
// the game's own clock, so the same driver runs in a window at real speed and headless as fast
// as the machine goes.

#include <csignal>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/levels/progress.h"
#include "core/levels/solver.h"
#include "game/drive/driver.h"
#include "game/drive/gestures.h"

namespace gt {

struct LevelRange {
    int first = 1, last = kLevelCount;
};

class Autoplay final : public Driver {
  public:
    enum class State { Running, Done, Failed };

    // Game time, not real time.
    struct Pace {
        double afterClickMs = 300;
        double dragStepMs = 1000.0 / 60;
        int dragSteps = 8;
        double afterDropMs = 350;
        double timeoutMs = 30000;  // the longest wait for a screen, a button or a piece
    };

    using Report = std::function<void(std::string_view line)>;

    // The game must have been started (startUp) or be about to be; the driver begins at the main
    // menu. `report` receives one line per level won.
    Autoplay(GameRoot& game, LevelRange range, Report report, Pace pace);
    Autoplay(GameRoot& game, LevelRange range, Report report)
        : Autoplay(game, range, std::move(report), Pace{}) {}

    // Looks at the game and takes the next step if one is due. Call it after every advance of
    // the clock; it never advances the clock itself.
    State poll();
    bool drive() override { return poll() == State::Running; }
    State state() const { return state_; }
    // Why the run failed, naming the level and what did not come.
    const std::string& error() const { return error_; }
    int levelsWon() const { return won_; }

  private:
    enum class Phase { MainMenu, LevelSelect, Board, Drag, Score, Ending, NextLevel };

    double now() const;
    void click(ClipId clip);
    void enter(Phase phase, std::string awaited);
    void fail(std::string why);
    bool storyStep();

    void levelSelect();
    void board();
    void drag();
    void score();
    void ending();
    void nextLevel();
    void levelWon();

    GameRoot& g_;
    LevelRange range_;
    Report report_;
    Pace pace_;
    Gestures hand_;

    State state_ = State::Running;
    std::string error_;
    Phase phase_ = Phase::MainMenu;
    std::string awaited_ = "the main menu's play button";
    double deadline_;
    double due_ = 0;
    int level_;
    int won_ = 0;

    std::vector<Drop> line_;
    std::size_t next_ = 0;  // the drop of line_ to play next
    bool lineReady_ = false;
    bool landing_ = false;  // a drop was released: check it landed before the next one
    int step_ = 0;          // pointer moves of the current drag done so far
    Point from_, to_;
};

// Runs the driver to its end on the game's clock: polls it after every tick; with `realTime`
// the clock follows real time, otherwise it runs as fast as it can. `stop` ends the run early
// when it becomes true (a signal). Returns the driver's last state.
Autoplay::State runWithoutWindow(GameRoot& game, Autoplay& driver, bool realTime,
                                 const volatile std::sig_atomic_t* stop = nullptr);

}  // namespace gt
