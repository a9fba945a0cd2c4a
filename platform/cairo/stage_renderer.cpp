#include "platform/cairo/stage_renderer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <string_view>
#include <utility>

#include "art/palette.h"
#include "content/layout/board_geometry.h"
#include "platform/cairo/cairo_painter.h"
#include "platform/cairo/cpu_compositor.h"
#include "platform/cairo/pixel_blend.h"
#include "platform/cairo/png_file.h"
#include "platform/common/signature.h"

namespace gt {
namespace {

constexpr double kRad = std::numbers::pi / 180;
// An image larger than this on a side is drawn directly instead.
constexpr int kMaxImageSide = 8192;
// How many images of looks gone by are kept to draw the next looks into.
constexpr std::size_t kSpares = 4;

Rect intersection(const Rect& a, const Rect& b) {
    const double l = std::max(a.left, b.left), t = std::max(a.top, b.top);
    const double r = std::min(a.right(), b.right()), bt = std::min(a.bottom(), b.bottom());
    return r > l && bt > t ? Rect{l, t, r - l, bt - t} : Rect{};
}

cairo_rectangle_int_t cairoBox(const PixelBox& b) {
    return {b.x, b.y, b.width, b.height};
}

Affine placementOf(const cairo_matrix_t& m) {
    return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

// Whether every pixel of the image in [left, right) x [top, bottom) is fully opaque.
bool allOpaque(cairo_surface_t* image, int left, int top, int right, int bottom) {
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = top; y < bottom; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = left; x < right; ++x) {
            if ((row[x] >> 24) != 0xFF) return false;
        }
    }
    return true;
}

// The box of whole pixels of an image that are all fully opaque, found from the area its
// picture covers, or none: a picture's cover is checked once, when it is drawn. A cover that
// ends partway through a pixel often paints it opaque still; such a row or column counts too,
// or a backdrop placed on whole pixels could fall a row short of the stage it covers.
PixelBox opaquePixels(cairo_surface_t* image, const Rect& area) {
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    int left = std::max(0, static_cast<int>(std::ceil(area.left)));
    int top = std::max(0, static_cast<int>(std::ceil(area.top)));
    int right = std::min(w, static_cast<int>(std::floor(area.right())));
    int bottom = std::min(h, static_cast<int>(std::floor(area.bottom())));
    if (right <= left || bottom <= top || !allOpaque(image, left, top, right, bottom)) return {};
    if (left > 0 && allOpaque(image, left - 1, top, left, bottom)) --left;
    if (right < w && allOpaque(image, right, top, right + 1, bottom)) ++right;
    if (top > 0 && allOpaque(image, left, top - 1, right, top)) --top;
    if (bottom < h && allOpaque(image, left, bottom, right, bottom + 1)) ++bottom;
    return {left, top, right - left, bottom - top};
}

// How far from the point (cx, cy) of an image, in its pixels, the farthest centre of a pixel
// that is not clear lies; a hair above 0 for an image that is clear all over.
double reachOf(cairo_surface_t* image, double cx, double cy) {
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    double far2 = 0;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        const double dy = y + 0.5 - cy;
        for (int x = 0; x < w; ++x) {
            if (row[x] == 0) continue;
            const double dx = x + 0.5 - cx;
            far2 = std::max(far2, dx * dx + dy * dy);
        }
    }
    return std::max(std::sqrt(far2), 1e-6);
}

// The target's image when the frame can be composited on it as it is: a plain image whose
// device pixels are its own (no group, no offset) and whose clip leaves the whole stage free.
cairo_surface_t* plainPixels(cairo_t* cr, const PixelBox& stage) {
    cairo_surface_t* target = cairo_get_target(cr);
    if (cairo_get_group_target(cr) != target ||
        cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) {
        return nullptr;
    }
    double ox = 0, oy = 0;
    cairo_surface_get_device_offset(target, &ox, &oy);
    if (ox != 0 || oy != 0) return nullptr;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
    cairo_restore(cr);
    bool free = clip->status == CAIRO_STATUS_SUCCESS && clip->num_rectangles == 1;
    if (free) {
        const cairo_rectangle_t& r = clip->rectangles[0];
        free = r.x <= stage.x && r.y <= stage.y && r.x + r.width >= stage.right() &&
               r.y + r.height >= stage.bottom();
    }
    cairo_rectangle_list_destroy(clip);
    return free ? target : nullptr;
}

