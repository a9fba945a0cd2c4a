#pragma once
// The compositor on the processor, with cairo and pixman: the fallback wherever there is no GPU,
// and the one behind screenshots and the tests. It keeps the last frame whole and paints again
// only the pixels that changed; the target then gets a copy of those.

#include <cairo.h>

#include <unordered_map>
#include <vector>

#include "platform/cairo/surface.h"
#include "platform/common/compositor.h"

namespace gt {

class CpuCompositor final : public Compositor {
  public:
    void addPicture(PictureId id, const PictureImage& image) override;
    void dropPicture(PictureId id) override;
    bool drawsLayers() const override { return true; }
    void composite(const FrameList& frame) override { keep(frame); }

    // How layers drawn as they are get antialiased.
    void setAntialias(cairo_antialias_t a) { antialias_ = a; }
    // Brings the kept frame up to date with the list; false when no frame can be kept.
    bool keep(const FrameList& frame);
    // The kept frame covers the whole stage area opaque.
    bool opaque() const { return opaque_; }
    // What the last keep() changed: all of the stage's area, or these boxes (none when nothing).
    bool changedAll() const { return changedAll_; }
    const std::vector<PixelBox>& changed() const { return changed_; }
    // Copies the kept frame onto the target's device pixels through its clip: all of it, or
    // with `onlyChanged` only what the last keep() changed.
    void copyTo(cairo_t* target, bool onlyChanged) const;
    // Paints the list straight onto a target that keeps nothing (one that turns or mirrors the
    // stage), through its clip.
    void paintDirect(cairo_t* target, const FrameList& frame) const;

  private:
    void repaint(const FrameList& frame, const std::vector<PixelBox>* region);
    void paint(cairo_t* cr, const FramePaint& p) const;

    std::unordered_map<PictureId, Surface> pictures_;
    cairo_antialias_t antialias_ = CAIRO_ANTIALIAS_DEFAULT;
    Surface frame_;  // the last frame, device pixels from (0, 0), or null
    bool opaque_ = false;
    bool changedAll_ = true;
    std::vector<PixelBox> changed_;
};

}  // namespace gt
