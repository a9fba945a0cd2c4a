// Recording a finished level, the heart gates, and the level buttons that follow the statuses.
#include <string>

#include "core/rules/budget.h"
#include "core/rules/heart_gates.h"
#include "game/game_root.h"

namespace gt {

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
    if (playingOutside()) return recordOutsideResult();
    const int L = level.levelNumber;
    status(L) = statusAfterWin(status(L), level.moves, *level.two, level.one);
    writeStore();

    const Unlocking u = unlockingAfterWin(L, savegame);
    if (u.closedGate) {
        stage.after(0, [this] { putMin(); });
        stage.gotoAndStop(clips.minHearts.min_mc, u.closedGate->frame);
    }
    const int opened = u.opened;
    if (opened != 0 && opened < kLevelCount) {
        unlock(opened);
        if (status(opened + 1) == kStatusLocked) status(opened + 1) = kStatusOpen;
    }
    // The level just opened reaches the disk now, not only at the next completion.
    if (opened != 0) writeStore();
    addListeners();
    levelStatus();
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
    levelStatus();
}

}  // namespace gt
