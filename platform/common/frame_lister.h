#pragma once
// Walks the stage and lists each frame for a compositor (platform/common/compositor.h), the same
// way on every platform: the clip tree back to front, shown clips only, each placed by its x, y
// and rotation; each layer of its look as a picture with where it lands, the device pixels it
// may touch and its signature; and what changed since the last list. Pictures that stay the
// same from frame to frame (a gear, a tile, a button) are drawn once per scale, a look that
// changes once for each look it has, by the platform's PictureSource.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "art/art.h"
#include "core/runtime/stage.h"
#include "platform/common/compositor.h"
#include "platform/common/picture_budget.h"

namespace gt {

// The steps of cairo's own transform, each composed as cairo composes it, so that a list made
// here places every picture on exactly the pixels cairo's own walk of the stage would.
namespace placement {
Affine translated(const Affine& m, double x, double y);
Affine rotated(const Affine& m, double radians);
Affine scaled(const Affine& m, double s);
}  // namespace placement

// Draws the pictures a list names, on the platform: into images with cairo, into offscreen
// canvases in the browser.
class PictureSource {
  public:
    virtual ~PictureSource() = default;

    struct Drawn {
        PictureId id = 0;  // 0: it could not be drawn
        PixelBox opaque;   // in the picture's own pixels, every one fully opaque; may be none
        // For a round layer that turns: every pixel whose centre lies farther than this from
        // the middle of the layer's extent is clear, in the picture's pixels; 0 when not known.
        double reach = 0;
        // For a layer that does not turn: every pixel whose centre lies closer than this to the
        // clip's origin is fully opaque; 0 when none is known.
        double opaqueRadius = 0;
    };
    // The layer drawn at `scale` device pixels per stage unit into a new picture of `area`'s
    // size, whose pixel (0, 0) is the clip's origin scaled, moved by (area.x, area.y).
    virtual Drawn draw(const art::Layer& layer, const art::ClipView& clip, double scale,
                       const PixelBox& area) = 0;
    // A picture no list will name again.
    virtual void drop(PictureId id) = 0;
};

class FrameLister {
  public:
    explicit FrameLister(PictureSource& source) : source_(source) {}
    ~FrameLister();
    FrameLister(const FrameLister&) = delete;
    FrameLister& operator=(const FrameLister&) = delete;

    // Lists the frame of the stage that `m` places on the device, on whose pixels `target`
    // is the stage's own. With `drawsLayers` the compositor draws a large layer that changes
    // every frame itself (FramePaint without a picture); else every layer comes as a picture.
    // With `anew` the list's pixels are to be drawn whole, as for a compositor that holds
    // nothing of the last one.
    const FrameList& list(const Stage& stage, const Affine& m, const Rect& target, bool drawsLayers,
                          bool anew);
    const FrameList& frame() const { return frame_; }

    // Pictures held for the current scale; a list at another scale drops them first.
    std::size_t pictures() const { return cache_.size() + changing_.size(); }
    // Every picture held, for a compositor that is to know them.
    std::vector<PictureId> held() const;
    // Drops every picture: the next list draws what it needs afresh.
    void dropAll();

    // The bytes (four a pixel) the pictures kept for good may take together; past it the least
    // recently used are dropped after each list. Unbounded unless set.
    void setPictureBudget(std::size_t bytes) { kept_.setLimit(bytes); }
    // The bytes of every picture held, kept for good or only while shown.
    std::size_t pictureBytes() const;
    // Drops every kept picture that none of the last `lists` lists named (when a level ends, its
    // pictures go with it).
    void dropUnseen(int lists = 1);

