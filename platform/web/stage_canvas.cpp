#include "platform/web/stage_canvas.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <string_view>
#include <utility>

#include "art/palette.h"
#include "content/layout/board_geometry.h"
#include "platform/common/signature.h"

// clang-format off
EM_JS(void, gt_page_clip, (const int* boxes, int count), {
    const g = GT.canvases[0].ctx;
    g.save();
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.beginPath();
    for (let k = 0; k < count; ++k) {
        const at = (boxes >> 2) + 4 * k;
        g.rect(HEAP32[at], HEAP32[at + 1], HEAP32[at + 2], HEAP32[at + 3]);
    }
    g.clip();
    g.beginPath();
});
// The part of the canvas outside the stage's pixels.
EM_JS(void, gt_page_clip_outside, (int x, int y, int w, int h), {
    const g = GT.canvases[0].ctx;
    g.save();
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.beginPath();
    g.rect(0, 0, g.canvas.width, g.canvas.height);
    g.rect(x, y, w, h);
    g.clip("evenodd");
    g.beginPath();
});
EM_JS(void, gt_page_unclip, (), { GT.canvases[0].ctx.restore(); });
EM_JS(void, gt_page_flood, (double r, double g, double b, double a), {
    const c = GT.canvases[0].ctx;
    c.save();
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.globalAlpha = 1;
    c.fillStyle = GT.rgba(r, g, b, a);
    c.fillRect(0, 0, c.canvas.width, c.canvas.height);
    c.restore();
});
EM_JS(void, gt_page_image, (int id, double a, double b, double c, double d, double e, double f,
                            int left, int top), {
    const g = GT.canvases[0].ctx;
    g.setTransform(a, b, c, d, e, f);
    g.drawImage(GT.canvases[id].canvas, left, top);
});
// clang-format on