// The room beyond the stage, without veils, over the `device` area of a target on which `m`
// places the stage.
void paintRoom(cairo_t* cr, const cairo_matrix_t& m, const Rect& device) {
    cairo_matrix_t toStage = m;
    if (cairo_matrix_invert(&toStage) == CAIRO_STATUS_SUCCESS) {
        // The corners in stage units: the room is drawn over all of it.
        const double l = device.left, t = device.top, r = device.right(), b = device.bottom();
        double xs[4] = {l, r, l, r}, ys[4] = {t, t, b, b};
        double left = 1e300, right = -1e300, top = 1e300, bottom = -1e300;
        for (int k = 0; k < 4; ++k) {
            cairo_matrix_transform_point(&toStage, &xs[k], &ys[k]);
            left = std::min(left, xs[k]), right = std::max(right, xs[k]);
            top = std::min(top, ys[k]), bottom = std::max(bottom, ys[k]);
        }
        cairo_save(cr);
        cairo_set_matrix(cr, &m);
        CairoPainter painter(cr);
        art::drawSurround(painter, {left, top, right - left, bottom - top});
        cairo_restore(cr);
    } else {
        const art::Color c = art::palette::kLetterbox;
        cairo_save(cr);
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
        cairo_paint(cr);
        cairo_restore(cr);
    }
}

// Where the stage lands on the device, exactly.
Rect stageOnDevice(const cairo_matrix_t& m) {
    double l = 0, t = 0, r = geometry::kStageWidth, b = geometry::kStageHeight;
    cairo_matrix_transform_point(&m, &l, &t);
    cairo_matrix_transform_point(&m, &r, &b);
    return {std::min(l, r), std::min(t, b), std::abs(r - l), std::abs(b - t)};
}

// The device neither turns nor mirrors the stage.
bool alignedWithDevice(const cairo_matrix_t& m) {
    return m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0;
}

}  // namespace

StageRenderer::StageRenderer() : cpu_(std::make_unique<CpuCompositor>()), lister_(pictures_) {
    requireGameFont();
}

StageRenderer::~StageRenderer() {
    // Another compositor told of the pictures may be gone already.
    pictures_.tell(nullptr);
}

std::size_t StageRenderer::underlaid() const {
    return cpu_->underlaid();
}

void StageRenderer::render(cairo_t* cr, const Stage& stage, const StagePlace& place) {
    if (place.scale <= 0) return;  // an empty target shows nothing
    cairo_save(cr);
    cairo_translate(cr, place.x, place.y);
    drawStage(cr, stage, place.scale, true, false);
    cairo_restore(cr);
}

void StageRenderer::renderOver(cairo_t* cr, const Stage& stage, const StagePlace& place) {
    if (place.scale <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, place.x, place.y);
    drawStage(cr, stage, place.scale, true, true);
    cairo_restore(cr);
}

void StageRenderer::drawStage(cairo_t* cr, const Stage& stage, double scale) {
    drawStage(cr, stage, scale, false, false);
}

void StageRenderer::drawStageOver(cairo_t* cr, const Stage& stage, double scale) {
    drawStage(cr, stage, scale, false, true);
}

