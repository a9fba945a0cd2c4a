#include "platform/common/session.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "game/drive/keyboard.h"
#include "game/game_root.h"

namespace gt {
namespace {

std::int64_t realUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// A fast driver's ticks stop after this much real time, so that a picture still comes each
// frame.
constexpr std::int64_t kFastFrameUs = 15'000;

}  // namespace

Session::Session(Services services, Overlay* overlay)
    : game_(std::make_unique<GameRoot>(std::move(services))),
      keys_(std::make_unique<Keyboard>(*game_)),
      overlay_(overlay) {}

Session::~Session() {
    keys_.reset();
}

void Session::open(const OutsideLevel& level) {
    game_->playAtStart(level);
}

void Session::edit() {
    game_->editAtStart();
}

void Session::start() {
    if (started_) return;
    started_ = true;
    game_->startUp();
}

void Session::drive(Driver* driver, bool fast) {
    driver_ = driver;
    fast_ = fast;
    driving_ = driver != nullptr;
}

void Session::pointer(const PointerEvent& event) {
    for (const PointerCommand& c : pointer_.take(event)) command(c, event.source);
}

// The press's source reaches the game, which carries a tile above a finger that would hide it.
void Session::command(const PointerCommand& c, PointerSource source) {
    using Kind = PointerCommand::Kind;
    Stage& stage = game_->stage;
    const double x = c.at.x, y = c.at.y;
    switch (c.kind) {
        case Kind::Down:
            keys_->pointerPressed();
            if (!driver_ && !(overlay_ && overlay_->pointerDown(x, y)))
                stage.pointerDown(x, y, source);
            break;
        case Kind::Move:
            // A piece the keys carry does not follow the mouse.
            if (!driver_ && !keys_->carrying() && !(overlay_ && overlay_->pointerMove(x, y))) {
                stage.pointerMove(x, y);
            }
            break;
        case Kind::Up:
            if (!driver_ && !(overlay_ && overlay_->pointerUp(x, y))) stage.pointerUp(x, y);
            break;
        case Kind::Swipe:
            if (!driver_ && !(overlay_ && overlay_->capturesInput())) stage.swipe(c.offsetX);
            break;
    }
}

void Session::key(Key key) {
    if (driver_) return;
    // An overlay over the stage closes on Enter or Escape, as on its button.
    if (overlay_ && overlay_->capturesInput()) {
        if (key == Key::Press || key == Key::Escape) overlay_->close();
        return;
    }
    keys_->press(key);
}

void Session::back() {
    if (!(overlay_ && overlay_->close())) game_->keyPressed(GameRoot::kBackKey);
}

void Session::activated(bool active) {
    if (active) {
        // The time spent behind is not played: the clock starts afresh.
        clock_ = {};
        game_->appActivated();
        return;
    }
    // A press the platform will never see end would leave a piece stuck to nothing.
    for (const PointerCommand& c : pointer_.cancel()) command(c, PointerSource::Mouse);
    game_->appDeactivated();
}

void Session::quit() {
    game_->handleQuit();
}

void Session::storeChanged() {
    game_->storeChangedOutside();
}

std::int64_t Session::nextChangeUs() const {
    if (!clock_.started() || driver_) return clock_.lastUs();
    const std::int64_t base = clock_.lastUs();
    // From the game's clocks to the platform's: both stood at `base` at the last advance.
    auto later = [base](std::int64_t us) {
        return us >= kNever - base ? kNever : base + std::max<std::int64_t>(0, us);
    };
    const Stage& stage = game_->stage;
    const std::int64_t onStage = stage.nextChangeUs();
    std::int64_t next = onStage == kNever ? kNever : later(onStage - stage.clock().nowUs());
    if (overlay_) {
        const double ms = overlay_->nextChangeMs();
        if (!(ms > 0)) return base;
        if (std::isfinite(ms)) {
            next = std::min(next, later(static_cast<std::int64_t>(std::ceil(ms * 1000))));
        }
    }
    return next;
}

void Session::wake(std::int64_t nowUs) {
    if (!clock_.started() || driver_) return;
    std::int64_t limit = nowUs - clock_.lastUs();
    if (overlay_) {
        const double ms = overlay_->nextChangeMs();
        if (!(ms > 0)) return;
        // Short of the overlay's own change, which the frame's advance then makes.
        if (std::isfinite(ms)) {
            limit = std::min(limit, static_cast<std::int64_t>(std::floor(ms * 1000)) - 1);
        }
    }
    if (limit <= 0) return;
    Stage& stage = game_->stage;
    const std::int64_t from = stage.clock().nowUs();
    const std::uint64_t revision = stage.revision();
    const std::int64_t passed = stage.rest(from + limit) - from;
    unseen_ += stage.revision() - revision;
    if (passed <= 0) return;
    clock_.take(passed);
    if (overlay_) overlay_->advance(static_cast<double>(passed) / 1000.0);
}

bool Session::advance(std::int64_t nowUs) {
    wake(nowUs);
    const std::int64_t began = realUs();
    const double passed = clock_.step(nowUs);
    Stage& stage = game_->stage;
    if (driver_ && fast_) {
        while (driving_ && (driving_ = driver_->drive()) && realUs() - began < kFastFrameUs) {
            stage.advanceFrames(1);
        }
    } else {
        stage.advanceMs(passed);
        if (driver_ && driving_) driving_ = driver_->drive();
    }
    if (overlay_) {
        overlay_->advance(passed);
        // Nobody watches a game that plays itself: its adverts close as soon as they show.
        if (driver_) overlay_->close();
    }
    return !driver_ || driving_;
}

void Session::tick(int ticks) {
    game_->stage.advanceFrames(ticks);
}

SessionFrame Session::frame() {
    const bool shows = overlay_ && overlay_->shows();
    const bool showed = std::exchange(overlaid_, shows);
    return {game_->stage, shows ? overlay_ : nullptr, shows || showed};
}

std::uint64_t Session::shownRevision() const {
    return game_->stage.revision() - unseen_;
}

const Stage& Session::stage() const {
    return game_->stage;
}

SessionProbe Session::probe() const {
    const GameRoot& g = *game_;
    return {g.level.levelNumber, g.level.moves, g.stage.ticks(),
            std::vector<int>(g.savegame.stats.begin(), g.savegame.stats.end())};
}

}  // namespace gt
