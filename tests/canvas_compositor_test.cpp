// The canvas's compositor as the browser has it: the shared lister with a source that draws
// nothing but keeps count, and a canvas that records what it is asked. What the web build's
// binding will be given to draw.
#include "platform/common/canvas_compositor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "game/drive/gestures.h"
#include "game/game_root.h"
#include "platform/common/frame_lister.h"

namespace gt {
namespace {

// One drawImage call together with the state in force when it was made. The transform, smoothing
// and clip are copied in, so later calls on the canvas do not alter what a test reads back.
struct DrawnImage {
    PictureId id;
    Affine transform;
    int x, y;
    bool smooth;
    std::vector<PixelBox> clip;
};

// Pictures as the page's offscreen canvases would be: made, held, dropped.
class CountingSource final : public PictureSource {
  public:
    // Keeps the scale asked for and hands out a fresh id, with nothing measured about the picture.
    // Ids count up and are never given twice, so a test can tell a redrawn picture from the one it
    // replaced.
    Drawn draw(const art::Layer&, const art::ClipView&, double s, const PixelBox& area) override {
        EXPECT_GT(area.width, 0);
        EXPECT_GT(area.height, 0);
        scales.insert(s);
        held.insert(next);
        return {next++, {}};
    }
    // The erase gives 1 only for an id now held, so dropping a picture twice, or one never made,
    // fails here.
    void drop(PictureId id) override { EXPECT_EQ(held.erase(id), 1u) << "picture " << id; }

    std::set<PictureId> held;
    std::set<double> scales;
    // Starts at 1 because a paint whose picture is 0 is one drawn as a layer, as
    // Modelled::drawLayer reads it.
    PictureId next = 1;
};

// What a canvas is asked to do, recorded.
template <class Base>
class Recording : public Base {
  public:
    explicit Recording(const CountingSource& s) : source(s) {}
    void save() override { ++depth; }
    // Ends the clip that clipTo set inside the matching save. The transform and smoothing are left
    // as they were.
    void restore() override {
        --depth;
        clip.clear();
    }
    void clipTo(const std::vector<PixelBox>& boxes) override { clip = boxes; }
    // Counts boxes, not calls or pixels: clearing the whole stage as one box adds 1, and three
    // changed boxes add 3.
    void clear(const std::vector<PixelBox>& boxes) override { cleared += boxes.size(); }
    void setTransform(const Affine& p) override { transform = p; }
    void setSmoothing(bool on) override { smooth = on; }
    void drawImage(PictureId id, int x, int y) override {
        // Exactly one save must be open. Zero would mean drawing outside the clip, and two a
        // restore left out earlier.
        EXPECT_EQ(depth, 1) << "drawn inside the clip";
        EXPECT_TRUE(source.held.count(id)) << "picture " << id << " drawn but not held";
        drawn.push_back({id, transform, x, y, smooth, clip});
    }
    void drawLayer(const art::Layer&, const art::ClipView&, const Affine&) override {
        EXPECT_EQ(depth, 1) << "drawn inside the clip";
        ++layers;
    }
    // Wipes the record but not the drawing state. Since depth carries over, a save left open in
    // one frame makes the next frame's draws fail.
    void forget() {
        drawn.clear();
        cleared = 0;
        presented = 0;
        spans.clear();
    }

