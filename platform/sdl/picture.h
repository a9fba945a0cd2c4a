#pragma once
// The game's picture: the stage drawn by the cairo stage renderer, in the letterbox that input
// goes through too. Window and screenshot draw through here alike.

#include <cairo.h>

#include <string>

#include "game/game_root.h"
#include "platform/cairo/stage_renderer.h"
#include "platform/common/letterbox.h"

namespace gt::desktop {

class Picture {
  public:
    // Throws FontMissing, naming the package, when the game's font is not installed.
    Picture() = default;

    // Where the last frame changed the target, in its device pixels, as the stage renderer tells.
    const StageRenderer& renderer() const { return renderer_; }
    // The stage for another compositor, on a target of `size` device pixels, placed by
    // `stageToDevice`.
    void compose(Compositor& compositor, const GameRoot& game, const cairo_matrix_t& stageToDevice,
                 Size size) {
        renderer_.compose(compositor, game.stage, stageToDevice, size.width, size.height);
    }
    // A whole window's worth: the bars and the stage in its letterbox.
    void drawFrame(cairo_t* cr, const GameRoot& game, Size size, bool smooth);
    // The same with the stage placed by `view`; with `over`, onto a target that holds the last
    // frame drawn here with that view, painting only what changed, as the renderer tells.
    void drawFrame(cairo_t* cr, const GameRoot& game, const View& view, bool smooth, bool over);

  private:
    StageRenderer renderer_;
};

// One frame of the game as a window of `size` would show it, as a PNG. False with `error` set
// when it cannot be written.
bool writeScreenshot(Picture& picture, const GameRoot& game, Size size, const std::string& file,
                     std::string& error);

}  // namespace gt::desktop
