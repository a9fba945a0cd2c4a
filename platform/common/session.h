#pragma once
// The one piece between the game and a platform. A session owns the game, its keys, its clock,
// the overlay over it and whatever plays in the player's place, and decides what each input
// reaches; a platform only turns its own events into these calls and presents the frame it is
// given. The desktop's window, the browser's page, the pictures and the tools all run the game
// through here, so a rule of input written here holds on each of them alike.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/runtime/stage.h"
#include "game/drive/driver.h"
#include "game/drive/key.h"
#include "platform/common/frame_clock.h"
#include "platform/common/overlay.h"
#include "platform/common/pointer_arbiter.h"
#include "services/services.h"

namespace gt {

class GameRoot;
class Keyboard;
struct OutsideLevel;

// What a platform presents: the stage, and the overlay over it when one shows. `whole` asks
// for every pixel afresh, as an overlay is drawn over the stage anew each frame (and once more
// as it goes).
struct SessionFrame {
    const Stage& stage;
    const Overlay* overlay = nullptr;
    bool whole = false;
};

// The game's state for the browser tests and the benchmarks, read only.
struct SessionProbe {
    int level = 0;
    int moves = 0;
    std::int64_t ticks = 0;
    std::vector<int> stats;
};

class Session {
  public:
    // Services left out are ones the platform does not have.
    explicit Session(Services services, Overlay* overlay = nullptr);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // For the drivers (game/drive) that play or set the game up: a platform hands it on and
    // never looks inside.
    GameRoot& game() { return *game_; }
    Keyboard& keys() { return *keys_; }

    // What the command line opens once the game has started: a level, or the editor.
    void open(const OutsideLevel& level);
    void edit();
    // Starts the game, once. A scene played to (game/drive/scenes.h) has started it already.
    void start();
    // From now on `driver` plays, and the player's presses, keys and swipes no longer reach the
    // game; with `fast` each advance runs as many ticks as a frame's worth of real time holds.
    void drive(Driver* driver, bool fast);

    void pointer(const PointerEvent& event);
    void key(Key key);
    // The device's Back key.
    void back();
    // The window or page came to the front, or went behind.
    void activated(bool active);
    // The program ends, or may end without another word (a hidden page): what was won is kept.
    void quit();
    // The stored progress changed under another writer (the browser's storage event).
    void storeChanged();

    // Runs the game on to `nowUs` of real time. False once a driver has ended. Time in which
    // the game was still is passed over first, as wake() does.
    bool advance(std::int64_t nowUs);
    // When the game next changes by itself, in advance()'s time: no later than the last advance
    // while a driver plays, the next tick while anything on the stage or the overlay moves, the
    // earliest timer's due time or the end of the overlay's wait; kNever when only input, the
    // platform or a service can change it. A platform may sleep until then, and must present
    // the frame of the advance before it.
    static constexpr std::int64_t kNever = Scheduler::kNever;
    std::int64_t nextChangeUs() const;
    // The platform slept and has an event for the game: before it hands the event on, the still
    // time up to `nowUs` is passed over, unplayed, so the event lands at its own time and a timer
    // armed by it counts from then. Nothing is passed over while anything moves.
    void wake(std::int64_t nowUs);
    // Changes with what the player can see: the stage's revision, less the changes rests made
    // to what nobody sees (a spin under a screen, a scene under the score). Equal values show
    // the same picture, so a platform that woke to look in on its services need not draw.
    std::uint64_t shownRevision() const;
    // Runs the game's clock on by `ticks`, whatever the real time: for pictures and tests.
    void tick(int ticks);
    // The frame to present: once per picture.
    SessionFrame frame();

    const Stage& stage() const;
    SessionProbe probe() const;

  private:
    void command(const PointerCommand& c, PointerSource source);

    std::unique_ptr<GameRoot> game_;
    std::unique_ptr<Keyboard> keys_;  // after the game: it goes first
    Overlay* overlay_;
    Driver* driver_ = nullptr;
    bool fast_ = false;
    bool driving_ = true;  // the driver goes on
    bool started_ = false;
    bool overlaid_ = false;     // the last frame had the overlay over it
    std::uint64_t unseen_ = 0;  // revisions made by rests
    PointerArbiter pointer_;
    FrameClock clock_;
};

}  // namespace gt