void StageRenderer::drawStage(cairo_t* cr, const Stage& stage, double scale, bool bars, bool over) {
    cairo_save(cr);
    cairo_scale(cr, scale, scale);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, geometry::kStageWidth, geometry::kStageHeight);
    cairo_clip(cr);
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    cairo_restore(cr);
    Rect target{std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
    // Kept pixels only line up with the device when it neither turns nor mirrors the stage.
    const bool aligned = alignedWithDevice(m);
    if (aligned) {
        // Only the pixels the stage covers whole are its own; one it covers in part goes to the
        // bars. Painted from both sides, it would blend the stage with whatever it held before,
        // and show as a line along the stage's edge.
        const Rect exact = stageOnDevice(m);
        constexpr double kSlack = 1e-6;
        const double l = std::max(target.left, std::ceil(exact.left - kSlack));
        const double t = std::max(target.top, std::ceil(exact.top - kSlack));
        const double r = std::min(target.right(), std::floor(exact.right() + kSlack));
        const double b = std::min(target.bottom(), std::floor(exact.bottom() + kSlack));
        target = {l, t, std::max(0.0, r - l), std::max(0.0, b - t)};
    }
    cpu_->setAntialias(cairo_get_antialias(cr));
    target_ = target;
    const FrameList& frame = list(*cpu_, stage, m, target);
    // On a window's or an image's own pixels the frame is composited where it shows.
    cairo_surface_t* pixels = aligned ? plainPixels(cr, frame.stage) : nullptr;
    const bool inPlace = pixels && cpu_->keepOn(pixels, frame, over);
    const bool kept = inPlace || (aligned && cpu_->keep(frame));
    paintedBars_ = bars && (!over || frame.veilsChanged);
    if (paintedBars_) {
        // Over the last picture the stage's pixels are kept; else the stage's opaque frame will
        // cover its own pixels, or the bars lie under it too.
        paintBars(cr, m, over || (kept && cpu_->opaque()));
    }
    cairo_new_path(cr);
    if (aligned) {
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_rectangle(cr, target_.left, target_.top, target_.width, target_.height);
        cairo_restore(cr);
    } else {
        cairo_rectangle(cr, 0, 0, geometry::kStageWidth, geometry::kStageHeight);
    }
    cairo_clip(cr);
    changed_.clear();
    if (kept) {
        changedAll_ = cpu_->changedAll();
        for (const PixelBox& b : cpu_->changed()) changed_.push_back(cairoBox(b));
        if (!inPlace) cpu_->copyTo(cr, over && !changedAll_);
    } else {
        changedAll_ = true;
        cpu_->paintDirect(cr, frame);
    }
    cairo_restore(cr);
}

void StageRenderer::paintBars(cairo_t* cr, const cairo_matrix_t& m, bool aroundStage) const {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    double l, t, r, b;
    cairo_clip_extents(cr, &l, &t, &r, &b);
    const Rect& s = target_;
    if (aroundStage && s.left <= l && s.top <= t && s.right() >= r && s.bottom() >= b) {
        cairo_restore(cr);
        return;  // the stage fills the target: there are no bars
    }
    cairo_new_path(cr);
    cairo_rectangle(cr, l, t, r - l, b - t);
    if (aroundStage) {
        cairo_rectangle(cr, s.left, s.top, s.width, s.height);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    }
    cairo_clip(cr);
    paintRoom(cr, m, {l, t, r - l, b - t});
    for (const art::Color& c : lister_.frame().veils) {
        cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
        cairo_paint(cr);
    }
    cairo_restore(cr);
}

void StageRenderer::compose(Compositor& compositor, const Stage& stage,
                            const cairo_matrix_t& stageToDevice, int width, int height) {
    const Rect exact = stageOnDevice(stageToDevice);
    const double left = std::max(0.0, std::floor(exact.left));
    const double top = std::max(0.0, std::floor(exact.top));
    const double right = std::min<double>(width, std::ceil(exact.right()));
    const double bottom = std::min<double>(height, std::ceil(exact.bottom()));
    target_ = {left, top, std::max(0.0, right - left), std::max(0.0, bottom - top)};
    compositor.composite(list(compositor, stage, stageToDevice, target_));
}

const FrameList& StageRenderer::list(Compositor& compositor, const Stage& stage,
                                     const cairo_matrix_t& m, const Rect& target) {
    // A compositor new to the list is told every picture held, and gets the frame whole.
    const bool anew = pictures_.tell(&compositor);
    if (anew) {
        for (const PictureId id : lister_.held()) pictures_.announce(id);
    }
    return lister_.list(stage, placementOf(m), target, compositor.drawsLayers(), anew);
}

