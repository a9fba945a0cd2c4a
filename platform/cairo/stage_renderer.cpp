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
#include "platform/cairo/png_file.h"
#include "platform/common/signature.h"

namespace gt {
namespace {

constexpr double kRad = std::numbers::pi / 180;
// An image larger than this on a side is drawn directly instead.
constexpr int kMaxImageSide = 8192;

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

// Whether every pixel of the image that the area touches is opaque.
bool coversTarget(cairo_surface_t* image, const Rect& area) {
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    const int left = std::max(0, static_cast<int>(std::floor(area.left)));
    const int top = std::max(0, static_cast<int>(std::floor(area.top)));
    const int right = std::min(w, static_cast<int>(std::ceil(area.right())));
    const int bottom = std::min(h, static_cast<int>(std::ceil(area.bottom())));
    if (right - left < static_cast<int>(std::ceil(area.right())) - left ||
        bottom - top < static_cast<int>(std::ceil(area.bottom())) - top) {
        return false;
    }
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
    const double deviceScale = std::sqrt(std::abs(m.xx * m.yy - m.xy * m.yx));
    {
        double l = 0, t = 0, r = geometry::kStageWidth, b = geometry::kStageHeight;
        cairo_matrix_transform_point(&m, &l, &t);
        cairo_matrix_transform_point(&m, &r, &b);
        stageArea_ = {std::min(l, r), std::min(t, b), std::abs(r - l), std::abs(b - t)};
    }
    // Kept pixels only line up with the device when it neither turns nor mirrors the stage.
    axisAligned_ = m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0;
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
    if (axisAligned_) {
        // Only the pixels the stage covers whole are its own; one it covers in part goes to the
        // bars. Painted from both sides, it would blend the stage with whatever it held before,
        // and show as a line along the stage's edge.
        constexpr double kSlack = 1e-6;
        const double l = std::max(target.left, std::ceil(stageArea_.left - kSlack));
        const double t = std::max(target.top, std::ceil(stageArea_.top - kSlack));
        const double r = std::min(target.right(), std::floor(stageArea_.right() + kSlack));
        const double b = std::min(target.bottom(), std::floor(stageArea_.bottom() + kSlack));
        target = {l, t, std::max(0.0, r - l), std::max(0.0, b - t)};
    }
    bool moved = false;
    if (deviceScale != scale_ || target.left != target_.left || target.top != target_.top ||
        target.width != target_.width || target.height != target_.height) {
        if (deviceScale != scale_) cache_.clear(), changing_.clear();
        scale_ = deviceScale;
        target_ = target;
        frame_.reset();
        shown_.clear();
        moved = true;
    }

    paints_.clear();
    useLooksOf(stage);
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
        veils_.clear();
        for (const Paint& p : paints_) {
            art::Color c = art::veilBeyond(p.layer, p.view);
            if (c.a <= 0) continue;
            veils_.push_back(c);
            veils.add(c.r).add(c.g).add(c.b).add(c.a);
        }
        veilChanged_ = veils.h != veilSignature_;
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
        it = std::exchange(it->second.used, false) ? std::next(it) : changing_.erase(it);
    }
    const bool kept = updateFrame(cr);
    paintedBars_ = bars && (!over || moved || veilChanged_);
    if (paintedBars_) {
        // Over the last picture the stage's pixels are kept; else the stage's opaque frame will
        // cover its own pixels, or the bars lie under it too.
        paintBars(cr, m, over || (kept && opaque_));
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
    if (kept) {
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_set_source_surface(cr, frame_.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        // Over an opaque backdrop a copy is what compositing would give, at a fraction of it.
        if (opaque_) cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        if (over && !changedAll_) {
            for (const cairo_rectangle_int_t& r : changed_) {
                cairo_rectangle(cr, r.x, r.y, r.width, r.height);
            }
            cairo_clip(cr);
        }
        if (!over || changedAll_ || !changed_.empty()) cairo_paint(cr);
        cairo_restore(cr);
    } else {
        changedAll_ = true;
        for (const Paint& p : paints_) paint(cr, p);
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
    cairo_matrix_t toStage = m;
    if (cairo_matrix_invert(&toStage) == CAIRO_STATUS_SUCCESS) {
        // The target's corners in stage units: the room is drawn over all of it.
        double xs[4] = {l, r, l, r}, ys[4] = {t, t, b, b};
        double left = 1e300, right = -1e300, top = 1e300, bottom = -1e300;
        for (int k = 0; k < 4; ++k) {
            cairo_matrix_transform_point(&toStage, &xs[k], &ys[k]);
            left = std::min(left, xs[k]), right = std::max(right, xs[k]);
            top = std::min(top, ys[k]), bottom = std::max(bottom, ys[k]);
        }
        cairo_set_matrix(cr, &m);
        CairoPainter painter(cr);
        art::drawSurround(painter, {left, top, right - left, bottom - top});
        cairo_identity_matrix(cr);
    } else {
        const art::Color c = art::palette::kLetterbox;
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
        cairo_paint(cr);
    }
    for (const art::Color& c : veils_) {
        cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
        cairo_paint(cr);
    }
    cairo_restore(cr);
}

bool StageRenderer::updateFrame(cairo_t* target) {
    if (!axisAligned_) {
        frame_.reset();
        shown_.clear();
        return false;
    }
    const int w = static_cast<int>(std::ceil(target_.right()));
    const int h = static_cast<int>(std::ceil(target_.bottom()));
    if (!frame_ || cairo_image_surface_get_width(frame_.get()) != w ||
        cairo_image_surface_get_height(frame_.get()) != h) {
        frame_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
        shown_.clear();
        if (cairo_surface_status(frame_.get()) != CAIRO_STATUS_SUCCESS) {
            frame_.reset();
            return false;
        }
        repaint(target, nullptr);
        changedAll_ = true;
    } else {
        cairo_region_t* region = changedRegion();
        if (!region || !cairo_region_is_empty(region)) repaint(target, region);
        changedAll_ = region == nullptr;
        changed_.clear();
        if (region) {
            for (int k = 0, n = cairo_region_num_rectangles(region); k < n; ++k) {
                cairo_rectangle_int_t r;
                cairo_region_get_rectangle(region, k, &r);
                changed_.push_back(r);
            }
            cairo_region_destroy(region);
        }
    }
    shown_.clear();
    for (const Paint& p : paints_) shown_.push_back({p.signature, p.box});
    return true;
}

cairo_region_t* StageRenderer::changedRegion() const {
    // Each kept paint is matched with one of this frame's equal signature; what is left over on
    // either side appeared, changed or went away.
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
    cairo_rectangle_int_t extents;
    cairo_region_get_extents(region, &extents);
    const double changed = static_cast<double>(extents.width) * extents.height;
    if (!inOrder || changed > 0.6 * target_.width * target_.height) {
        cairo_region_destroy(region);
        return nullptr;
    }
    return region;
}

void StageRenderer::repaint(cairo_t* target, cairo_region_t* region) {
    cairo_t* cr = cairo_create(frame_.get());
    cairo_set_antialias(cr, cairo_get_antialias(target));
    if (region) {
        for (int k = 0, n = cairo_region_num_rectangles(region); k < n; ++k) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(region, k, &r);
            cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        }
        cairo_clip(cr);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    for (const Paint& p : paints_) {
        if (!region ||
            cairo_region_contains_rectangle(region, &p.box) != CAIRO_REGION_OVERLAP_OUT) {
            paint(cr, p);
        }
    }
    cairo_destroy(cr);
    cairo_surface_flush(frame_.get());
    if (!region) {
        opaque_ = coversTarget(frame_.get(), target_);
    } else if (opaque_) {
        // Only what was painted again can have lost its cover.
        for (int k = 0, n = cairo_region_num_rectangles(region); k < n && opaque_; ++k) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(region, k, &r);
            const double left = std::max<double>(r.x, target_.left);
            const double top = std::max<double>(r.y, target_.top);
            const Rect area{left, top, std::min<double>(r.x + r.width, target_.right()) - left,
                            std::min<double>(r.y + r.height, target_.bottom()) - top};
            if (area.width > 0 && area.height > 0) opaque_ = coversTarget(frame_.get(), area);
        }
    }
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
    cairo_matrix_t m = parent;
    cairo_matrix_translate(&m, stage.x(id), stage.y(id));
    const double turn = stage.rotation(id);
    if (turn != 0) cairo_matrix_rotate(&m, turn * kRad);

    const art::ClipView view = art::viewOf(stage, id);
    const art::LookRule& rule = (*looks_)[id];
    const art::Look look = art::lookOf(rule, view);
    for (int k = 0; k < look.count; ++k) {
        const art::Layer& layer = look.layers[static_cast<std::size_t>(k)];
        cairo_matrix_t lm = m;
        if (!layer.turns && turn != 0) cairo_matrix_rotate(&lm, -turn * kRad);
        if (offTarget(lm, layer.extent)) continue;
        Paint p;
        p.hides = hidesTarget(lm, intersection(layer.cover, layer.extent));
        p.layer = layer;
        Signature sig;
        const double side = std::max(layer.extent.width, layer.extent.height) * scale_;
        const double area = layer.extent.width * layer.extent.height * scale_ * scale_;
        Signature content;
        const bool image =
            side <= kMaxImageSide && (look.cacheable || area <= target_.width * target_.height / 4);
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

void StageRenderer::paint(cairo_t* cr, const Paint& p) const {
    cairo_set_matrix(cr, &p.matrix);
    if (p.image == nullptr) {
        CairoPainter painter(cr);
        painter.save();
        art::drawLayer(painter, p.layer, p.view);
        painter.restore();
        return;
    }
    if (p.clipped) {
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_rectangle(cr, p.box.x, p.box.y, p.box.width, p.box.height);
        cairo_clip(cr);
        cairo_set_matrix(cr, &p.matrix);
    }
    cairo_set_source_surface(cr, p.image->surface.get(), p.image->left, p.image->top);
    cairo_pattern_set_filter(cairo_get_source(cr),
                             p.upright ? CAIRO_FILTER_FAST : CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
    if (p.clipped) cairo_restore(cr);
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

StageRenderer::Image StageRenderer::drawImage(const art::Layer& layer,
                                              const art::ClipView& clip) const {
    const double s = scale_;
    const Rect area = imageArea(layer.extent);
    Image img;
    img.left = static_cast<int>(area.left);
    img.top = static_cast<int>(area.top);
    img.surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(area.width),
                                                 static_cast<int>(area.height)));
    cairo_t* cr = cairo_create(img.surface.get());
    cairo_translate(cr, -img.left, -img.top);
    cairo_scale(cr, s, s);
    CairoPainter p(cr);
    art::drawLayer(p, layer, clip);
    cairo_destroy(cr);
    cairo_surface_flush(img.surface.get());
    return img;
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
