#include "platform/common/frame_lister.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <utility>

#include "content/layout/board_geometry.h"
#include "platform/common/pixel_region.h"
#include "platform/common/signature.h"

namespace gt {

namespace placement {

Affine translated(const Affine& m, double x, double y) {
    return compose(m, {1, 0, 0, 1, x, y});
}

Affine rotated(const Affine& m, double radians) {
    const double s = std::sin(radians), c = std::cos(radians);
    return compose(m, {c, s, -s, c, 0, 0});
}

Affine scaled(const Affine& m, double s) {
    return compose(m, {s, 0, 0, s, 0, 0});
}

}  // namespace placement

namespace {

constexpr double kRad = std::numbers::pi / 180;
// An image larger than this on a side is drawn directly instead.
constexpr int kMaxImageSide = 8192;
// How far beyond its picture's last pixel that is not clear a turned picture may still touch a
// device pixel, in the picture's pixels: a bilinear sample reads the pixels whose centres lie
// within a pixel of it on each axis (a diagonal's 1.42), and pixman's fixed-point steps along a
// row stray by a few hundredths.
constexpr double kFilterReach = 1.5;

// The whole device pixels that cover the area, and `margin` more on every side.
PixelBox pixelsCovering(double l, double t, double r, double b, int margin) {
    const auto whole = [](double v) { return static_cast<int>(std::clamp(v, -1e6, 1e6)); };
    const int x0 = whole(std::floor(l)) - margin, y0 = whole(std::floor(t)) - margin;
    const int x1 = whole(std::ceil(r)) + margin, y1 = whole(std::ceil(b)) + margin;
    return {x0, y0, x1 - x0, y1 - y0};
}

// The device area that the extent placed by `m` spans.
Rect spanned(const Affine& m, const Rect& e) {
    double l = 1e300, r = -1e300, t = 1e300, b = -1e300;
    for (const Point p : {m.apply({e.left, e.top}), m.apply({e.right(), e.top}),
                          m.apply({e.left, e.bottom()}), m.apply({e.right(), e.bottom()})}) {
        l = std::min(l, p.x), r = std::max(r, p.x);
        t = std::min(t, p.y), b = std::max(b, p.y);
    }
    return {l, t, r - l, b - t};
}

Rect intersection(const Rect& a, const Rect& b) {
    const double l = std::max(a.left, b.left), t = std::max(a.top, b.top);
    const double r = std::min(a.right(), b.right()), bt = std::min(a.bottom(), b.bottom());
    return r > l && bt > t ? Rect{l, t, r - l, bt - t} : Rect{};
}

}  // namespace

std::size_t FrameLister::KeyHash::operator()(const Key& k) const {
    std::uint64_t h = k.key;
    h ^= (static_cast<std::uint64_t>(k.picture) << 32) ^ static_cast<std::uint32_t>(k.variant);
    h *= 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

FrameLister::~FrameLister() {
    dropAll();
}

void FrameLister::useLooksOf(const Stage& stage) {
    if (looks_ && looksFor_ == &stage && looks_->size() == stage.clipCount()) return;
    looks_.emplace(stage);
    looksFor_ = &stage;
}

std::vector<PictureId> FrameLister::held() const {
    std::vector<PictureId> ids;
    for (const auto& [key, image] : cache_) ids.push_back(image.id);
    for (const auto& [key, changing] : changing_) ids.push_back(changing.image.id);
    std::erase(ids, PictureId{0});
    return ids;
}

void FrameLister::dropAll() {
    for (const PictureId id : held()) source_.drop(id);
    cache_.clear();
    changing_.clear();
    kept_.clear();
    shown_.clear();
}

std::size_t FrameLister::pictureBytes() const {
    std::size_t n = kept_.bytes();
    for (const auto& [key, changing] : changing_) n += changing.bytes;
    return n;
}

void FrameLister::dropKept(PictureId id) {
    for (auto it = cache_.begin(); it != cache_.end(); ++it) {
        if (it->second.id != id) continue;
        source_.drop(id);
        cache_.erase(it);
        return;
    }
}

void FrameLister::dropUnseen(int lists) {
    std::vector<PictureId> unseen;
    for (const auto& [key, image] : cache_) {
        if (image.id != 0 && kept_.idleFrames(image.id) >= static_cast<std::uint64_t>(lists)) {
            unseen.push_back(image.id);
        }
    }
    for (const PictureId id : unseen) {
        kept_.remove(id);
        dropKept(id);
    }
}

const FrameList& FrameLister::list(const Stage& stage, const Affine& m, const Rect& target,
                                   bool drawsLayers, bool anew) {
    const double deviceScale = std::sqrt(std::abs(m.xx * m.yy - m.xy * m.yx));
    if (deviceScale != scale_ || target.left != target_.left || target.top != target_.top ||
        target.width != target_.width || target.height != target_.height) {
        if (deviceScale != scale_) dropAll();
        scale_ = deviceScale;
        target_ = target;
        anew = true;
    }
    if (anew) shown_.clear();
    // A stage that has not changed since the last list, listed the same way, shows what it
    // showed: nothing to list again.
    if (!anew && !shown_.empty() && &stage == listed_ && stage.revision() == revision_ &&
        m == placed_ && drawsLayers == drawsLayers_) {
        frame_.whole = false;
        frame_.changed.clear();
        frame_.veilsChanged = false;
        return frame_;
    }
    listed_ = &stage;
    revision_ = stage.revision();
    placed_ = m;
    kept_.nextFrame();
    stageArea_ = spanned(m, {0, 0, geometry::kStageWidth, geometry::kStageHeight});
    // Kept pixels only line up with the device when it neither turns nor mirrors the stage.
    axisAligned_ = m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0;

    paints_.clear();
    useLooksOf(stage);
    drawsLayers_ = drawsLayers;
    for (ClipId child : stage.children(stage.root())) listClip(stage, child, m);
    // What lies under a screen is never seen: it is neither drawn nor kept up to date.
    for (std::size_t k = paints_.size(); k-- > 0;) {
        if (paints_[k].hides) {
            paints_.erase(paints_.begin(), paints_.begin() + static_cast<std::ptrdiff_t>(k));
            break;
        }
    }
    listVeils(anew);
    for (Paint& p : paints_) {
        if (!p.wantsImage) continue;
        if (p.cacheable) {
            p.image = &imageFor(p.layer, p.lookKey, p.view);
        } else {
            // A picture that changes from frame to frame is drawn once for each look it has,
            // and kept while it keeps that look.
            auto [it, fresh] = changing_.try_emplace(p.content);
            if (fresh) {
                it->second.image = drawImage(p.layer, p.view);
                it->second.bytes = bytesOf(p.layer);
            }
            it->second.used = true;
            p.image = &it->second.image;
        }
    }
    for (auto it = changing_.begin(); it != changing_.end();) {
        if (std::exchange(it->second.used, false)) {
            ++it;
        } else {
            if (it->second.image.id != 0) source_.drop(it->second.image.id);
            it = changing_.erase(it);
        }
    }
    for (const PictureId id : kept_.overflow()) dropKept(id);
    findRounds();

    frame_.paints.clear();
    frame_.stage = {static_cast<int>(target_.left), static_cast<int>(target_.top),
                    static_cast<int>(target_.width), static_cast<int>(target_.height)};
    frame_.opaque = false;
    for (const Paint& p : paints_) {
        FramePaint f;
        f.place = p.matrix;
        f.box = p.box;
        f.signature = p.signature;
        f.upright = p.upright;
        f.clipped = p.clipped;
        f.layer = p.layer;
        f.view = p.view;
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
        }
        frame_.paints.push_back(f);
    }
    findChanges();
    return frame_;
}

void FrameLister::listVeils(bool anew) {
    // What lies over the whole stage lies over the room beyond it too.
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

void FrameLister::findRounds() {
    covers_.clear();
    for (std::size_t k = 0; k < paints_.size(); ++k) {
        Paint& p = paints_[k];
        p.disc = {};
        if (!p.image || p.image->id == 0) continue;
        const Affine& m = p.matrix;
        if (p.clipped) {
            const Rect& e = p.layer.extent;
            const Point c =
                m.apply({(e.left + e.width / 2) * scale_, (e.top + e.height / 2) * scale_});
            // Without the picture's own measure, the art's: the circle inscribed in the extent,
            // and the pixels its antialiased edge reaches into.
            const double reach =
                p.image->reach > 0 ? p.image->reach : std::min(e.width, e.height) / 2 * scale_ + 1;
            const double grown = std::sqrt(std::abs(m.xx * m.yy - m.xy * m.yx));
            p.disc = {c.x, c.y, grown * (reach + kFilterReach)};
        } else if (p.upright) {
            Cover c{k, {}, {}};
            const PixelBox& o = p.image->opaque;
            if (!o.empty()) {
                c.box = {static_cast<int>(m.x0) + p.image->left + o.x,
                         static_cast<int>(m.y0) + p.image->top + o.y, o.width, o.height};
            }
            if (p.image->opaqueRadius > 0) c.disc = {m.x0, m.y0, p.image->opaqueRadius};
            if (!c.box.empty() || c.disc.radius > 0) covers_.push_back(c);
        }
    }
}

void FrameLister::addShowing(std::vector<PixelBox>& out, const PixelBox& box, const Round& disc,
                             const std::vector<Cover>& covers, std::size_t index) const {
    const PixelBox area = box.intersection(frame_.stage);
    if (area.empty()) return;
    // What an opaque picture above covers does not show, whatever changes under it. The widest
    // opaque disc over a turning one (a button's face over its turning rim) leaves a ring's
    // band, made at once; any other cover is cut out after.
    const auto reaches = [&](const Round& d) {
        return d.radius > 0 && d.x + d.radius > area.x && d.x - d.radius < area.right() &&
               d.y + d.radius > area.y && d.y - d.radius < area.bottom();
    };
    const Cover* widest = nullptr;
    if (disc.radius > 0) {
        for (const Cover& c : covers) {
            if (c.index > index && reaches(c.disc) &&
                (!widest || c.disc.radius > widest->disc.radius)) {
                widest = &c;
            }
        }
    }
    std::vector<PixelBox> holes;
    for (const Cover& c : covers) {
        if (c.index <= index) continue;
        if (!c.box.intersection(area).empty()) holes.push_back(c.box);
        if (&c != widest && reaches(c.disc))
            addDiscWithin(holes, c.disc.x, c.disc.y, c.disc.radius);
    }
    if (disc.radius <= 0 && holes.empty()) {
        out.push_back(area);
        return;
    }
    std::vector<PixelBox> own;
    if (disc.radius > 0) {
        const Round hole = widest ? widest->disc : Round{};
        addDiscOver(own, disc.x, disc.y, disc.radius, area, hole.x, hole.y, hole.radius);
    } else {
        own.push_back(area);
    }
    if (!holes.empty()) own = without(own, holes);
    out.insert(out.end(), own.begin(), own.end());
}

void FrameLister::findChanges() {
    frame_.changed.clear();
    frame_.whole = shown_.empty() || !axisAligned_;
    if (!frame_.whole) {
        // Each kept paint is matched with one of this frame's equal signature; what is left over
        // on either side appeared, changed or went away.
        std::unordered_map<std::uint64_t, std::vector<std::size_t>> before;
        for (std::size_t k = shown_.size(); k-- > 0;) before[shown_[k].signature].push_back(k);
        std::vector<bool> matched(shown_.size(), false);
        std::vector<PixelBox> changed;
        std::vector<std::size_t> appeared;
        std::size_t lastMatch = 0;
        bool inOrder = true;
        for (std::size_t n = 0; n < paints_.size(); ++n) {
            const Paint& p = paints_[n];
            const auto it = before.find(p.signature);
            if (it == before.end() || it->second.empty()) {
                addShowing(changed, p.box, p.disc, covers_, n);
                appeared.push_back(n);
                continue;
            }
            const std::size_t k = it->second.back();
            it->second.pop_back();
            matched[k] = true;
            // Pictures that swapped places in the stacking show differently where they overlap.
            if (k < lastMatch) inOrder = false;
            lastMatch = k;
        }
        // A disc that turned shows where it showed: listed once, not again for how it was.
        const auto coversAbove = [](const std::vector<Cover>& covers, std::size_t index) {
            return std::find_if(covers.begin(), covers.end(),
                                [&](const Cover& c) { return c.index > index; });
        };
        const auto sameCover = [](const Cover& a, const Cover& b) {
            return a.box == b.box && a.disc == b.disc;
        };
        const auto listedAlready = [&](std::size_t k) {
            const auto was = coversAbove(shownCovers_, k);
            return std::any_of(appeared.begin(), appeared.end(), [&](std::size_t n) {
                const Paint& p = paints_[n];
                const auto is = coversAbove(covers_, n);
                return p.box == shown_[k].box && p.disc == shown_[k].disc &&
                       std::equal(was, shownCovers_.cend(), is, covers_.cend(), sameCover);
            });
        };
        for (std::size_t k = 0; k < shown_.size(); ++k) {
            if (matched[k] || listedAlready(k)) continue;
            addShowing(changed, shown_[k].box, shown_[k].disc, shownCovers_, k);
        }
        frame_.changed = unionOf(changed);
        int l = 0, t = 0, r = 0, b = 0;
        for (std::size_t k = 0; k < frame_.changed.size(); ++k) {
            const PixelBox& c = frame_.changed[k];
            l = k == 0 ? c.x : std::min(l, c.x), t = k == 0 ? c.y : std::min(t, c.y);
            r = k == 0 ? c.right() : std::max(r, c.right());
            b = k == 0 ? c.bottom() : std::max(b, c.bottom());
        }
        const double extents = static_cast<double>(r - l) * (b - t);
        if (!inOrder || extents > 0.6 * target_.width * target_.height) {
            frame_.whole = true;
            frame_.changed.clear();
        }
    }
    shown_.clear();
    shownCovers_.clear();
    if (!axisAligned_) return;
    for (const Paint& p : paints_) shown_.push_back({p.signature, p.box, p.disc});
    std::swap(shownCovers_, covers_);
    // An empty stage is still a list that was shown.
    if (shown_.empty()) shown_.push_back({0, {}, {}});
}

void FrameLister::setBox(Paint& p, const Rect& e) const {
    const Rect s = spanned(p.matrix, e);
    // A pixel more on every side holds what antialiasing and filtering spill.
    p.box = pixelsCovering(s.left, s.top, s.right(), s.bottom(), 1);
}

bool FrameLister::hidesTarget(const Affine& m, const Rect& area) const {
    if (area.empty() || m.xy != 0 || m.yx != 0) return false;
    const Point a = m.apply({area.left, area.top}), b = m.apply({area.right(), area.bottom()});
    constexpr double kSlack = 1e-6;
    const Rect& s = stageArea_;
    return std::min(a.x, b.x) <= s.left + kSlack && std::min(a.y, b.y) <= s.top + kSlack &&
           std::max(a.x, b.x) >= s.right() - kSlack && std::max(a.y, b.y) >= s.bottom() - kSlack;
}

bool FrameLister::offTarget(const Affine& m, const Rect& e) const {
    const Rect s = spanned(m, e);
    return s.right() <= target_.left || s.left >= target_.right() || s.bottom() <= target_.top ||
           s.top >= target_.bottom();
}

void FrameLister::listClip(const Stage& stage, ClipId id, const Affine& parent) {
    if (!stage.shown(id)) return;
    Affine placed = placement::translated(parent, stage.x(id), stage.y(id));
    if (const double s = stage.scale(id); s != 1) placed = placement::scaled(placed, s);
    Affine m = placed;
    const double turn = stage.rotation(id);
    if (turn != 0) m = placement::rotated(m, turn * kRad);

    const art::ClipView view = art::viewOf(stage, id);
    const art::LookRule& rule = (*looks_)[id];
    const art::Look look = art::lookOf(rule, view);
    for (int k = 0; k < look.count; ++k) {
        const art::Layer& layer = look.layers[static_cast<std::size_t>(k)];
        Affine lm = m;
        const bool heldUpright = !layer.turns && turn != 0;
        if (heldUpright) lm = placement::rotated(lm, -turn * kRad);
        if (offTarget(lm, layer.extent)) continue;
        Paint p;
        p.hides = hidesTarget(lm, intersection(layer.cover, layer.extent));
        p.layer = layer;
        p.view = view;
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
            lm = placement::scaled(lm, 1 / scale_);
            // Unturned, the image lands on whole pixels and stays as crisp as it was drawn.
            const auto unturned = [](const Affine& t) {
                return t.xy == 0 && t.yx == 0 && std::abs(t.xx - 1) < 1e-9 &&
                       std::abs(t.yy - 1) < 1e-9;
            };
            p.upright = unturned(lm);
            if (heldUpright && !p.upright) {
                // Turned there and back, a layer held upright on a turning clip keeps a trace
                // of the turn that changes every frame; it lies where it lies without it, and
                // lands on whole pixels as any picture that does not turn.
                lm = placement::scaled(placed, 1 / scale_);
                p.upright = unturned(lm);
            }
            if (p.upright) {
                // Exactly, so a still picture keeps its signature under a turning parent.
                lm = {1, 0, 0, 1, std::round(lm.x0), std::round(lm.y0)};
            }
            sig.add(std::uint64_t{1}).add(static_cast<std::uint64_t>(layer.picture));
            sig.add(static_cast<std::uint64_t>(layer.variant)).add(look.key).add(content.h);
        } else {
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
            const Point c = p.matrix.apply({a.left + a.width / 2, a.top + a.height / 2});
            const double half = std::max(a.width, a.height) / 2;
            p.box = pixelsCovering(c.x - half, c.y - half, c.x + half, c.y + half, 0);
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

Rect FrameLister::imageArea(const Rect& e) const {
    // A pixel of margin all round keeps antialiased edges whole.
    const double left = std::floor(e.left * scale_) - 1, top = std::floor(e.top * scale_) - 1;
    const double right = std::ceil(e.right() * scale_) + 1,
                 bottom = std::ceil(e.bottom() * scale_) + 1;
    return {left, top, std::max(1.0, right - left), std::max(1.0, bottom - top)};
}

const FrameLister::Image& FrameLister::imageFor(const art::Layer& layer, std::uint64_t lookKey,
                                                const art::ClipView& clip) {
    const Key key{layer.picture, layer.variant, lookKey};
    if (const auto it = cache_.find(key); it != cache_.end()) {
        kept_.use(it->second.id);
        return it->second;
    }
    const Image& image = cache_.emplace(key, drawImage(layer, clip)).first->second;
    if (image.id != 0) kept_.add(image.id, bytesOf(layer));
    return image;
}

std::size_t FrameLister::bytesOf(const art::Layer& layer) const {
    const Rect a = imageArea(layer.extent);
    return static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height) * 4;
}

FrameLister::Image FrameLister::drawImage(const art::Layer& layer, const art::ClipView& clip) {
    const Rect a = imageArea(layer.extent);
    const PixelBox area{static_cast<int>(a.left), static_cast<int>(a.top),
                        static_cast<int>(a.width), static_cast<int>(a.height)};
    const PictureSource::Drawn drawn = source_.draw(layer, clip, scale_, area);
    return {drawn.id, area.x, area.y, drawn.opaque, drawn.reach, drawn.opaqueRadius};
}

}  // namespace gt
