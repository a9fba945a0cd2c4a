#pragma once
// The game's picture: the stage drawn by the cairo stage renderer, placed as input is placed
// too. Window and screenshot draw through here alike.

#include <cairo.h>

#include <string>
#include <string_view>

#include "core/runtime/stage.h"
#include "platform/cairo/stage_renderer.h"
#include "platform/common/stage_place.h"

namespace gt {

class Picture {
  public:
    // Throws FontMissing, naming the package, when the game's font is not installed.
    Picture() = default;

    // Where the last frame changed the target, in its device pixels, as the stage renderer tells.
    const StageRenderer& renderer() const { return renderer_; }
    // The stage for another compositor, on a target of `size` device pixels, placed by
    // `stageToDevice`.
    void compose(Compositor& compositor, const Stage& stage, const cairo_matrix_t& stageToDevice,
                 Size size) {
        renderer_.compose(compositor, stage, stageToDevice, size.width, size.height);
    }
    // A whole window's worth of `size`: the bars and the stage in its place.
    void drawFrame(cairo_t* cr, const Stage& stage, Size size, bool smooth);
    // The same with the stage at `place`; with `over`, onto a target that holds the last frame
    // drawn here with that place, painting only what changed, as the renderer tells.
    void drawFrame(cairo_t* cr, const Stage& stage, const StagePlace& place, bool smooth,
                   bool over);

  private:
    StageRenderer renderer_;
};

// One frame of the stage as a window of `size` would show it, as a PNG. False with `error` set
// when it cannot be written.
bool writeScreenshot(Picture& picture, const Stage& stage, Size size, const std::string& file,
                     std::string& error);

// The same of a scene (game/drive/scenes.h) played to on a fresh game, `frames` ticks on. False
// with `error` set for a scene that did not come up, or a picture that could not be written.
bool writeSceneShot(std::string_view scene, Size size, int frames, const std::string& file,
                    std::string& error);

}  // namespace gt
