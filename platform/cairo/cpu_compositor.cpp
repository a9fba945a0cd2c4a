#include "platform/cairo/cpu_compositor.h"

#include <algorithm>
#include <cmath>

#include "platform/cairo/cairo_painter.h"
#include "platform/cairo/pixel_blend.h"

namespace gt {
namespace {

cairo_matrix_t matrixOf(const Affine& p) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, p.xx, p.yx, p.xy, p.yy, p.x0, p.y0);
    return m;
}

// The rectangles go through the context's current matrix, so device boxes need the identity set
// first. Under cairo's default winding rule overlapping boxes unite. An empty list clips
// everything away.
void clipTo(cairo_t* cr, const std::vector<PixelBox>& boxes) {
    for (const PixelBox& b : boxes) cairo_rectangle(cr, b.x, b.y, b.width, b.height);
    cairo_clip(cr);
}

// The pointer is good for as long as the surface lives. Writing through it needs a flush before
// and a mark_dirty after, which compose() does once around its whole loop.
blend::Target targetOf(cairo_surface_t* s) {
    return {cairo_image_surface_get_data(s), cairo_image_surface_get_stride(s)};
}

// The pixels of `box` from `source` but those whose centres lie inside `skip`: a picture
// composited over them later writes them whole. Found a few rows at a time, as the chord of the
// row farthest from the middle: what is left for the rest of them is copied all the same.
void copyAround(blend::Target t, const PixelBox& box, const std::uint8_t* source, int stride,
                const blend::Disc& skip) {
    constexpr int kRows = 4;
    for (int y = box.y; y < box.bottom(); y += kRows) {
        const int rows = std::min(kRows, box.bottom() - y);
        const double dy = std::max(std::abs(y + 0.5 - skip.y), std::abs(y + rows - 0.5 - skip.y));
        const double half2 = skip.radius * skip.radius - dy * dy;
        int from = box.right(), to = box.right();
        if (half2 > 0) {
            const double half = std::sqrt(half2);
            // Columns whose centres are strictly inside, a column less either side for rounding.
            from = std::clamp(static_cast<int>(std::floor(skip.x - half - 0.5)) + 2, box.x,
                              box.right());
            to =
                std::clamp(static_cast<int>(std::ceil(skip.x + half - 0.5)) - 1, from, box.right());
        }
        if (from > box.x) blend::copy(t, {box.x, y, from - box.x, rows}, source, stride);
        if (box.right() > to) blend::copy(t, {to, y, box.right() - to, rows}, source, stride);
    }
}

bool sameSize(cairo_surface_t* a, cairo_surface_t* b) {
    return cairo_image_surface_get_width(a) == cairo_image_surface_get_width(b) &&
           cairo_image_surface_get_height(a) == cairo_image_surface_get_height(b);
}

}  // namespace

// Adding an id again replaces its image and releases the old surface. The pixels have to outlive
// the entry, since both the blend routines and cairo read them in place.
void CpuCompositor::addPicture(PictureId id, const PictureImage& image) {
    Held& h = pictures_[id];
    h.image = image;
    // The pixels stay the stage renderer's; a surface around them costs no copy.
    h.surface.reset(cairo_image_surface_create_for_data(const_cast<unsigned char*>(image.pixels),
                                                        CAIRO_FORMAT_ARGB32, image.width,
                                                        image.height, image.stride));
}

void CpuCompositor::dropPicture(PictureId id) {
    pictures_.erase(id);
}

// The kept image starts at device (0, 0), not at the stage's corner: a stage at x = 10 and 300
// wide gives an image 310 wide. Boxes and paints can so be used as they are, without an offset.
bool CpuCompositor::keep(const FrameList& frame) {
    const int w = frame.stage.right(), h = frame.stage.bottom();
    bool fresh = false;
    if (!frame_ || cairo_image_surface_get_width(frame_.get()) != w ||
        cairo_image_surface_get_height(frame_.get()) != h) {
        frame_.reset(
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(w, 1), std::max(h, 1)));
        // cairo reports a failed creation through the status, not with a null pointer. Forgetting
        // the store and setting changedAll_ leaves no trace of a usable earlier frame, so the next
        // success starts whole.
        if (cairo_surface_status(frame_.get()) != CAIRO_STATUS_SUCCESS) {
            frame_.reset();
            store_ = {};
            changed_.clear();
            changedAll_ = true;
            return false;
        }
        // Passed on separately because comparing stores may not notice a new surface: an allocator
        // can hand out the same addresses again.
        fresh = true;
    }
    keepIn(frame_.get(), frame, fresh);
    return true;
}

