#include "platform/cairo/stage_renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/art/palette.h"
#include "content/layout/board_geometry.h"
#include "platform/cairo/cairo_painter.h"

namespace gt {
namespace {

constexpr double kRad = std::numbers::pi / 180;
// An image larger than this on a side is drawn directly instead.
constexpr int kMaxImageSide = 8192;

art::ClipView viewOf(const Stage& stage, ClipId id) {
    const ClipId parent = stage.parent(id);
    art::ClipView v;
    v.name = stage.name(id);
    v.parent = parent == kNoClip ? std::string_view{} : std::string_view(stage.name(parent));
    v.frame = stage.currentFrame(id);
    v.frames = stage.totalFrames(id);
    v.parentFrame = parent == kNoClip ? 1 : stage.currentFrame(parent);
    v.text = stage.text(id);
    v.box = stage.layoutOf(id).box;
    v.rotation = stage.rotation(id);
    return v;
}

}  // namespace

View letterbox(int width, int height) {
    using geometry::kStageHeight;
    using geometry::kStageWidth;
    View v;
    if (width <= 0 || height <= 0) return v;
    v.scale = std::min(width / kStageWidth, height / kStageHeight);
    v.x = (width - kStageWidth * v.scale) / 2;
    v.y = (height - kStageHeight * v.scale) / 2;
    return v;
}

std::size_t StageRenderer::KeyHash::operator()(const Key& k) const {
    std::uint64_t h = k.key;
    h ^= (static_cast<std::uint64_t>(k.picture) << 32) ^ static_cast<std::uint32_t>(k.variant);
    h *= 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

StageRenderer::StageRenderer() {
    requireGameFont();
}

void StageRenderer::render(cairo_t* cr, const Stage& stage, const View& view) {
    cairo_save(cr);
    const art::Color bars = art::palette::kLetterbox;
    cairo_set_source_rgb(cr, bars.r, bars.g, bars.b);
    cairo_paint(cr);
    cairo_translate(cr, view.x, view.y);
    drawStage(cr, stage, view.scale);
    cairo_restore(cr);
}

void StageRenderer::drawStage(cairo_t* cr, const Stage& stage, double scale) {
    cairo_save(cr);
    cairo_scale(cr, scale, scale);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const double deviceScale = std::sqrt(std::abs(m.xx * m.yy - m.xy * m.yx));
    if (deviceScale != scale_) {
        cache_.clear();
        scale_ = deviceScale;
    }
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, geometry::kStageWidth, geometry::kStageHeight);
    cairo_clip(cr);
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    target_ = {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};

    for (ClipId child : stage.children(stage.root())) drawClip(cr, stage, child);
    cairo_restore(cr);
}

bool StageRenderer::offTarget(cairo_t* cr, const Rect& e) const {
    double xs[4] = {e.left, e.right(), e.left, e.right()};
    double ys[4] = {e.top, e.top, e.bottom(), e.bottom()};
    double l = 1e300, r = -1e300, t = 1e300, b = -1e300;
    for (int k = 0; k < 4; ++k) {
        cairo_user_to_device(cr, &xs[k], &ys[k]);
        l = std::min(l, xs[k]), r = std::max(r, xs[k]);
        t = std::min(t, ys[k]), b = std::max(b, ys[k]);
    }
    return r <= target_.left || l >= target_.right() || b <= target_.top || t >= target_.bottom();
}

void StageRenderer::drawClip(cairo_t* cr, const Stage& stage, ClipId id) {
    if (!stage.shown(id)) return;
    cairo_save(cr);
    cairo_translate(cr, stage.x(id), stage.y(id));
    const double turn = stage.rotation(id);
    if (turn != 0) cairo_rotate(cr, turn * kRad);

    const art::ClipView view = viewOf(stage, id);
    const art::Look look = art::lookOf(view);
    for (int k = 0; k < look.count; ++k) {
        const art::Layer& layer = look.layers[static_cast<std::size_t>(k)];
        cairo_save(cr);
        if (!layer.turns && turn != 0) cairo_rotate(cr, -turn * kRad);
        if (!offTarget(cr, layer.extent)) {
            const double side = std::max(layer.extent.width, layer.extent.height) * scale_;
            if (look.cacheable && side <= kMaxImageSide) {
                composite(cr, imageFor(layer, look, view), look.opacity);
            } else {
                CairoPainter p(cr);
                p.save();
                if (look.opacity < 1) p.setOpacity(look.opacity);
                art::drawLayer(p, layer, view);
                p.restore();
            }
        }
        cairo_restore(cr);
    }
    for (ClipId child : stage.children(id)) drawClip(cr, stage, child);
    cairo_restore(cr);
}

const StageRenderer::Image& StageRenderer::imageFor(const art::Layer& layer, const art::Look& look,
                                                    const art::ClipView& clip) {
    const Key key{layer.picture, layer.variant, look.key};
    if (const auto it = cache_.find(key); it != cache_.end()) return it->second;

    const double s = scale_;
    const Rect& e = layer.extent;
    // A pixel of margin all round keeps antialiased edges whole.
    Image img;
    img.left = static_cast<int>(std::floor(e.left * s)) - 1;
    img.top = static_cast<int>(std::floor(e.top * s)) - 1;
    const int w = static_cast<int>(std::ceil(e.right() * s)) + 1 - img.left;
    const int h = static_cast<int>(std::ceil(e.bottom() * s)) + 1 - img.top;
    img.surface.reset(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(w, 1), std::max(h, 1)));
    cairo_t* cr = cairo_create(img.surface.get());
    cairo_translate(cr, -img.left, -img.top);
    cairo_scale(cr, s, s);
    CairoPainter p(cr);
    art::drawLayer(p, layer, clip);
    cairo_destroy(cr);
    cairo_surface_flush(img.surface.get());
    return cache_.emplace(key, std::move(img)).first->second;
}

void StageRenderer::composite(cairo_t* cr, const Image& image, double opacity) const {
    cairo_scale(cr, 1 / scale_, 1 / scale_);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // Unturned, the image lands on whole pixels and stays as crisp as it was drawn.
    const bool upright =
        m.xy == 0 && m.yx == 0 && std::abs(m.xx - 1) < 1e-9 && std::abs(m.yy - 1) < 1e-9;
    if (upright) {
        m.x0 = std::round(m.x0);
        m.y0 = std::round(m.y0);
        cairo_set_matrix(cr, &m);
    }
    cairo_set_source_surface(cr, image.surface.get(), image.left, image.top);
    cairo_pattern_set_filter(cairo_get_source(cr), upright ? CAIRO_FILTER_FAST : CAIRO_FILTER_GOOD);
    if (opacity < 1) {
        cairo_paint_with_alpha(cr, opacity);
    } else {
        cairo_paint(cr);
    }
}

Surface renderImage(StageRenderer& renderer, const Stage& stage, int width, int height) {
    Surface image(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1)));
    cairo_t* cr = cairo_create(image.get());
    renderer.render(cr, stage, letterbox(width, height));
    cairo_destroy(cr);
    cairo_surface_flush(image.get());
    return image;
}

std::string writePng(cairo_surface_t* image, const std::string& path) {
    const cairo_status_t status = cairo_surface_write_to_png(image, path.c_str());
    if (status == CAIRO_STATUS_SUCCESS) return {};
    return "cannot write " + path + ": " + cairo_status_to_string(status);
}

}  // namespace gt