    const CountingSource& source;
    std::vector<DrawnImage> drawn;
    std::size_t cleared = 0, layers = 0;
    int presented = 0;
    std::vector<PixelBox> spans;
    int depth = 0;
    std::vector<PixelBox> clip;
    Affine transform;
    bool smooth = false;
};

class RecordingStill final : public Recording<StillCanvas> {
  public:
    using Recording::Recording;
    void present() override { ++presented; }
};

class RecordingOver final : public Recording<OverCanvas> {
  public:
    using Recording::Recording;
    void span(const PixelBox& box) override { spans.push_back(box); }
};

class CanvasLevel : public ::testing::Test {
  protected:
    // The stage is played into level 3 and run on, but nothing is listed yet, so each test's first
    // list has no earlier frame to compare with.
    void SetUp() override {
        g.startUp();
        g.playClicked();
        g.callLevel(3);
        g.stage.advanceFrames(20);
    }
    // Lists and composites the stage as it stands, without moving its clock: a test that wants a
    // later frame calls advanceFrames first. The recordings are emptied beforehand, so they hold
    // this frame alone. The default size is the stage at 0.5625, as 640 x 0.5625 = 360 and 1136 x
    // 0.5625 = 639.
    const FrameList& frame(double scale = 0.5625, int width = 360, int height = 639) {
        canvas.forget();
        over.forget();
        const Affine m{scale, 0, 0, scale, 0, 0};
        const FrameList& list = lister.list(g.stage, m, {0, 0, double(width), double(height)},
                                            compositor.drawsLayers(), false);
        compositor.composite(list);
        return list;
    }
    // Order matters from here down: the canvases and the lister keep references to the source.
    // Members are destroyed in reverse, so the lister drops its pictures while the source is still
    // there to count them.
    GameRoot g;
    CountingSource source;
    RecordingStill canvas{source};
    RecordingOver over{source};
    CanvasCompositor compositor{canvas, over};
    FrameLister lister{source};
};

TEST_F(CanvasLevel, TheFirstFrameDrawsEveryPictureUnderItsTransform) {
    frame();
    ASSERT_GT(canvas.drawn.size(), 20u);
    EXPECT_EQ(canvas.cleared, 1u) << "the stage cleared once";
    ASSERT_EQ(canvas.drawn.front().clip.size(), 1u);
    EXPECT_EQ(canvas.drawn.front().clip.front(), (PixelBox{0, 0, 360, 639}));
    int turned = 0;
    for (const DrawnImage& d : canvas.drawn) {
        // The length of the transformed x axis. A pure turn gives 1, as its cosine and sine
        // squared add up to 1; a picture still being scaled by the stage would give 0.5625.
        const double scale = std::hypot(d.transform.xx, d.transform.yx);
        EXPECT_NEAR(scale, 1, 1e-9) << "pictures are drawn at the scale they were made for";
        if (d.transform.yx != 0) {
            ++turned;
            EXPECT_TRUE(d.smooth) << "a turned picture is filtered";
        } else if (!d.smooth) {
            // Without filtering, an upright picture must start on a whole pixel: x0 may be 12 but
            // not 12.5.
            EXPECT_EQ(d.transform.x0, std::round(d.transform.x0))
                << "an upright one on whole pixels";
        }
    }
    EXPECT_GE(turned, 3) << "the drive gear and the train turn";
    // A set of one value shows that every picture was made at the stage's own scale. The exact
    // comparison holds because the number is passed through and not recalculated.
    EXPECT_EQ(source.scales, (std::set<double>{0.5625}));
}

TEST_F(CanvasLevel, ALaterFrameDrawsOnlyWhatChangedAndAStillOneNothing) {
    frame();
    const std::size_t all = canvas.drawn.size();
    g.stage.advanceFrames(1);
    frame();
    ASSERT_FALSE(canvas.drawn.empty()) << "the gears left the still canvas";
    EXPECT_LT(canvas.drawn.size(), all);
    ASSERT_FALSE(over.drawn.empty()) << "and went on the one over it";
    const std::vector<PixelBox> clip = canvas.drawn.front().clip;
    // The two counts agree because cleared counts boxes: each box of the clip is cleared once
    // before anything is drawn in it.
    EXPECT_EQ(canvas.cleared, clip.size()) << "what is drawn again is cleared first";
    EXPECT_NE(clip, (std::vector<PixelBox>{{0, 0, 360, 639}}));

    // Two frames follow. The first may still carry the change from moving to standing; frame()
    // then forgets it, so the checks below see the second alone.
    g.board.jammed = true;  // the train stands still
    g.stage.advanceFrames(1);
    frame();
    g.stage.advanceFrames(1);
    frame();
    EXPECT_TRUE(canvas.drawn.empty());
    EXPECT_EQ(canvas.cleared, 0u);
    EXPECT_TRUE(over.drawn.empty());
    EXPECT_EQ(over.cleared, 0u);
    EXPECT_EQ(canvas.presented, 0) << "an unchanged still canvas is not handed over again";

    // Only the compositor is told. The lister still finds nothing changed, so the full redraw has
    // to come from the compositor itself.
    compositor.invalidate();
    frame();
    EXPECT_EQ(canvas.cleared, 1u) << "after the canvas lost its pixels, all of it again";
    EXPECT_EQ(canvas.presented, 1);
}

TEST_F(CanvasLevel, ANewScaleDropsTheOldPicturesAndDrawsNewOnes) {
    frame();
    // A copy, since the next frame changes the held set. Comparing by id is sound because the
    // source does not reuse ids.
    const std::set<PictureId> before = source.held;
    frame(1.125, 720, 1278);
    for (PictureId id : before) EXPECT_EQ(source.held.count(id), 0u);
    EXPECT_FALSE(source.held.empty());
    EXPECT_EQ(canvas.cleared, 1u) << "a new scale is drawn whole";
}

TEST_F(CanvasLevel, TheListerDropsEveryPictureItHeldWhenItGoes) {
    {
        // The fixture's own lister has listed nothing in this test, so every picture held here
        // belongs to this one and the set must be empty once it is gone.
        FrameLister other(source);
        other.list(g.stage, {0.5, 0, 0, 0.5, 0, 0}, {0, 0, 320, 568}, true, false);
        EXPECT_GT(source.held.size(), 20u);
    }
    EXPECT_TRUE(source.held.empty()) << "nothing the page's canvases hold is left behind";
}

// A canvas as the pixels it holds: each pixel keeps the signatures of the paints drawn over it
// since it was last cleared, back to front, so that the two canvases laid one over the other can
// be read against the list.
template <class Base>
class Modelled : public Base {
  public:
    // Takes a reference to the pointer, not the pointer's value: the fixture points it at a new
    // list and both canvases follow. It may be null now, but must be set before anything is drawn.
    Modelled(const FrameList*& frame, PixelBox area) : area_(area), frame_(frame) { resize(); }