bool CpuCompositor::keepOn(cairo_surface_t* target, const FrameList& frame, bool holdsLast) {
    // The type is tested before the image accessors below are used. The frame must be opaque
    // because compose() clears or overwrites each box, so whatever the target held there would not
    // show through.
    if (!frame.opaque || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    const cairo_format_t format = cairo_image_surface_get_format(target);
    // Both formats have 32-bit pixels with the colours in the same places. A target larger than
    // the stage is accepted, and what lies outside the stage is left alone.
    if ((format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) ||
        cairo_image_surface_get_width(target) < frame.stage.right() ||
        cairo_image_surface_get_height(target) < frame.stage.bottom()) {
        return false;
    }
    frame_.reset();  // the target keeps the frame now
    keepIn(target, frame, !holdsLast);
    return true;
}

void CpuCompositor::keepIn(cairo_surface_t* into, const FrameList& frame, bool fresh) {
    const Store store{into, cairo_image_surface_get_data(into), cairo_image_surface_get_width(into),
                      cairo_image_surface_get_height(into), cairo_image_surface_get_stride(into)};
    // Pixels that are not the ones the last frame went into hold nothing to build on.
    const bool whole = frame.whole || fresh || !(store == store_);
    // Stored before anything is composited, because underlayFor() takes the size of the underlay
    // from it, but after the comparison with the previous store.
    store_ = store;
    changed_.clear();
    if (whole) {
        // Everything is composited anyway; what stays still is found again from here.
        underlay_.reset();
        lastSignatures_.clear();
        // Recording the signatures lets the next partial frame find its still paints. After a
        // whole frame of A, B, C, a frame that changes C finds two of them unmoved.
        for (const FramePaint& p : frame.paints) lastSignatures_.push_back(p.signature);
        compose(into, frame, 0, frame.paints.size(), {frame.stage}, nullptr);
    } else if (!frame.changed.empty()) {
        // base is both the number of paints already in the underlay and the index of the first one
        // left to draw. At 0 the boxes are cleared and the full list is painted.
        const std::size_t base = underlayFor(frame);
        compose(into, frame, base, frame.paints.size(), frame.changed,
                base > 0 ? underlay_.get() : nullptr);
        changed_ = frame.changed;
    }
    changedAll_ = whole;
    opaque_ = frame.opaque;
}

// Returns how many bottom paints can be copied instead of painted. With signatures a, b, g1
// followed by a, b, g2 the common start is 2, so a and b are composited into the underlay. A
// following a, b, g3 matches that underlay and reuses it untouched.
std::size_t CpuCompositor::underlayFor(const FrameList& frame) {
    const std::vector<FramePaint>& paints = frame.paints;
    // Asking for fewer underlaid paints than there are in the frame also keeps std::equal from
    // reading past the end of the list.
    if (underlay_ && sameSize(underlay_.get(), store_.surface) &&
        underlaySignatures_.size() < paints.size() &&
        std::equal(underlaySignatures_.begin(), underlaySignatures_.end(), paints.begin(),
                   [](std::uint64_t s, const FramePaint& p) { return s == p.signature; })) {
        lastSignatures_.clear();
        for (const FramePaint& p : paints) lastSignatures_.push_back(p.signature);
        return underlaySignatures_.size();
    }
    // The paints that were the same in the last frame that changed, and are again.
    std::size_t still = 0;
    while (still < paints.size() && still < lastSignatures_.size() &&
           paints[still].signature == lastSignatures_[still]) {
        ++still;
    }
    lastSignatures_.clear();
    for (const FramePaint& p : paints) lastSignatures_.push_back(p.signature);
    underlaySignatures_.clear();
    // An underlay holds some of the paints but not all, the same condition the reuse test asks
    // for.
    if (still == 0 || still == paints.size()) {
        underlay_.reset();
        return 0;
    }
    if (!underlay_ || !sameSize(underlay_.get(), store_.surface)) {
        underlay_.reset(
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, store_.width, store_.height));
        if (cairo_surface_status(underlay_.get()) != CAIRO_STATUS_SUCCESS) {
            underlay_.reset();
            return 0;
        }
    }
    // Covers the whole stage, not just this frame's boxes, because later frames may restore any
    // part of it.
    compose(underlay_.get(), frame, 0, still, {frame.stage}, nullptr);
    for (std::size_t k = 0; k < still; ++k) underlaySignatures_.push_back(paints[k].signature);
    return still;
}

