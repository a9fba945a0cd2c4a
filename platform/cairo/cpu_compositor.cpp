#include "platform/cairo/cpu_compositor.h"

#include <cmath>

#include "platform/cairo/cairo_painter.h"

namespace gt {
namespace {

cairo_matrix_t matrixOf(const Placement& p) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, p.xx, p.yx, p.xy, p.yy, p.x0, p.y0);
    return m;
}

void clipTo(cairo_t* cr, const std::vector<PixelBox>& boxes) {
    for (const PixelBox& b : boxes) cairo_rectangle(cr, b.x, b.y, b.width, b.height);
    cairo_clip(cr);
}

bool overlapsAny(const PixelBox& box, const std::vector<PixelBox>& region) {
    for (const PixelBox& r : region) {
        if (!box.intersection(r).empty()) return true;
    }
    return false;
}

}  // namespace

void CpuCompositor::addPicture(PictureId id, const PictureImage& image) {
    // The pixels stay the stage renderer's; a surface around them costs no copy.
    pictures_[id].reset(cairo_image_surface_create_for_data(
        const_cast<unsigned char*>(image.pixels), CAIRO_FORMAT_ARGB32, image.width, image.height,
        image.stride));
}

void CpuCompositor::dropPicture(PictureId id) {
    pictures_.erase(id);
}

bool CpuCompositor::keep(const FrameList& frame) {
    const int w = frame.stage.right(), h = frame.stage.bottom();
    changed_.clear();
    if (!frame_ || cairo_image_surface_get_width(frame_.get()) != w ||
        cairo_image_surface_get_height(frame_.get()) != h) {
        frame_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(w, 1), std::max(h, 1)));
        if (cairo_surface_status(frame_.get()) != CAIRO_STATUS_SUCCESS) {
            frame_.reset();
            changedAll_ = true;
            return false;
        }
        repaint(frame, nullptr);
        changedAll_ = true;
    } else if (frame.whole) {
        repaint(frame, nullptr);
        changedAll_ = true;
    } else {
        if (!frame.changed.empty()) repaint(frame, &frame.changed);
        changedAll_ = false;
        changed_ = frame.changed;
    }
    opaque_ = frame.opaque;
    return true;
}

void CpuCompositor::repaint(const FrameList& frame, const std::vector<PixelBox>* region) {
    cairo_t* cr = cairo_create(frame_.get());
    cairo_set_antialias(cr, antialias_);
    if (region) clipTo(cr, *region);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    for (const FramePaint& p : frame.paints) {
        if (!region || overlapsAny(p.box, *region)) paint(cr, p);
    }
    cairo_destroy(cr);
    cairo_surface_flush(frame_.get());
}

void CpuCompositor::copyTo(cairo_t* cr, bool onlyChanged) const {
    if (!frame_ || (onlyChanged && changed_.empty())) return;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, frame_.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    // Over an opaque backdrop a copy is what compositing would give, at a fraction of it.
    if (opaque_) cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    if (onlyChanged) clipTo(cr, changed_);
    cairo_paint(cr);
    cairo_restore(cr);
}

void CpuCompositor::paintDirect(cairo_t* cr, const FrameList& frame) const {
    for (const FramePaint& p : frame.paints) paint(cr, p);
}

void CpuCompositor::paint(cairo_t* cr, const FramePaint& p) const {
    const cairo_matrix_t m = matrixOf(p.place);
    cairo_set_matrix(cr, &m);
    if (p.picture == 0) {
        CairoPainter painter(cr);
        painter.save();
        art::drawLayer(painter, p.layer, p.view);
        painter.restore();
        return;
    }
    const auto it = pictures_.find(p.picture);
    if (it == pictures_.end()) return;
    if (p.clipped) {
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_rectangle(cr, p.box.x, p.box.y, p.box.width, p.box.height);
        cairo_clip(cr);
        cairo_set_matrix(cr, &m);
    }
    cairo_set_source_surface(cr, it->second.get(), p.left, p.top);
    cairo_pattern_set_filter(cairo_get_source(cr),
                             p.upright ? CAIRO_FILTER_FAST : CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
    if (p.clipped) cairo_restore(cr);
}

}  // namespace gt