    void save() override {}
    // With no clip boxes left, clearing and painting touch no pixel at all, so both have to come
    // between clipTo and restore.
    void restore() override { clip_.clear(); }
    void clipTo(const std::vector<PixelBox>& boxes) override { clip_ = boxes; }
    void clear(const std::vector<PixelBox>& boxes) override {
        for (const PixelBox& b : boxes) {
            each(b, [](std::vector<std::uint64_t>& px) { px.clear(); });
        }
    }
    void setTransform(const Affine& p) override { transform_ = p; }
    void setSmoothing(bool) override {}
    // Finds which listed paint this call stands for by picture, transform and corner, all compared
    // exactly. A compositor that shifted or rounded any of them would match nothing and fail.
    void drawImage(PictureId id, int x, int y) override {
        for (const FramePaint& p : frame_->paints) {
            if (p.picture == id && p.place == transform_ && p.left == x && p.top == y) {
                return paint(p);
            }
        }
        ADD_FAILURE() << "picture " << id << " drawn where the list has none";
    }
    void drawLayer(const art::Layer&, const art::ClipView&, const Affine& place) override {
        for (const FramePaint& p : frame_->paints) {
            if (p.picture == 0 && p.place == place) return paint(p);
        }
        ADD_FAILURE() << "a layer drawn that the list does not have";
    }

    // The paints over the page's pixel, back to front; none outside the canvas.
    const std::vector<std::uint64_t>* at(int x, int y) const {
        if (!area_.contains({x, y, 1, 1})) return nullptr;
        // Page coordinates become an index within the canvas's own area. With an area at (40, 20)
        // that is 30 wide, page pixel (42, 21) is at (21 - 20) x 30 + 2 = 32.
        return &pixels_[static_cast<std::size_t>((y - area_.y) * area_.width + (x - area_.x))];
    }

  protected:
    // Assigning afresh also empties every pixel, so whatever should show after a resize has to be
    // drawn again.
    void resize() {
        pixels_.assign(static_cast<std::size_t>(area_.empty() ? 0 : area_.width * area_.height),
                       {});
    }
    PixelBox area_;