StageRenderer::Pictures::~Pictures() = default;

bool StageRenderer::Pictures::tell(Compositor* compositor) {
    return std::exchange(told_, compositor) != compositor;
}

PictureSource::Drawn StageRenderer::Pictures::draw(const art::Layer& layer,
                                                   const art::ClipView& clip, double scale,
                                                   const PixelBox& area) {
    const int w = area.width, h = area.height;
    Surface surface;
    // A look that changes every frame is drawn into the pixels of the last one of its size:
    // fresh pixels would cost the system's page faults and zeroing on every frame.
    const auto spare = std::find_if(spares_.begin(), spares_.end(), [&](const Surface& sp) {
        return cairo_image_surface_get_width(sp.get()) == w &&
               cairo_image_surface_get_height(sp.get()) == h;
    });
    if (spare != spares_.end()) {
        surface = std::move(*spare);
        spares_.erase(spare);
        cairo_t* clear = cairo_create(surface.get());
        cairo_set_operator(clear, CAIRO_OPERATOR_CLEAR);
        cairo_paint(clear);
        cairo_destroy(clear);
    } else {
        surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    }
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return {};
    cairo_t* cr = cairo_create(surface.get());
    cairo_translate(cr, -area.x, -area.y);
    cairo_scale(cr, scale, scale);
    CairoPainter p(cr);
    art::drawLayer(p, layer, clip);
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
    Drawn drawn;
    drawn.id = next_++;
    if (!layer.cover.empty()) {
        const Rect c = intersection(layer.cover, layer.extent);
        drawn.opaque = opaquePixels(surface.get(), {c.left * scale - area.x, c.top * scale - area.y,
                                                    c.width * scale, c.height * scale});
    }
    // A picture that does not turn may hide a turning one below it in its middle, as a
    // button's face hides its turning rim; a turning disc's opaque middle, the same at every
    // angle, hides what lies under it.
    const double radius = layer.turns && !layer.round
                              ? 0
                              : blend::opaqueRadius(pictureOf(surface.get()), -area.x, -area.y);
    drawn.opaqueRadius = radius;
    if (layer.round && layer.turns) {
        // Turned, it touches the device only about the pixels that are not clear.
        const Rect& e = layer.extent;
        drawn.reach = reachOf(surface.get(), (e.left + e.width / 2) * scale - area.x,
                              (e.top + e.height / 2) * scale - area.y);
    }
    held_[drawn.id] = {std::move(surface), drawn.opaque, radius};
    announce(drawn.id);
    return drawn;
}

void StageRenderer::Pictures::drop(PictureId id) {
    const auto it = held_.find(id);
    if (it == held_.end()) return;
    if (told_) told_->dropPicture(id);
    if (spares_.size() < kSpares) spares_.push_back(std::move(it->second.surface));
    held_.erase(it);
}

void StageRenderer::Pictures::announce(PictureId id) const {
    const auto it = held_.find(id);
    if (!told_ || it == held_.end()) return;
    told_->addPicture(
        id, pictureOf(it->second.surface.get(), it->second.opaque, it->second.opaqueRadius));
}

Surface roomImage(const cairo_matrix_t& stageToDevice, int width, int height) {
    Surface image(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1)));
    cairo_t* cr = cairo_create(image.get());
    paintRoom(cr, stageToDevice, {0, 0, static_cast<double>(width), static_cast<double>(height)});
    cairo_destroy(cr);
    cairo_surface_flush(image.get());
    return image;
}

cairo_matrix_t matrixOf(const StagePlace& place) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, place.scale, 0, 0, place.scale, place.x, place.y);
    return m;
}

Surface renderImage(StageRenderer& renderer, const Stage& stage, int width, int height) {
    Surface image(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1)));
    const std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(image.get()),
                                                                &cairo_destroy);
    renderer.render(cr.get(), stage, placeStage({width, height}));
    cairo_surface_flush(image.get());
    return image;
}

std::string writePng(cairo_surface_t* image, const std::string& path) {
    return writePngFile(image, path);
}

}  // namespace gt
