#pragma once
// A game on fake services, set up as start-up would leave the services, with no calls recorded.

#include "game/game_root.h"
#include "tests/support/fake_world.h"

namespace gt {

struct Rig {
    FakeWorld world;
    GameRoot g{world.services()};
    Rig() {
        g.setUpServices();
        world.calls.clear();
        world.logLines.clear();
    }
    std::vector<std::string> ads() const { return world.adsAndViews(); }
};

}  // namespace gt
