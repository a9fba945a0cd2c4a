#pragma once
// The compositor on the processor: the fallback wherever there is no GPU, and the one behind
// screenshots and the tests. It keeps the last frame whole and composites again only the pixels
// that changed; the target then gets a copy of those. Pictures are composited with pixman's
// arithmetic but not through it (platform/cairo/pixel_blend.h); only a layer drawn as it is goes
// through cairo. The paints at the bottom of the list that stay as they are (a level's backdrop,
// cells and resting tiles under its turning gears) are kept composited in an underlay of their
// own, and the pixels under what changed are restored from it by a copy.

#include <cairo.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/cairo/pixel_blend.h"
#include "platform/cairo/surface.h"
#include "platform/common/compositor.h"

namespace gt {

class CpuCompositor final : public Compositor {
  public:
    void addPicture(PictureId id, const PictureImage& image) override;
    void dropPicture(PictureId id) override;
    bool drawsLayers() const override { return drawsLayers_; }
    // Whether a changing layer comes as it is, drawn into the frame at its exact place (the
    // default), or as a picture on whole pixels, as the GPU gets it.
    void setDrawsLayers(bool yes) { drawsLayers_ = yes; }
    void composite(const FrameList& frame) override { keep(frame); }

    // How layers drawn as they are get antialiased.
    void setAntialias(cairo_antialias_t a) { antialias_ = a; }
    // Brings the kept frame up to date with the list; false when no frame can be kept.
    bool keep(const FrameList& frame);
    // The same with the frame kept on the target's own pixels, composited there and copied
    // nowhere: for an opaque frame on a plain image whose device pixels are the frame's, and
    // whose clip the caller has checked takes in the stage. With `holdsLast` the target still
    // holds the last frame kept on it, and only what changed is composited again. False, and
    // nothing done, where it cannot be.
    bool keepOn(cairo_surface_t* target, const FrameList& frame, bool holdsLast);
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
    // How many paints at the bottom of the list the underlay holds (0: none), for the tests.
    std::size_t underlaid() const { return underlay_ ? underlaySignatures_.size() : 0; }

  private:
    // The pixels a frame was kept on, to know them again.
    struct Store {
        cairo_surface_t* surface = nullptr;
        const unsigned char* data = nullptr;
        int width = 0, height = 0, stride = 0;
        bool operator==(const Store&) const = default;
    };
    void keepIn(cairo_surface_t* into, const FrameList& frame, bool fresh);
    struct Held {
        PictureImage image;
        Surface surface;  // the same pixels, for cairo
    };
    // Composites paints [first, end) into `into` inside each box, over what `base` holds there
    // (or nothing).
    void compose(cairo_surface_t* into, const FrameList& frame, std::size_t first, std::size_t end,
                 const std::vector<PixelBox>& boxes, cairo_surface_t* base);
    // The paints at the bottom of the list the underlay holds for this frame, made anew when
    // they changed; 0 when there is none.
    std::size_t underlayFor(const FrameList& frame);
    void paint(cairo_t* cr, const FramePaint& p) const;
    // Where an opaque picture among paints (k, end) covers paint k: none has radius 0.
    blend::Disc holeOver(const FrameList& frame, std::size_t k, std::size_t end) const;

    std::unordered_map<PictureId, Held> pictures_;
    cairo_antialias_t antialias_ = CAIRO_ANTIALIAS_DEFAULT;
    bool drawsLayers_ = true;
    Surface frame_;  // the last frame, device pixels from (0, 0), or null when kept elsewhere
    Store store_;    // where the last frame was kept
    bool opaque_ = false;
    bool changedAll_ = true;
    std::vector<PixelBox> changed_;
    Surface underlay_;  // the paints of underlaySignatures_ composited alone, or null
    std::vector<std::uint64_t> underlaySignatures_;
    std::vector<std::uint64_t> lastSignatures_;  // the list of the last frame that changed
    // Each paint being composited, looked up once for all the boxes: its picture, and for a
    // turned one how it is sampled.
    struct Prepared {
        const PictureImage* image = nullptr;
        PixelBox extents;
        blend::Sampling sampling;
        blend::Disc hole;
    };
    std::vector<Prepared> prepared_;
    std::vector<PixelBox> inside_, wheres_;  // the boxes being composited, and a paint's share
    std::vector<blend::Disc> solid_;         // where turned discs write every pixel whole
};

}  // namespace gt
