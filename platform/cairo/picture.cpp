/*
 * Draws a stage through the cairo renderer, onto a caller's context or into a PNG. Both ways meet
 * in the longer drawFrame. A scene shot first plays a fresh session forward, then continues as an
 * ordinary screenshot.
 */
#include "platform/cairo/picture.h"

#include "game/drive/scenes.h"
#include "platform/common/session.h"

namespace gt {
namespace {

void setQuality(cairo_t* cr, bool smooth) {
    cairo_set_antialias(cr, smooth ? CAIRO_ANTIALIAS_GOOD : CAIRO_ANTIALIAS_FAST);
}

}  // namespace

void Picture::drawFrame(cairo_t* cr, const Stage& stage, Size size, bool smooth) {
    drawFrame(cr, stage, placeStage(size), smooth, false);
}

void Picture::drawFrame(cairo_t* cr, const Stage& stage, const StagePlace& place, bool smooth,
                        bool over) {
    // The antialiasing set below ends with the restore, so the caller's context keeps its own.
    cairo_save(cr);
    setQuality(cr, smooth);
    if (over) {
        renderer_.renderOver(cr, stage, place);
    } else {
        renderer_.render(cr, stage, place);
    }
    cairo_restore(cr);
}

bool writeScreenshot(Picture& picture, const Stage& stage, Size size, const std::string& file,
                     std::string& error) {
    Surface image(cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.width, size.height));
    // Cairo reports failure through the surface's status, not a null pointer: a width of 40000,
    // past its limit of 32767, stops here.
    if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot make a picture of that size: ") +
                cairo_status_to_string(cairo_surface_status(image.get()));
        return false;
    }
    cairo_t* cr = cairo_create(image.get());
    picture.drawFrame(cr, stage, size, true);
    cairo_destroy(cr);
    cairo_surface_flush(image.get());
    // Empty text means success, so this also clears an older error.
    error = writePng(image.get(), file);
    return error.empty();
}

bool writeSceneShot(std::string_view name, Size size, int frames, const std::string& file,
                    std::string& error) {
    Picture picture;
    Scene scene;
    if (!scene.choose(name, error)) return false;
    // The session takes its services from the scene, which is declared earlier and so outlives it.
    Session session(scene.services());
    if (!scene.playTo(session.game(), session.keys(), error)) return false;
    session.tick(frames);
    return writeScreenshot(picture, session.stage(), size, file, error);
}

}  // namespace gt