namespace gt::web {
namespace {

constexpr double kRad = std::numbers::pi / 180;
constexpr int kMaxImageSide = 8192;

Affine translated(Affine m, double x, double y) {
    m.e += m.a * x + m.c * y;
    m.f += m.b * x + m.d * y;
    return m;
}

Affine rotated(Affine m, double degrees) {
    const double c = std::cos(degrees * kRad), s = std::sin(degrees * kRad);
    const Affine r = m;
    m.a = r.a * c + r.c * s;
    m.b = r.b * c + r.d * s;
    m.c = -r.a * s + r.c * c;
    m.d = -r.b * s + r.d * c;
    return m;
}

Affine scaled(Affine m, double s) {
    m.a *= s, m.b *= s, m.c *= s, m.d *= s;
    return m;
}

Point apply(const Affine& m, double x, double y) {
    return {m.a * x + m.c * y + m.e, m.b * x + m.d * y + m.f};
}

// The whole device pixels that cover the extent placed by `m`, and `margin` more all round.
PixelBox pixelsCovering(const Affine& m, const Rect& e, int margin) {
    double l = 1e300, r = -1e300, t = 1e300, b = -1e300;
    for (const Point corner : {apply(m, e.left, e.top), apply(m, e.right(), e.top),
                               apply(m, e.left, e.bottom()), apply(m, e.right(), e.bottom())}) {
        l = std::min(l, corner.x), r = std::max(r, corner.x);
        t = std::min(t, corner.y), b = std::max(b, corner.y);
    }
    const auto whole = [](double v) { return static_cast<int>(std::clamp(v, -1e6, 1e6)); };
    const int x0 = whole(std::floor(l)) - margin, y0 = whole(std::floor(t)) - margin;
    const int x1 = whole(std::ceil(r)) + margin, y1 = whole(std::ceil(b)) + margin;
    return {x0, y0, x1 - x0, y1 - y0};
}

bool overlap(const PixelBox& a, const PixelBox& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

}  // namespace

std::size_t StageCanvas::KeyHash::operator()(const Key& k) const {
    std::uint64_t h = k.key;
    h ^= (static_cast<std::uint64_t>(k.picture) << 32) ^ static_cast<std::uint32_t>(k.variant);
    h *= 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

StageCanvas::~StageCanvas() {
    dropImages();
}

void StageCanvas::dropImages() {
    for (auto& [key, image] : cache_) freeCanvas(image.canvas);
    for (auto& [key, changing] : changing_) freeCanvas(changing.image.canvas);
    cache_.clear();
    changing_.clear();
}

void StageCanvas::render(const Stage& stage, Size pixels, bool whole) {
    const Letterbox box = fitStage(pixels);
    if (box.scale <= 0) return;
    // The stage's corner on whole pixels, so upright images land on whole pixels too.
    const double left = std::round(box.left), top = std::round(box.top);
    if (box.scale != scale_) {
        dropImages();
        scale_ = box.scale;
    }
    const bool moved = pixels.width != pixels_.width || pixels.height != pixels_.height ||
                       left != box_.left || top != box_.top;
    box_ = box;
    box_.left = left;
    box_.top = top;
    pixels_ = pixels;
    const Affine m{scale_, 0, 0, scale_, left, top};
    stageArea_ = {left, top, box.width, box.height};
    {
        // Only the pixels the stage covers whole are its own; the bars have the rest.
        constexpr double kSlack = 1e-6;
        const int l = std::max(0, static_cast<int>(std::ceil(left - kSlack)));
        const int t = std::max(0, static_cast<int>(std::ceil(top - kSlack)));
        const int r =
            std::min(pixels.width, static_cast<int>(std::floor(left + box.width + kSlack)));
        const int b =
            std::min(pixels.height, static_cast<int>(std::floor(top + box.height + kSlack)));
        target_ = {l, t, std::max(0, r - l), std::max(0, b - t)};
    }
    if (moved) {
        whole = true;
        shown_.clear();
    }

    if (!looks_ || looksFor_ != &stage || looks_->size() != stage.clipCount()) {
        looks_.emplace(stage);
        looksFor_ = &stage;
    }
    paints_.clear();
    for (ClipId child : stage.children(stage.root())) listClip(stage, child, m);
    // What lies under a screen is never seen: it is neither drawn nor kept up to date.
    for (std::size_t k = paints_.size(); k-- > 0;) {
        if (paints_[k].hides) {
            paints_.erase(paints_.begin(), paints_.begin() + static_cast<std::ptrdiff_t>(k));
            break;
        }
    }
    Signature veils;
    veils_.clear();
    for (const Paint& p : paints_) {
        const art::Color c = art::veilBeyond(p.layer, p.view);
        if (c.a <= 0) continue;
        veils_.push_back(c);
        veils.add(c.r).add(c.g).add(c.b).add(c.a);
    }
    const bool veilChanged = std::exchange(veilSignature_, veils.h) != veils.h;

    for (Paint& p : paints_) {
        if (!p.wantsImage) continue;
        if (p.cacheable) {
            const Key key{p.layer.picture, p.layer.variant, p.lookKey};
            auto it = cache_.find(key);
            if (it == cache_.end()) it = cache_.emplace(key, drawImage(p.layer, p.view)).first;
            p.image = &it->second;
        } else {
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
            freeCanvas(it->second.image.canvas);
            it = changing_.erase(it);
        }
    }

    if (whole || veilChanged) {
        gt_page_clip_outside(target_.x, target_.y, target_.width, target_.height);
        paintBars(m);
        gt_page_unclip();
    }
    changed_.clear();
    changedAll_ = whole || !changedBoxes(changed_);
    if (changedAll_) {
        changed_.assign(1, target_);
    } else {
        for (PixelBox& b : changed_) {
            const int l = std::max(b.x, target_.x), t = std::max(b.y, target_.y);
            const int r = std::min(b.right(), target_.right());
            const int bt = std::min(b.bottom(), target_.bottom());
            b = {l, t, std::max(0, r - l), std::max(0, bt - t)};
        }
        std::erase_if(changed_, [](const PixelBox& b) { return b.empty(); });
    }
    if (!changed_.empty()) {
        gt_page_clip(&changed_[0].x, static_cast<int>(changed_.size()));
        const art::Color c = art::palette::kLetterbox;
        gt_page_flood(c.r, c.g, c.b, 1);
        for (const Paint& p : paints_) {
            const bool under =
                changedAll_ || std::any_of(changed_.begin(), changed_.end(),
                                           [&](const PixelBox& b) { return overlap(b, p.box); });
            if (under) paint(p);
        }
        gt_page_unclip();
    }
    shown_.clear();
    for (const Paint& p : paints_) shown_.push_back({p.signature, p.box});
}

bool StageCanvas::changedBoxes(std::vector<PixelBox>& out) const {
    if (shown_.empty()) return false;
    // Each kept paint is matched with one of this frame's of equal signature; what is left over
    // on either side appeared, changed or went away.
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> before;
    for (std::size_t k = shown_.size(); k-- > 0;) before[shown_[k].signature].push_back(k);
    std::vector<bool> matched(shown_.size(), false);
    std::size_t lastMatch = 0;
    for (const Paint& p : paints_) {
        const auto it = before.find(p.signature);
        if (it == before.end() || it->second.empty()) {
            out.push_back(p.box);
            continue;
        }
        const std::size_t k = it->second.back();
        it->second.pop_back();
        matched[k] = true;
        // Pictures that swapped places in the stacking show differently where they overlap.
        if (k < lastMatch) return false;
        lastMatch = k;
    }
    for (std::size_t k = 0; k < shown_.size(); ++k) {
        if (!matched[k]) out.push_back(shown_[k].box);
    }
    double area = 0;
    for (const PixelBox& b : out) area += static_cast<double>(b.width) * b.height;
    return area <= 0.6 * static_cast<double>(target_.width) * target_.height;
}

void StageCanvas::paintBars(const Affine& m) const {
    if (target_.x <= 0 && target_.y <= 0 && target_.right() >= pixels_.width &&
        target_.bottom() >= pixels_.height) {
        return;  // the stage fills the canvas: there are no bars
    }
    // The canvas's corners in stage units: the room is drawn over all of it.
    const double l = -m.e / m.a, t = -m.f / m.d;
    const double r = (pixels_.width - m.e) / m.a, b = (pixels_.height - m.f) / m.d;
    {
        CanvasPainter painter(kPageCanvas, m);
        art::drawSurround(painter, {l, t, r - l, b - t});
    }
    for (const art::Color& c : veils_) gt_page_flood(c.r, c.g, c.b, c.a);
}

bool StageCanvas::hidesTarget(const Affine& m, const Rect& area) const {
    if (area.empty() || m.b != 0 || m.c != 0) return false;
    const Point a = apply(m, area.left, area.top), b = apply(m, area.right(), area.bottom());
    constexpr double kSlack = 1e-6;
    const Rect& s = stageArea_;
    return std::min(a.x, b.x) <= s.left + kSlack && std::min(a.y, b.y) <= s.top + kSlack &&
           std::max(a.x, b.x) >= s.right() - kSlack && std::max(a.y, b.y) >= s.bottom() - kSlack;
}

bool StageCanvas::offTarget(const Affine& m, const Rect& e) const {
    const PixelBox b = pixelsCovering(m, e, 0);
    return b.right() <= target_.x || b.x >= target_.right() || b.bottom() <= target_.y ||
           b.y >= target_.bottom();
}

void StageCanvas::listClip(const Stage& stage, ClipId id, const Affine& parent) {
    if (!stage.shown(id)) return;
    Affine m = translated(parent, stage.x(id), stage.y(id));
    const double turn = stage.rotation(id);
    if (turn != 0) m = rotated(m, turn);

    const art::ClipView view = art::viewOf(stage, id);
    const art::LookRule& rule = (*looks_)[id];
    const art::Look look = art::lookOf(rule, view);
    const double targetArea = static_cast<double>(target_.width) * target_.height;
    for (int k = 0; k < look.count; ++k) {
        const art::Layer& layer = look.layers[static_cast<std::size_t>(k)];
        Affine lm = m;
        if (!layer.turns && turn != 0) lm = rotated(lm, -turn);
        if (offTarget(lm, layer.extent)) continue;
        Paint p;
        const Rect& c = layer.cover;
        const Rect& e = layer.extent;
        const double cl = std::max(c.left, e.left), ct = std::max(c.top, e.top);
        const double cr = std::min(c.right(), e.right()), cb = std::min(c.bottom(), e.bottom());
        p.hides = cr > cl && cb > ct && hidesTarget(lm, {cl, ct, cr - cl, cb - ct});
        p.layer = layer;
        p.view = view;
        const double side = std::max(e.width, e.height) * scale_;
        const double area = e.width * e.height * scale_ * scale_;
        const bool image = side <= kMaxImageSide && (look.cacheable || area <= targetArea / 4);
        Signature content;
        content.add(static_cast<std::uint64_t>(layer.picture));
        content.add(static_cast<std::uint64_t>(layer.variant)).add(e);
        content.add(rule.key).add(view.text).add(view.box);
        content.add(static_cast<std::uint64_t>(view.frame));
        content.add(static_cast<std::uint64_t>(view.frames));
        content.add(static_cast<std::uint64_t>(view.parentFrame)).add(view.rotation);
        Signature sig;
        if (image) {
            p.wantsImage = true;
            p.cacheable = look.cacheable;
            p.lookKey = look.key;
            p.content = content.h;
            lm = scaled(lm, 1 / scale_);
            // Unturned, the image lands on whole pixels and stays as crisp as it was drawn.
            const bool upright =
                lm.b == 0 && lm.c == 0 && std::abs(lm.a - 1) < 1e-9 && std::abs(lm.d - 1) < 1e-9;
            if (upright) lm = {1, 0, 0, 1, std::round(lm.e), std::round(lm.f)};
            sig.add(std::uint64_t{1}).add(static_cast<std::uint64_t>(layer.picture));
            sig.add(static_cast<std::uint64_t>(layer.variant)).add(look.key);
            if (!look.cacheable) sig.add(content.h);
            const Rect a = imageArea(e);
            if (layer.round && !upright) {
                // A turned disc stays inside its unturned square.
                const Point centre = apply(lm, a.left + a.width / 2, a.top + a.height / 2);
                const double half = std::max(a.width, a.height) / 2;
                p.box = pixelsCovering({1, 0, 0, 1, 0, 0},
                                       {centre.x - half, centre.y - half, 2 * half, 2 * half}, 1);
            } else {
                p.box = pixelsCovering(lm, a, 1);
            }
        } else {
            sig.add(std::uint64_t{2}).add(content.h);
            p.box = pixelsCovering(lm, e, 1);
        }
        sig.add(lm.a).add(lm.b).add(lm.c).add(lm.d).add(lm.e).add(lm.f);
        p.matrix = lm;
        p.signature = sig.h;
        paints_.push_back(p);
    }
    for (ClipId child : stage.children(id)) listClip(stage, child, m);
}

Rect StageCanvas::imageArea(const Rect& e) const {
    // A pixel of margin all round keeps antialiased edges whole.
    const double left = std::floor(e.left * scale_) - 1, top = std::floor(e.top * scale_) - 1;
    const double right = std::ceil(e.right() * scale_) + 1;
    const double bottom = std::ceil(e.bottom() * scale_) + 1;
    return {left, top, std::max(1.0, right - left), std::max(1.0, bottom - top)};
}

StageCanvas::Image StageCanvas::drawImage(const art::Layer& layer,
                                          const art::ClipView& clip) const {
    const Rect area = imageArea(layer.extent);
    Image img;
    img.left = static_cast<int>(area.left);
    img.top = static_cast<int>(area.top);
    img.canvas = newCanvas(static_cast<int>(area.width), static_cast<int>(area.height));
    CanvasPainter painter(img.canvas, {scale_, 0, 0, scale_, -area.left, -area.top});
    art::drawLayer(painter, layer, clip);
    return img;
}

void StageCanvas::paint(const Paint& p) const {
    if (p.image) {
        const Affine& m = p.matrix;
        gt_page_image(p.image->canvas, m.a, m.b, m.c, m.d, m.e, m.f, p.image->left, p.image->top);
        return;
    }
    CanvasPainter painter(kPageCanvas, p.matrix);
    painter.save();
    art::drawLayer(painter, p.layer, p.view);
    painter.restore();
}

}  // namespace gt::web