void CpuCompositor::compose(cairo_surface_t* into, const FrameList& frame, std::size_t first,
                            std::size_t end, const std::vector<PixelBox>& boxes,
                            cairo_surface_t* base) {
    const bool whole = boxes.size() == 1 && boxes[0] == frame.stage && !base;
    cairo_surface_flush(into);
    const blend::Target t = targetOf(into);
    const PixelBox surface{0, 0, cairo_image_surface_get_width(into),
                           cairo_image_surface_get_height(into)};
    cairo_t* cr = nullptr;  // only for layers drawn as they are
    // Found once for all the boxes: a turning disc's changes come as many boxes.
    prepared_.assign(end - first, Prepared{});
    for (std::size_t k = first; k < end; ++k) {
        const FramePaint& p = frame.paints[k];
        const auto it = pictures_.find(p.picture);
        if (p.picture == 0 || it == pictures_.end()) continue;
        Prepared& ready = prepared_[k - first];
        ready.image = &it->second.image;
        if (p.upright) continue;
        // Sampled as cairo would have pixman sample it, painting the paint's box.
        ready.extents = p.box.intersection(surface);
        ready.sampling = blend::samplingFor(p.place, p.left, p.top, ready.extents);
        ready.hole = holeOver(frame, k, end);
    }
    // A turned disc opaque about its middle writes those pixels whole whatever lies under them:
    // they need nothing copied from the base first.
    std::vector<blend::Disc>& solid = solid_;
    solid.clear();
    for (std::size_t k = first; base && k < end; ++k) {
        const FramePaint& p = frame.paints[k];
        const Prepared& ready = prepared_[k - first];
        if (!ready.image || p.upright || !p.clipped) continue;
        const Affine& m = p.place;
        // Only turned, neither grown nor sheared: a sample that far in reads only opaque pixels.
        if (std::abs(m.xx - m.yy) > 1e-9 || std::abs(m.xy + m.yx) > 1e-9 ||
            std::abs(m.xx * m.xx + m.yx * m.yx - 1) > 1e-9) {
            continue;
        }
        const double r = ready.image->opaqueRadius - 2;
        if (r > 0) solid.push_back({m.x0, m.y0, r});
    }
    // Every box from what lies under the paints, then each paint over all the boxes it meets:
    // the same pixels as box after box, a picture's pixels read once, and a layer drawn by
    // cairo drawn once through all of them rather than once for each.
    std::vector<PixelBox>& inside = inside_;
    inside.clear();
    for (const PixelBox& unclipped : boxes) {
        const PixelBox box = unclipped.intersection(surface);
        if (box.empty()) continue;
        inside.push_back(box);
        if (base) {
            const blend::Disc* skip = nullptr;
            for (const blend::Disc& d : solid) {
                // The box's point nearest the disc's middle lies inside it.
                const double nx = std::clamp(d.x, box.x + 0.5, box.right() - 0.5) - d.x;
                const double ny = std::clamp(d.y, box.y + 0.5, box.bottom() - 0.5) - d.y;
                if (nx * nx + ny * ny < d.radius * d.radius && (!skip || d.radius > skip->radius)) {
                    skip = &d;
                }
            }
            if (skip) {
                copyAround(t, box, cairo_image_surface_get_data(base),
                           cairo_image_surface_get_stride(base), *skip);
            } else {
                blend::copy(t, box, cairo_image_surface_get_data(base),
                            cairo_image_surface_get_stride(base));
            }
        } else {
            blend::clear(t, box);
        }
    }
    std::vector<PixelBox>& wheres = wheres_;
    for (std::size_t k = first; k < end; ++k) {
        const FramePaint& p = frame.paints[k];
        wheres.clear();
        for (const PixelBox& box : inside) {
            const PixelBox where = box.intersection(p.box);
            if (!where.empty()) wheres.push_back(where);
        }
        if (wheres.empty()) continue;
        // A layer drawn as it is, and a picture slid by part of a pixel (which pixman filters
        // its own way), go through cairo.
        const bool slid = !p.upright && p.place.xy == 0 && p.place.yx == 0;
        if (p.picture == 0 || slid) {
            if (!cr) {
                cairo_surface_mark_dirty(into);
                cr = cairo_create(into);
                cairo_set_antialias(cr, antialias_);
            }
            cairo_save(cr);
            // Drawn whole, a layer is drawn as it was before there were boxes: cairo
            // rasterises a clipped path its own, slightly other way.
            if (!whole) clipTo(cr, wheres);
            paint(cr, p);
            cairo_restore(cr);
            cairo_surface_flush(into);
            continue;
        }
        const Prepared& ready = prepared_[k - first];
        if (!ready.image) continue;
        const PictureImage& image = *ready.image;
        // A turned disc: its box is the square around it, a pixel of filter all round.
        const blend::Disc disc{p.box.x + p.box.width / 2.0, p.box.y + p.box.height / 2.0,
                               p.box.width / 2.0 + 1.5};
        for (const PixelBox& where : wheres) {
            if (p.upright) {
                blend::upright(t, where, image, static_cast<int>(p.place.x0) + p.left,
                               static_cast<int>(p.place.y0) + p.top);
            } else {
                blend::turned(t, where, image, ready.sampling, ready.extents.x,
                              p.clipped ? &disc : nullptr,
                              ready.hole.radius > 0 ? &ready.hole : nullptr);
            }
        }
    }
    if (cr) cairo_destroy(cr);
    cairo_surface_mark_dirty(into);
}

