#pragma once
// The screens --screenshot can show, each reached on a fresh game by playing it: clicks on the
// buttons, drags of the pieces and the clock advanced frame by frame. The progress lives in
// memory, seeded as a player's would be at that point, so a picture never touches the player's
// own store.

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "game/game_root.h"

namespace gt::desktop {

// "main", "levels", "level:N", ... as --help lists them.
std::span<const std::string_view> sceneNames();

class Scene {
  public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Plays a fresh game to the scene. False with `error` set for an unknown name or a screen
    // that did not come up.
    bool setUp(std::string_view name, std::string& error);
    GameRoot& game();

  private:
    struct World;
    std::unique_ptr<World> world_;
};

}  // namespace gt::desktop