  private:
    struct Image {
        PictureId id = 0;
        int left = 0, top = 0;  // the picture's corner, in pixels from the clip's origin
        PixelBox opaque;
        double reach = 0, opaqueRadius = 0;
    };
    // A circle of device pixels; a radius of 0 is none.
    struct Round {
        double x = 0, y = 0, radius = 0;
        bool operator==(const Round&) const = default;
    };
    // Where an upright picture is opaque on the device: what lies under it does not show.
    struct Cover {
        std::size_t index;  // the paint's, in the list
        PixelBox box;
        Round disc;  // the pixels whose centres lie inside
    };
    // One picture of the frame as it is listed, before its image is known.
    struct Paint {
        Affine matrix;  // user to device; for an image, its pixels to device
        const Image* image = nullptr;
        art::Layer layer;
        art::ClipView view;           // what the picture shows; its strings live in the stage
        bool upright = false;         // an image on whole pixels, unscaled: nearest is exact
        std::uint64_t signature = 0;  // equal signatures paint equal pixels
        PixelBox box;                 // the device pixels it may touch
        bool hides = false;           // it paints the whole stage opaque: nothing behind shows
        bool clipped = false;         // painted through its box only
        bool wantsImage = false;      // composited from an image, once it is known which
        bool cacheable = true;        // the image is kept for good, else while it is shown
        std::uint64_t lookKey = 0;
        std::uint64_t content = 0;  // for one that is not cacheable: all that it shows
        Round disc;                 // a turned disc: the pixels of its box it may touch
    };
    struct Shown {
        std::uint64_t signature;
        PixelBox box;
        Round disc;
    };
    struct Key {
        art::Picture picture;
        int variant;
        std::uint64_t key;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Changing {
        Image image;
        bool used = false;  // in the frame being listed
        std::size_t bytes = 0;
    };

    // Resolves every clip's look once for the stage; an unknown clip throws std::logic_error.
    void useLooksOf(const Stage& stage);
    void listClip(const Stage& stage, ClipId id, const Affine& parent);
    bool offTarget(const Affine& m, const Rect& extent) const;
    // Whether the area, placed by `m`, covers the stage's whole area on the target.
    bool hidesTarget(const Affine& m, const Rect& area) const;
    // Where the image of a layer of this extent lies, in pixels from the clip's origin.
    Rect imageArea(const Rect& extent) const;
    const Image& imageFor(const art::Layer& layer, std::uint64_t lookKey,
                          const art::ClipView& clip);
    Image drawImage(const art::Layer& layer, const art::ClipView& clip);
    std::size_t bytesOf(const art::Layer& layer) const;
    // Drops a kept picture and forgets it.
    void dropKept(PictureId id);
    void setBox(Paint& p, const Rect& extent) const;
    void listVeils(bool anew);
    // Where a turned disc paints, and where upright pictures are opaque, once images are known.
    void findRounds();
    // What changed since the last list, into frame_; the last list is then this one.
    void findChanges();
    // The pixels a paint (the `index`th of a list whose opaque parts are `covers`) may touch
    // that show, appended to `out`.
    void addShowing(std::vector<PixelBox>& out, const PixelBox& box, const Round& disc,
                    const std::vector<Cover>& covers, std::size_t index) const;

    PictureSource& source_;
    std::optional<art::LookTable> looks_;
    const Stage* looksFor_ = nullptr;
    std::unordered_map<Key, Image, KeyHash> cache_;
    std::unordered_map<std::uint64_t, Changing> changing_;  // by all that the picture shows
    PictureBudget kept_;                                    // what cache_ holds
    double scale_ = 0;
    Rect target_;               // the device pixels the stage covers whole, on the target
    Rect stageArea_;            // and exactly
    bool axisAligned_ = false;  // the device has no turn or mirror of the stage
    bool drawsLayers_ = true;
    std::vector<Paint> paints_;
    std::vector<Shown> shown_;                 // what the last list showed, back to front
    std::vector<Cover> covers_, shownCovers_;  // this list's and the last one's
    std::uint64_t veilSignature_ = 0;
    // What the last list was made from.
    const Stage* listed_ = nullptr;
    std::uint64_t revision_ = 0;
    Affine placed_;
    FrameList frame_;
};

}  // namespace gt
