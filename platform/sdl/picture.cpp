/*
 * Draws the stage through the renderer between a cairo save and restore, so the antialiasing set
 * for a frame does not leak to the caller's context; a screenshot takes the same path onto an
 * image in memory, then goes to a PNG.
 */
#include "platform/sdl/picture.h"

namespace gt::desktop {
namespace {

void setQuality(cairo_t* cr, bool smooth) {
    cairo_set_antialias(cr, smooth ? CAIRO_ANTIALIAS_GOOD : CAIRO_ANTIALIAS_FAST);
}

}  // namespace

void Picture::drawFrame(cairo_t* cr, const GameRoot& game, Size size, bool smooth) {
    const Letterbox box = fitStage(size);
    // Passes false for over, so the target's old contents are not relied on.
    drawFrame(cr, game, View{box.scale, box.left, box.top}, smooth, false);
}

void Picture::drawFrame(cairo_t* cr, const GameRoot& game, const View& view, bool smooth,
                        bool over) {
    cairo_save(cr);
    setQuality(cr, smooth);
    if (over) {
        renderer_.renderOver(cr, game.stage, view);
    } else {
        renderer_.render(cr, game.stage, view);
    }
    cairo_restore(cr);
}

bool writeScreenshot(Picture& picture, const GameRoot& game, Size size, const std::string& file,
                     std::string& error) {
    Surface image(cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.width, size.height));
    // Cairo reports failure through the surface's status, not a null pointer.
    if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot make a picture of that size: ") +
                cairo_status_to_string(cairo_surface_status(image.get()));
        return false;
    }
    cairo_t* cr = cairo_create(image.get());
    picture.drawFrame(cr, game, size, true);
    cairo_destroy(cr);
    cairo_surface_flush(image.get());
    // An empty string from writePng means success.
    error = writePng(image.get(), file);
    return error.empty();
}

}  // namespace gt::desktop
