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
#include "platform/cairo/png_file.h"
#include "platform/common/signature.h"

namespace gt {
namespace {

constexpr double kRad = std::numbers::pi / 180;
// An image larger than this on a side is drawn directly instead.
constexpr int kMaxImageSide = 8192;
// How many images of looks gone by are kept to draw the next looks into.
constexpr std::size_t kSpares = 4;

// The whole device pixels that cover the area, and `margin` more on every side.
cairo_rectangle_int_t pixelsCovering(double l, double t, double r, double b, int margin) {
    const auto whole = [](double v) { return static_cast<int>(std::clamp(v, -1e6, 1e6)); };
    const int x0 = whole(std::floor(l)) - margin, y0 = whole(std::floor(t)) - margin;
    const int x1 = whole(std::ceil(r)) + margin, y1 = whole(std::ceil(b)) + margin;
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect intersection(const Rect& a, const Rect& b) {
    const double l = std::max(a.left, b.left), t = std::max(a.top, b.top);
    const double r = std::min(a.right(), b.right()), bt = std::min(a.bottom(), b.bottom());
    return r > l && bt > t ? Rect{l, t, r - l, bt - t} : Rect{};
}

PixelBox pixelBox(const cairo_rectangle_int_t& r) {
    return {r.x, r.y, r.width, r.height};
}

cairo_rectangle_int_t cairoBox(const PixelBox& b) {
    return {b.x, b.y, b.width, b.height};
}

Placement placement(const cairo_matrix_t& m) {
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

StageRenderer::StageRenderer() : cpu_(std::make_unique<CpuCompositor>()) {
    requireGameFont();
}

StageRenderer::~StageRenderer() = default;

std::size_t StageRenderer::underlaid() const {
    return cpu_->underlaid();
}

void StageRenderer::useLooksOf(const Stage& stage) {
    if (looks_ && looksFor_ == &stage && looks_->size() == stage.clipCount()) return;
    looks_.emplace(stage);
    looksFor_ = &stage;
}

void StageRenderer::render(cairo_t* cr, const Stage& stage, const View& view) {
    cairo_save(cr);
    cairo_translate(cr, view.x, view.y);
    drawStage(cr, stage, view.scale, true, false);
    cairo_restore(cr);
}

void StageRenderer::renderOver(cairo_t* cr, const Stage& stage, const View& view) {
    cairo_save(cr);
    cairo_translate(cr, view.x, view.y);
    drawStage(cr, stage, view.scale, true, true);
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
    if (alignedWithDevice(m)) {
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
    list(*cpu_, stage, m, target);
    // Kept pixels only line up with the device when it neither turns nor mirrors the stage.
    const bool kept = axisAligned_ && cpu_->keep(frame_);
    paintedBars_ = bars && (!over || frame_.veilsChanged);
    if (paintedBars_) {
        // Over the last picture the stage's pixels are kept; else the stage's opaque frame will
        // cover its own pixels, or the bars lie under it too.
        paintBars(cr, m, over || (kept && cpu_->opaque()));
    }
    cairo_new_path(cr);
    if (axisAligned_) {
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
        cpu_->copyTo(cr, over && !changedAll_);
    } else {
        changedAll_ = true;
        cpu_->paintDirect(cr, frame_);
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
    for (const art::Color& c : frame_.veils) {
        cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
        cairo_paint(cr);
    }
    cairo_restore(cr);
}

void StageRenderer::paintRoom(cairo_t* cr, const cairo_matrix_t& m, const Rect& device) {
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

void StageRenderer::compose(Compositor& compositor, const Stage& stage,
                            const cairo_matrix_t& stageToDevice, int width, int height) {
    double l = 0, t = 0, r = geometry::kStageWidth, b = geometry::kStageHeight;
    cairo_matrix_transform_point(&stageToDevice, &l, &t);
    cairo_matrix_transform_point(&stageToDevice, &r, &b);
    const double left = std::max(0.0, std::floor(std::min(l, r)));
    const double top = std::max(0.0, std::floor(std::min(t, b)));
    const double right = std::min<double>(width, std::ceil(std::max(l, r)));
    const double bottom = std::min<double>(height, std::ceil(std::max(t, b)));
    list(compositor, stage, stageToDevice,
         {left, top, std::max(0.0, right - left), std::max(0.0, bottom - top)});
    compositor.composite(frame_);
}

void StageRenderer::list(Compositor& compositor, const Stage& stage, const cairo_matrix_t& m,
                         const Rect& target) {
    const double deviceScale = std::sqrt(std::abs(m.xx * m.yy - m.xy * m.yx));
    bool anew = false;
    if (&compositor != announcedTo_) {
        announcedTo_ = &compositor;
        for (const auto& [key, image] : cache_) announce(image);
        for (const auto& [key, changing] : changing_) announce(changing.image);
        anew = true;
    }
    if (deviceScale != scale_ || target.left != target_.left || target.top != target_.top ||
        target.width != target_.width || target.height != target_.height) {
        if (deviceScale != scale_) dropAll();
        scale_ = deviceScale;
        target_ = target;
        anew = true;
    }
    if (anew) shown_.clear();
    stageArea_ = stageOnDevice(m);
    axisAligned_ = alignedWithDevice(m);

    paints_.clear();
    useLooksOf(stage);
    drawsLayers_ = compositor.drawsLayers();
    for (ClipId child : stage.children(stage.root())) listClip(stage, child, m);
    // What lies under a screen is never seen: it is neither drawn nor kept up to date.
    for (std::size_t k = paints_.size(); k-- > 0;) {
        if (paints_[k].hides) {
            paints_.erase(paints_.begin(), paints_.begin() + static_cast<std::ptrdiff_t>(k));
            break;
        }
    }
    // What lies over the whole stage lies over the room beyond it too.
    {
        Signature veils;
        frame_.veils.clear();
        for (const Paint& p : paints_) {
            const art::Color c = art::veilBeyond(p.layer, p.view);
            if (c.a <= 0) continue;
            frame_.veils.push_back(c);
            veils.add(c.r).add(c.g).add(c.b).add(c.a);
        }
        frame_.veilsChanged = anew || veils.h != veilSignature_;
        veilSignature_ = veils.h;
    }
    for (Paint& p : paints_) {
        if (!p.wantsImage) continue;
        if (p.cacheable) {
            p.image = &imageFor(p.layer, p.lookKey, p.view);
        } else {
            // A picture that changes from frame to frame is drawn once for each look it has,
            // and kept while it keeps that look.
            auto [it, fresh] = changing_.try_emplace(p.content);
            if (fresh) it->second.image = drawImage(p.layer, p.view);
            it->second.used = true;
            p.image = &it->second.image;
        }
    }
    for (auto it = changing_.begin(); it != changing_.end();) {
        if (std::exchange(it->second.used, false)) {
            ++it;
        } else {
            if (announcedTo_) announcedTo_->dropPicture(it->second.image.id);
            if (spares_.size() < kSpares) spares_.push_back(std::move(it->second.image.surface));
            it = changing_.erase(it);
        }
    }

    frame_.paints.clear();
    frame_.stage = {static_cast<int>(target_.left), static_cast<int>(target_.top),
                    static_cast<int>(target_.width), static_cast<int>(target_.height)};
    frame_.opaque = false;
    for (const Paint& p : paints_) {
        FramePaint f;
        f.place = placement(p.matrix);
        f.box = pixelBox(p.box);
        f.signature = p.signature;
        f.upright = p.upright;
        f.clipped = p.clipped;
        if (p.image) {
            f.picture = p.image->id;
            f.left = p.image->left;
            f.top = p.image->top;
            if (p.upright && !p.image->opaque.empty()) {
                const PixelBox cover{
                    static_cast<int>(p.matrix.x0) + p.image->left + p.image->opaque.x,
                    static_cast<int>(p.matrix.y0) + p.image->top + p.image->opaque.y,
                    p.image->opaque.width, p.image->opaque.height};
                if (cover.contains(frame_.stage)) frame_.opaque = true;
            }
        } else {
            f.layer = p.layer;
            f.view = p.view;
        }
        frame_.paints.push_back(f);
    }
    findChanges();
}

void StageRenderer::findChanges() {
    frame_.changed.clear();
    frame_.whole = shown_.empty() || !axisAligned_;
    if (!frame_.whole) {
        // Each kept paint is matched with one of this frame's equal signature; what is left over
        // on either side appeared, changed or went away.
        std::unordered_map<std::uint64_t, std::vector<std::size_t>> before;
        for (std::size_t k = shown_.size(); k-- > 0;) before[shown_[k].signature].push_back(k);
        std::vector<bool> matched(shown_.size(), false);
        cairo_region_t* region = cairo_region_create();
        std::size_t lastMatch = 0;
        bool inOrder = true;
        for (const Paint& p : paints_) {
            const auto it = before.find(p.signature);
            if (it == before.end() || it->second.empty()) {
                cairo_region_union_rectangle(region, &p.box);
                continue;
            }
            const std::size_t k = it->second.back();
            it->second.pop_back();
            matched[k] = true;
            // Pictures that swapped places in the stacking show differently where they overlap.
            if (k < lastMatch) inOrder = false;
            lastMatch = k;
        }
        for (std::size_t k = 0; k < shown_.size(); ++k) {
            if (!matched[k]) cairo_region_union_rectangle(region, &shown_[k].box);
        }
        const cairo_rectangle_int_t stage = cairoBox(frame_.stage);
        cairo_region_intersect_rectangle(region, &stage);
        cairo_rectangle_int_t extents;
        cairo_region_get_extents(region, &extents);
        const double changed = static_cast<double>(extents.width) * extents.height;
        if (!inOrder || changed > 0.6 * target_.width * target_.height) {
            frame_.whole = true;
        } else {
            for (int k = 0, n = cairo_region_num_rectangles(region); k < n; ++k) {
                cairo_rectangle_int_t r;
                cairo_region_get_rectangle(region, k, &r);
                frame_.changed.push_back(pixelBox(r));
            }
        }
        cairo_region_destroy(region);
    }
    shown_.clear();
    if (!axisAligned_) return;
    for (const Paint& p : paints_) shown_.push_back({p.signature, p.box});
    // An empty stage is still a list that was shown.
    if (shown_.empty()) shown_.push_back({0, {}});
}

void StageRenderer::setBox(Paint& p, const Rect& e) const {
    double xs[4] = {e.left, e.right(), e.left, e.right()};
    double ys[4] = {e.top, e.top, e.bottom(), e.bottom()};
    double l = 1e300, r = -1e300, t = 1e300, b = -1e300;
    for (int k = 0; k < 4; ++k) {
        cairo_matrix_transform_point(&p.matrix, &xs[k], &ys[k]);
        l = std::min(l, xs[k]), r = std::max(r, xs[k]);
        t = std::min(t, ys[k]), b = std::max(b, ys[k]);
    }
    // A pixel more on every side holds what antialiasing and filtering spill.
    p.box = pixelsCovering(l, t, r, b, 1);
}

bool StageRenderer::hidesTarget(const cairo_matrix_t& m, const Rect& area) const {
    if (area.empty() || m.xy != 0 || m.yx != 0) return false;
    double l = area.left, t = area.top, r = area.right(), b = area.bottom();
    cairo_matrix_transform_point(&m, &l, &t);
    cairo_matrix_transform_point(&m, &r, &b);
    constexpr double kSlack = 1e-6;
    const Rect& s = stageArea_;
    return std::min(l, r) <= s.left + kSlack && std::min(t, b) <= s.top + kSlack &&
           std::max(l, r) >= s.right() - kSlack && std::max(t, b) >= s.bottom() - kSlack;
}

bool StageRenderer::offTarget(const cairo_matrix_t& m, const Rect& e) const {
    double xs[4] = {e.left, e.right(), e.left, e.right()};
    double ys[4] = {e.top, e.top, e.bottom(), e.bottom()};
    double l = 1e300, r = -1e300, t = 1e300, b = -1e300;
    for (int k = 0; k < 4; ++k) {
        cairo_matrix_transform_point(&m, &xs[k], &ys[k]);
        l = std::min(l, xs[k]), r = std::max(r, xs[k]);
        t = std::min(t, ys[k]), b = std::max(b, ys[k]);
    }
    return r <= target_.left || l >= target_.right() || b <= target_.top || t >= target_.bottom();
}

void StageRenderer::listClip(const Stage& stage, ClipId id, const cairo_matrix_t& parent) {
    if (!stage.shown(id)) return;
    cairo_matrix_t placed = parent;
    cairo_matrix_translate(&placed, stage.x(id), stage.y(id));
    cairo_matrix_t m = placed;
    const double turn = stage.rotation(id);
    if (turn != 0) cairo_matrix_rotate(&m, turn * kRad);

    const art::ClipView view = art::viewOf(stage, id);
    const art::LookRule& rule = (*looks_)[id];
    const art::Look look = art::lookOf(rule, view);
    for (int k = 0; k < look.count; ++k) {
        const art::Layer& layer = look.layers[static_cast<std::size_t>(k)];
        cairo_matrix_t lm = m;
        const bool heldUpright = !layer.turns && turn != 0;
        if (heldUpright) cairo_matrix_rotate(&lm, -turn * kRad);
        if (offTarget(lm, layer.extent)) continue;
        Paint p;
        p.hides = hidesTarget(lm, intersection(layer.cover, layer.extent));
        p.layer = layer;
        Signature sig;
        const double side = std::max(layer.extent.width, layer.extent.height) * scale_;
        const double area = layer.extent.width * layer.extent.height * scale_ * scale_;
        Signature content;
        const bool image =
            side <= kMaxImageSide &&
            (look.cacheable || area <= target_.width * target_.height / 4 || !drawsLayers_);
        if (!look.cacheable && image) {
            content.add(static_cast<std::uint64_t>(layer.picture));
            content.add(static_cast<std::uint64_t>(layer.variant)).add(layer.extent);
            content.add(rule.key).add(view.text).add(view.box);
            content.add(static_cast<std::uint64_t>(view.frame));
            content.add(static_cast<std::uint64_t>(view.frames));
            content.add(static_cast<std::uint64_t>(view.parentFrame)).add(view.rotation);
        }
        if (image) {
            // Drawn, if it has to be, only once the pictures hidden behind a screen are known.
            p.wantsImage = true;
            p.cacheable = look.cacheable;
            p.lookKey = look.key;
            p.content = content.h;
            p.view = view;
            cairo_matrix_scale(&lm, 1 / scale_, 1 / scale_);
            // Unturned, the image lands on whole pixels and stays as crisp as it was drawn.
            p.upright = lm.xy == 0 && lm.yx == 0 && std::abs(lm.xx - 1) < 1e-9 &&
                        std::abs(lm.yy - 1) < 1e-9;
            if (heldUpright && !p.upright) {
                // Turned there and back, a layer held upright on a turning clip keeps a trace
                // of the turn that changes every frame; it lies where it lies without it.
                lm = placed;
                cairo_matrix_scale(&lm, 1 / scale_, 1 / scale_);
            }
            if (p.upright) {
                // Exactly, so a still picture keeps its signature under a turning parent.
                lm.xx = lm.yy = 1;
                lm.xy = lm.yx = 0;
                lm.x0 = std::round(lm.x0);
                lm.y0 = std::round(lm.y0);
            }
            sig.add(std::uint64_t{1}).add(static_cast<std::uint64_t>(layer.picture));
            sig.add(static_cast<std::uint64_t>(layer.variant)).add(look.key).add(content.h);
        } else {
            p.view = view;
            sig.add(std::uint64_t{2}).add(static_cast<std::uint64_t>(layer.picture));
            sig.add(static_cast<std::uint64_t>(layer.variant)).add(layer.extent);
            sig.add(rule.key).add(view.text).add(view.box);
            sig.add(static_cast<std::uint64_t>(view.frame))
                .add(static_cast<std::uint64_t>(view.frames));
            sig.add(static_cast<std::uint64_t>(view.parentFrame)).add(view.rotation);
        }
        p.matrix = lm;
        if (p.wantsImage && layer.round && !p.upright) {
            // A turned disc stays inside its unturned square; nothing outside it need be
            // sampled, which spares up to half of a turned image's pixels.
            const Rect a = imageArea(layer.extent);
            double cx = a.left + a.width / 2, cy = a.top + a.height / 2;
            cairo_matrix_transform_point(&p.matrix, &cx, &cy);
            const double half = std::max(a.width, a.height) / 2;
            p.box = pixelsCovering(cx - half, cy - half, cx + half, cy + half, 0);
            p.clipped = true;
        } else if (p.wantsImage) {
            setBox(p, imageArea(layer.extent));
        } else {
            setBox(p, layer.extent);
        }
        sig.add(lm.xx).add(lm.yx).add(lm.xy).add(lm.yy).add(lm.x0).add(lm.y0);
        p.signature = sig.h;
        paints_.push_back(p);
    }
    for (ClipId child : stage.children(id)) listClip(stage, child, m);
}

Rect StageRenderer::imageArea(const Rect& e) const {
    // A pixel of margin all round keeps antialiased edges whole.
    const double left = std::floor(e.left * scale_) - 1, top = std::floor(e.top * scale_) - 1;
    const double right = std::ceil(e.right() * scale_) + 1,
                 bottom = std::ceil(e.bottom() * scale_) + 1;
    return {left, top, std::max(1.0, right - left), std::max(1.0, bottom - top)};
}

const StageRenderer::Image& StageRenderer::imageFor(const art::Layer& layer, std::uint64_t lookKey,
                                                    const art::ClipView& clip) {
    const Key key{layer.picture, layer.variant, lookKey};
    if (const auto it = cache_.find(key); it != cache_.end()) return it->second;
    return cache_.emplace(key, drawImage(layer, clip)).first->second;
}

StageRenderer::Image StageRenderer::drawImage(const art::Layer& layer, const art::ClipView& clip) {
    const double s = scale_;
    const Rect area = imageArea(layer.extent);
    Image img;
    img.left = static_cast<int>(area.left);
    img.top = static_cast<int>(area.top);
    const int w = static_cast<int>(area.width), h = static_cast<int>(area.height);
    // A look that changes every frame is drawn into the pixels of the last one of its size:
    // fresh pixels would cost the system's page faults and zeroing on every frame.
    const auto spare = std::find_if(spares_.begin(), spares_.end(), [&](const Surface& sp) {
        return cairo_image_surface_get_width(sp.get()) == w &&
               cairo_image_surface_get_height(sp.get()) == h;
    });
    if (spare != spares_.end()) {
        img.surface = std::move(*spare);
        spares_.erase(spare);
        cairo_t* clear = cairo_create(img.surface.get());
        cairo_set_operator(clear, CAIRO_OPERATOR_CLEAR);
        cairo_paint(clear);
        cairo_destroy(clear);
    } else {
        img.surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    }
    cairo_t* cr = cairo_create(img.surface.get());
    cairo_translate(cr, -img.left, -img.top);
    cairo_scale(cr, s, s);
    CairoPainter p(cr);
    art::drawLayer(p, layer, clip);
    cairo_destroy(cr);
    cairo_surface_flush(img.surface.get());
    img.id = nextPicture_++;
    if (!layer.cover.empty()) {
        const Rect c = intersection(layer.cover, layer.extent);
        img.opaque = opaquePixels(img.surface.get(), {c.left * s - img.left, c.top * s - img.top,
                                                      c.width * s, c.height * s});
    }
    announce(img);
    return img;
}

void StageRenderer::announce(const Image& image) {
    if (!announcedTo_ || cairo_surface_status(image.surface.get()) != CAIRO_STATUS_SUCCESS) return;
    cairo_surface_t* s = image.surface.get();
    announcedTo_->addPicture(
        image.id,
        {cairo_image_surface_get_data(s), cairo_image_surface_get_width(s),
         cairo_image_surface_get_height(s), cairo_image_surface_get_stride(s), image.opaque});
}

void StageRenderer::dropAll() {
    if (announcedTo_) {
        for (const auto& [key, image] : cache_) announcedTo_->dropPicture(image.id);
        for (const auto& [key, changing] : changing_) announcedTo_->dropPicture(changing.image.id);
    }
    cache_.clear();
    changing_.clear();
    spares_.clear();
}

Surface renderImage(StageRenderer& renderer, const Stage& stage, int width, int height) {
    Surface image(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1)));
    const std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(image.get()),
                                                                &cairo_destroy);
    renderer.render(cr.get(), stage, letterbox(width, height));
    cairo_surface_flush(image.get());
    return image;
}

std::string writePng(cairo_surface_t* image, const std::string& path) {
    return writePngFile(image, path);
}

}  // namespace gt