  private:
    template <class F>
    void each(const PixelBox& b, F f) {
        // The right and bottom edges are exclusive. A pixel is touched only if it lies in some
        // clip box and in the area; the second test also keeps the index in range for boxes that
        // reach past the canvas.
        for (int y = b.y; y < b.bottom(); ++y) {
            for (int x = b.x; x < b.right(); ++x) {
                const PixelBox px{x, y, 1, 1};
                const bool inClip = std::any_of(clip_.begin(), clip_.end(),
                                                [&](const PixelBox& c) { return c.contains(px); });
                if (inClip && area_.contains(px)) {
                    f(pixels_[static_cast<std::size_t>((y - area_.y) * area_.width +
                                                       (x - area_.x))]);
                }
            }
        }
    }
    void paint(const FramePaint& p) {
        // Appending keeps the signatures in drawing order, which the comparison in check relies
        // on.
        each(p.box, [&](std::vector<std::uint64_t>& px) { px.push_back(p.signature); });
    }

    const FrameList*& frame_;
    std::vector<PixelBox> clip_;
    Affine transform_;
    std::vector<std::vector<std::uint64_t>> pixels_;
};

class ModelledStill final : public Modelled<StillCanvas> {
  public:
    using Modelled::Modelled;
    // This count runs on over the whole test, so tests compare it before and after a frame.
    void present() override { ++presented; }
    int presented = 0;
};

class ModelledOver final : public Modelled<OverCanvas> {
  public:
    using Modelled::Modelled;
    // Moves the canvas to a new place on the page and empties it, even if the box is the same as
    // before.
    void span(const PixelBox& box) override {
        area_ = box;
        resize();
    }
};

// Shares the stage and the picture source with CanvasLevel but has its own lister, compositor and
// canvases. The over declared here hides the recording one of the base.
class CanvasPixels : public CanvasLevel {
  protected:
    static constexpr int kWidth = 160, kHeight = 284;

    // Lists and composites the next frame, then reads every pixel of the two canvases together
    // against the paints the list puts over it.
    void check(const char* when) {
        // The list is copied into boxed so that its changed region can be replaced without
        // touching the lister's own.
        g.stage.advanceFrames(1);
        boxed = pixelLister.list(g.stage, {0.25, 0, 0, 0.25, 0, 0},
                                 {0, 0, double(kWidth), double(kHeight)}, true, false);
        // The model knows paints by their boxes, not by the pixels they cover: what changed is
        // said to it as whole boxes too. The lister's finer region (a disc's circle, nothing
        // under an opaque cover) is checked against real pixels in the changed-region test.
        if (!boxed.whole) boxed.changed = changedBoxes(boxed);
        // Set only after changedBoxes has compared the new paints with the old ones; any earlier
        // and nothing would ever count as changed.
        last = boxed.paints;
        shown = &boxed;
        layered.composite(*shown);
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                std::vector<std::uint64_t> want;
                for (const FramePaint& p : shown->paints) {
                    if (p.box.contains({x, y, 1, 1})) want.push_back(p.signature);
                }
                std::vector<std::uint64_t> got = *still.at(x, y);
                // The canvas over lies on top, so its paints come after the still ones. If the
                // list has A, B, C at a pixel and only B were moved over, this would read A, C, B
                // and fail: order is checked as well as presence.
                if (const auto* o = over.at(x, y)) got.insert(got.end(), o->begin(), o->end());
                // Every differing pixel is counted, but only the first is described, so one bad
                // frame does not print thousands of messages.
                if (got != want && ++wrong == 1) {
                    ADD_FAILURE() << when << ", frame " << frames << ": pixel (" << x << ", " << y
                                  << ") shows " << got.size() << " paints, the list "
                                  << want.size();
                }
            }
        }
        ++frames;
        EXPECT_EQ(wrong, 0) << when;
    }

    // Paints matched by signature between the last list and this one: the boxes of those left
    // over on either side.
    std::vector<PixelBox> changedBoxes(const FrameList& now) const {
        // Each old paint can be matched once. If the last list had a signature twice and this one
        // has it once, one old paint is left over and its box is listed.
        std::vector<bool> matched(last.size(), false);
        std::vector<PixelBox> out;
        for (const FramePaint& p : now.paints) {
            bool found = false;
            for (std::size_t k = 0; k < last.size() && !found; ++k) {
                if (!matched[k] && last[k].signature == p.signature) matched[k] = found = true;
            }
            if (!found) out.push_back(p.box);
        }
        for (std::size_t k = 0; k < last.size(); ++k) {
            // A paint that is gone, or whose signature changed, has to be cleared from where it
            // was, so the old box is needed as well as any new one.
            if (!matched[k]) out.push_back(last[k].box);
        }
        return out;
    }