// Stops at end because a paint beyond it is not drawn in this pass, and pixels left out for its
// sake would stay unpainted. The disc is centred on the upper picture's origin, and its bounding
// square decides whether it reaches the box.
blend::Disc CpuCompositor::holeOver(const FrameList& frame, std::size_t k, std::size_t end) const {
    // The widest opaque disc of an upright picture above paint k that reaches into its box:
    // what it covers there need not be sampled.
    const PixelBox& under = frame.paints[k].box;
    blend::Disc hole;
    for (std::size_t j = k + 1; j < end; ++j) {
        const FramePaint& p = frame.paints[j];
        if (!p.upright || p.picture == 0) continue;
        const auto it = pictures_.find(p.picture);
        if (it == pictures_.end()) continue;
        const double r = it->second.image.opaqueRadius;
        if (r <= hole.radius) continue;
        const double x = p.place.x0, y = p.place.y0;
        if (x + r <= under.x || x - r >= under.right() || y + r <= under.y ||
            y - r >= under.bottom()) {
            continue;
        }
        hole = {x, y, r};
    }
    return hole;
}

// Does nothing when the frame was kept on a target instead. After a whole frame changed_ is empty
// as well, so a caller looks at changedAll() before asking for just the changes.
void CpuCompositor::copyTo(cairo_t* cr, bool onlyChanged) const {
    if (!frame_ || store_.surface != frame_.get() || (onlyChanged && changed_.empty())) return;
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

// paint() replaces the context's matrix, so each place must already include the target's own
// transform. The matrix of the last paint may be left set.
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
        // The box is in device pixels, so it is clipped under the identity before the picture's
        // matrix returns.
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_rectangle(cr, p.box.x, p.box.y, p.box.width, p.box.height);
        cairo_clip(cr);
        cairo_set_matrix(cr, &m);
    }
    // cairo fixes a source to the matrix in force when it is set, so the matrix has to be in place
    // by now.
    cairo_set_source_surface(cr, it->second.surface.get(), p.left, p.top);
    cairo_pattern_set_filter(cairo_get_source(cr),
                             p.upright ? CAIRO_FILTER_FAST : CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
    if (p.clipped) cairo_restore(cr);
}

}  // namespace gt
