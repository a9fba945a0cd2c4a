// Recording a finished level, the heart gates, and the level buttons that follow the statuses.
#include <chrono>
#include <cstdint>
#include <string>

#include "content/timeline.h"
#include "core/rules/budget.h"
#include "core/rules/heart_gates.h"
#include "game/game_root.h"

namespace gt {

namespace {
// The time a win or a reset is stamped with, to be ordered against those of other copies.
std::int64_t wallClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

namespace handlers {
std::string_view levelEntry(int level) {
    static const auto names = [] {
        std::array<std::string, kLevelCount + 1> n;
        n[1] = "callLevel01";
        for (int l = 2; l <= kLevelCount; ++l) n[l] = "callLevel" + std::to_string(l);
        return n;
    }();
    return names[level];
}
}  // namespace handlers

void GameRoot::unlockLevel() {
    if (!level.winRecorded) return recordWin(/*atScore=*/true);
    // Recorded when the program was closing and it went on after all (a browser tab shown
    // again): what the score screen shows still follows, and nothing is counted twice.
    level.winRecorded = false;
    if (level.heldGateFrame != 0) {
        stage.after(0, [this] { putMin(); });
        stage.gotoAndStop(clips.minHearts.min_mc, level.heldGateFrame);
        level.heldGateFrame = 0;
    }
    addListeners();
    levelStatus();
}

// The rating, the save and what the win opens. Before the score screen (`atScore` false) the
// min-hearts panel is held for it, and the score screen's unlockLevel records nothing again.
void GameRoot::recordWin(bool atScore) {
    level.winRecorded = !atScore;
    if (playingOutside()) return recordOutsideResult();
    const int L = level.levelNumber;
    status(L) = statusAfterWin(status(L), level.moves, *level.two, level.one);
    const std::int64_t at = wallClockMs();
    if (status(L) > kStatusOpen) savegame.unsaved.push_back({L, status(L), at});
    writeStore();

    const Unlocking u = unlockingAfterWin(L, savegame);
    if (u.closedGate && atScore) {
        stage.after(0, [this] { putMin(); });
        stage.gotoAndStop(clips.minHearts.min_mc, u.closedGate->frame);
    } else if (u.closedGate) {
        level.heldGateFrame = u.closedGate->frame;
    }
    const int opened = u.opened;
    if (opened != 0 && opened < kLevelCount) {
        unlock(opened);
        if (status(opened + 1) == kStatusLocked) status(opened + 1) = kStatusOpen;
        savegame.unsaved.push_back({opened + 1, kStatusOpen, at});
    }
    // The level just opened reaches the disk now, not only at the next completion.
    if (opened != 0) writeStore();
    if (!atScore) return;
    addListeners();
    levelStatus();
}

bool GameRoot::winPending() const {
    if (level.winRecorded || !level.two) return false;
    // Only a level being played runs its sequence to the score screen.
    if (!stage.listening(Event::Tick, stage.root(), handlers::update)) return false;
    if (level.greenSmall_mcrotate != 0) {
        // Won, and the sequence short of the score screen, where the scene goes back to rest.
        const int frame = stage.currentFrame(clips.animation_mc);
        return (level.greenSmall_mcrotate > 0) == level.orient && frame >= timeline::kSceneWin &&
               frame <= timeline::kSceneScore;
    }
    // Dropped, and the outcome check 10 ms away.
    const Outcome out = outputGear(board);
    return out.decided() && out.won(level.orient);
}

void GameRoot::putMin() {
    showPanel(clips.minHearts.clip);
}

void GameRoot::unlock(int n) {
    if (n < 1 || n >= kLevelCount) return;
    if (status(n + 1) == kStatusLocked) stage.gotoAndStop(clips.go.level[n + 1], kStatusOpen);
}

void GameRoot::levelStatus() {
    for (int n = 1; n <= kLevelCount; ++n) stage.gotoAndStop(clips.go.level[n], status(n));
}

void GameRoot::addListeners() {
    for (int n = 2; n <= kLevelCount; ++n) {
        if (status(n) <= 1) continue;
        stage.listen(Event::Click, clips.go.level[n], handlers::levelEntry(n),
                     [this, n](const InputEvent&) { callLevel(n); });
    }
}

void GameRoot::removeListeners() {
    for (int n = 2; n <= kLevelCount; ++n) {
        if (status(n) > 1) stage.unlisten(Event::Click, clips.go.level[n], handlers::levelEntry(n));
    }
}

// Back to the first-run statuses; the hints stay, and nothing reaches the disk until the next
// write point.
void GameRoot::resetProgress() {
    removeListeners();
    savegame.stats = firstRunProgress().stats;
    // Counted, so that the store applies it to a record other copies wrote meanwhile; the wins
    // not saved yet go with it.
    ++savegame.resets;
    savegame.resetAt = wallClockMs();
    savegame.unsaved.clear();
    levelStatus();
}

}  // namespace gt
