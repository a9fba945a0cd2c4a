// Recording a finished level, the heart gates, and the level buttons that follow the statuses.
#include <string>

#include "game/game_root.h"

namespace gt {
namespace {

struct Gate {
    int level, need, frame;
};
constexpr Gate kGates[] = {{10, 20, 1}, {20, 40, 2}, {30, 60, 3}, {40, 80, 4}, {50, 100, 5}};

const Gate* gateAt(int level) {
    for (const Gate& g : kGates) {
        if (g.level == level) return &g;
    }
    return nullptr;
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
    const int L = levelNumber;
    int& s = status(L);
    // Each test on its own; the move bands exclude each other, and a status only rises.
    if (*two <= moves && moves < one && s <= 4) s = 4;
    if (moves >= one && s <= 3) s = 3;
    if (moves == *two - 1) s = 5;
    writeStore();

    const int total = hearts();
    int opened = 0;
    if (const Gate* gate = gateAt(L)) {
        if (total >= gate->need) {
            opened = L;
        } else {
            const int frame = gate->frame;
            stage.after(0, [this] { putMin(); });
            stage.gotoAndStop(clips.minHearts.min_mc, frame);
        }
    } else {
        // The catch-up: a gate whose successor stayed locked opens once the total allows it.
        opened = L;
        for (const Gate& g : kGates) {
            if (status(g.level) > 2 && status(g.level + 1) == 1 && total >= g.need) {
                opened = g.level;
            }
        }
    }
    if (opened != 0 && opened < kLevelCount) {
        unlock(opened);
        if (status(opened + 1) == 1) status(opened + 1) = 2;
    }
    // The level just opened reaches the disk now, not only at the next completion.
    if (opened != 0) writeStore();
    addListeners();
    levelStatus();
}

void GameRoot::putMin() {
    showPanel(clips.minHearts.clip);
}

void GameRoot::unlock(int level) {
    if (level < 1 || level >= kLevelCount) return;
    if (status(level + 1) == 1) stage.gotoAndStop(clips.go.level[level + 1], 2);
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