    FrameList boxed;
    std::vector<FramePaint> last;
    // Declared before the canvases that bind to it, and null until the first check.
    const FrameList* shown = nullptr;
    ModelledStill still{shown, {0, 0, kWidth, kHeight}};
    ModelledOver over{shown, {}};
    CanvasCompositor layered{still, over};
    FrameLister pixelLister{source};
    int frames = 0;
};

TEST_F(CanvasPixels, TheTwoCanvasesTogetherShowTheListThroughPlayAndScreens) {
    for (int k = 0; k < 25; ++k) check("the gears turning");
    // A tile carried across the board, over the gears and whatever else lies there.
    Gestures player(g);
    // Zero means not found, as cells are counted from 1. The loop keeps the first filled cell and
    // the last empty one other than 3: with pieces in 2 and 5 only, the tile goes from 2 to 9.
    int from = 0, to = 0;
    for (int c = 1; c <= 9; ++c) {
        if (g.board.contentCell[c] != kNoPiece && from == 0) from = c;
        if (g.board.contentCell[c] == kNoPiece && c != 3) to = c;
    }
    ASSERT_NE(from, 0);
    ASSERT_NE(to, 0);
    const Point a = player.centre(g.clips.piece[g.board.contentCell[from]]);
    const Point b = player.centre(g.clips.cell[to]);
    player.pressAt(a);
    for (int k = 1; k <= 12; ++k) {
        // Twelve equal steps with a frame checked after each. Dividing by 12.0 matters:
        // whole-number division would give 0 until the last step.
        player.pointerTo(Gestures::along(a, b, k / 12.0));
        check("the tile carried");
    }
    player.releaseAt(b);
    for (int k = 0; k < 40; ++k) check("after the drop");
    g.board.jammed = true;
    for (int k = 0; k < 25; ++k) check("the train standing");
    compositor.invalidate();
    // This is the compositor that check draws with. It must clear before it redraws, or each pixel
    // would hold its signatures twice.
    layered.invalidate();
    check("after the canvases lost their pixels");
    g.menuClicked();
    for (int k = 0; k < 50; ++k) check("the menu coming in");
}

TEST_F(CanvasPixels, TurningGearsHandOverTheirOwnBoxesOnly) {
    for (int k = 0; k < 5; ++k) check("settling");
    for (int k = 0; k < 20; ++k) {
        const int presented = still.presented;
        check("the gears turning");
        EXPECT_EQ(still.presented, presented) << "the still canvas is handed over again";
    }
    const PixelBox span = layered.span();
    ASSERT_FALSE(span.empty());
    // At most 0.6 of the 160 x 284 canvas, so under 27264 of its 45440 pixels.
    EXPECT_LT(double(span.width) * span.height, 0.6 * kWidth * kHeight)
        << "the canvas over covers " << span.width << "x" << span.height;

    // While nothing moves, the canvas over goes down to nothing.
    g.board.jammed = true;
    // A few frames beyond the settling count, since the span is not expected to empty the moment
    // the gears stop.
    for (int k = 0; k < CanvasCompositor::kSettleFrames + 5; ++k) check("the train standing");
    EXPECT_TRUE(layered.span().empty());
}

TEST_F(CanvasPixels, UnderAnOverlayEverythingIsOnTheStillCanvas) {
    for (int k = 0; k < 5; ++k) check("the gears turning");
    // Makes sure the canvas over was in use before, or finding it empty afterwards would prove
    // nothing.
    ASSERT_FALSE(layered.span().empty());
    layered.flatten(true);
    for (int k = 0; k < 5; ++k) {
        const int presented = still.presented;
        check("under the overlay");
        // The gears still turn, now on the still canvas, so it is handed over exactly once each
        // frame.
        EXPECT_EQ(still.presented, presented + 1);
        EXPECT_TRUE(layered.span().empty());
    }
}

}  // namespace
}  // namespace gt
