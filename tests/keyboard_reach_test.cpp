// What a finger can press, the keys can reach. On every screen of the gallery, each clip that
// takes a press or a click and that a finger could press right now must be one of the keyboard's
// stops, or stand on a cell that the board's cursor walks to; the few left to the pointer on
// purpose are named below with the reason. The table it prints is the screens' tally.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/drive/gestures.h"
#include "game/drive/keyboard.h"
#include "game/drive/scenes.h"
#include "game/game_root.h"

namespace gt {
namespace {

// Controls the keys leave alone on purpose, and why.
struct LeftToThePointer {
    const char* scene;  // where; nullptr for every scene
    std::function<bool(const GameRoot&, ClipId)> is;
    const char* why;
};

const LeftToThePointer kLeftToThePointer[] = {
    // A piece is in hand, the mouse's ("drag") or the keys' ("carry"): no other is taken up
    // until it is down, by a finger or by the keys, and the keys wait for the mouse to let go.
    {nullptr,
     [](const GameRoot& g, ClipId id) {
         const auto& p = g.clips.piece;
         return g.stage.dragged() != kNoClip && std::find(p.begin(), p.end(), id) != p.end();
     },
     "a piece is in hand"},
    // The blocker over the board while a win plays takes a tap anywhere to skip it; Enter does
    // the same wherever the focus stands.
    {nullptr, [](const GameRoot& g, ClipId id) { return id == g.clips.block_mc && g.winRunning(); },
     "Enter skips the win from any stop"},
};

const LeftToThePointer* leftToThePointer(const std::string& scene, const GameRoot& g, ClipId id) {
    for (const LeftToThePointer& l : kLeftToThePointer) {
        if ((l.scene == nullptr || scene == l.scene) && l.is(g, id)) return &l;
    }
    return nullptr;
}

// The cell of the level's board or of the editor's that the clip stands on; 0 for none.
int cellOf(const GameRoot& g, ClipId id) {
    const Clips& c = g.clips;
    for (int cell : kPlayableCells) {
        if (id == c.editor.slot[cell]) return cell;
    }
    if (std::find(c.piece.begin(), c.piece.end(), id) == c.piece.end()) return 0;
    const Point at = g.stage.bounds(id).centre();
    for (int cell : kPlayableCells) {
        if (g.stage.bounds(c.cell[cell]).contains(at)) return cell;
    }
    return 0;
}

// The cells the cursor comes to when the focus is brought to the board by Tab and the arrows
// go round it; none when the board is no stop.
std::set<int> walkTheBoard(Keyboard& keys) {
    std::set<int> walked;
    const std::vector<ClipId> stops = keys.stops();
    if (std::find(stops.begin(), stops.end(), Keyboard::kBoard) == stops.end()) return walked;
    for (std::size_t k = 0; k <= stops.size() && keys.focus() != Keyboard::kBoard; ++k) {
        keys.press(Key::Next);
    }
    if (keys.focus() != Keyboard::kBoard) return walked;
    using enum Key;
    for (Key k : {Up, Up, Left, Left, Right, Down, Left, Down, Right, Right, Up}) {
        keys.press(k);
        walked.insert(keys.cursor());
    }
    return walked;
}

struct Tally {
    std::string scene;
    int pressable = 0, reached = 0;
    std::vector<std::string> left;  // left to the pointer, with the reason
};

TEST(KeyReach, EveryControlAFingerCanPressOnEveryScreen) {
    std::vector<Tally> tallies;
    for (const std::string& name : galleryScenes()) {
        SCOPED_TRACE(name);
        Scene scene;
        std::string error;
        ASSERT_TRUE(scene.setUp(name, error)) << error;
        GameRoot& g = scene.game();
        const Gestures finger(g);
        std::vector<ClipId> pressable;
        for (ClipId id = 0; id < g.stage.clipCount(); ++id) {
            const bool takes =
                g.stage.listened(Event::Press, id) || g.stage.listened(Event::Click, id);
            if (takes && finger.clickable(id)) pressable.push_back(id);
        }
        Keyboard keys(g);
        const std::vector<ClipId> stops = keys.stops();
        const std::set<int> walked = walkTheBoard(keys);

        Tally t{name, static_cast<int>(pressable.size()), 0, {}};
        for (ClipId id : pressable) {
            const int cell = cellOf(g, id);
            if (std::find(stops.begin(), stops.end(), id) != stops.end() ||
                (cell != 0 && walked.contains(cell))) {
                ++t.reached;
            } else if (const LeftToThePointer* l = leftToThePointer(name, g, id)) {
                t.left.push_back(g.stage.name(id) + ": " + l->why);
            } else {
                ADD_FAILURE() << g.stage.path(id) << " takes a press the keys cannot give";
            }
        }
        // A stop that no finger could press would be a key that does nothing.
        for (ClipId stop : stops) {
            if (stop == Keyboard::kBoard) continue;
            EXPECT_NE(std::find(pressable.begin(), pressable.end(), stop), pressable.end())
                << g.stage.path(stop) << " is a stop but takes no press";
        }
        tallies.push_back(std::move(t));
    }

    std::printf("\n%-12s %9s %8s  %s\n", "scene", "pressable", "by keys", "left to the pointer");
    for (const Tally& t : tallies) {
        std::string left;
        for (const std::string& l : t.left) left += (left.empty() ? "" : "; ") + l;
        std::printf("%-12s %9d %8d  %s\n", t.scene.c_str(), t.pressable, t.reached, left.c_str());
    }
}

}  // namespace
}  // namespace gt
