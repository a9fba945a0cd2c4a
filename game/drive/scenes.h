#pragma once
// The screens --screenshot can show, each reached on a fresh game by playing it: clicks on the
// buttons, drags of the pieces, keys and the clock advanced frame by frame. The progress lives in
// memory, seeded as a player's would be at that point, so a picture never touches the player's
// own store.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/levels/solver.h"
#include "services/services.h"

namespace gt {

class GameRoot;
class Keyboard;

// "main", "levels", "level:N", ... as --help lists them.
std::span<const std::string_view> sceneNames();
// The scenes the gallery shows: every name, the numbered ones at levels 1, 12 and 54 and story
// frames 40, 150 and 240.
std::vector<std::string> galleryScenes();

// The first drop, on the first level from `from` on, that jams the train; level 0 for none.
struct JamDrop {
    int level = 0;
    Drop drop;
};
JamDrop firstJam(int from);

class Scene {
  public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Chooses the scene, afresh: false with `error` set for an unknown name. A game made from
    // an earlier choice's services must be gone by then.
    bool choose(std::string_view name, std::string& error);
    // What the scene's game is to be made with: its progress in memory, its day, its
    // connection. They live as long as the scene, or until the next choice.
    Services services();
    // Plays a fresh game made with services() to the scene; the scenes of the keys press
    // `keys`. False with `error` set for a screen that did not come up.
    bool playTo(GameRoot& game, Keyboard& keys, std::string& error);

    // All three on a game and keys of the scene's own: for tests.
    bool setUp(std::string_view name, std::string& error);
    GameRoot& game();

    struct World;
    struct Plan;

  private:
    std::unique_ptr<World> world_;
    std::unique_ptr<Plan> plan_;
    std::string name_;
};

}  // namespace gt
