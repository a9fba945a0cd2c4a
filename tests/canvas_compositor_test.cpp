// The canvas's compositor as the browser has it: the shared lister with a source that draws
// nothing but keeps count, and a canvas that records what it is asked. What the web build's
// binding will be given to draw.
#include "platform/common/canvas_compositor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/game_root.h"
#include "platform/common/frame_lister.h"

namespace gt {
namespace {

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
    Drawn draw(const art::Layer&, const art::ClipView&, double s, const PixelBox& area) override {
        EXPECT_GT(area.width, 0);
        EXPECT_GT(area.height, 0);
        scales.insert(s);
        held.insert(next);
        return {next++, {}};
    }
    void drop(PictureId id) override { EXPECT_EQ(held.erase(id), 1u) << "picture " << id; }

    std::set<PictureId> held;
    std::set<double> scales;
    PictureId next = 1;
};

class RecordingCanvas final : public Canvas2D {
  public:
    explicit RecordingCanvas(const CountingSource& s) : source(s) {}
    void save() override { ++depth; }
    void restore() override {
        --depth;
        clip.clear();
    }
    void clipTo(const std::vector<PixelBox>& boxes) override { clip = boxes; }
    void clear(const std::vector<PixelBox>& boxes) override { cleared += boxes.size(); }
    void setTransform(const Affine& p) override { transform = p; }
    void setSmoothing(bool on) override { smooth = on; }
    void drawImage(PictureId id, int x, int y) override {
        EXPECT_EQ(depth, 1) << "drawn inside the clip";
        EXPECT_TRUE(source.held.count(id)) << "picture " << id << " drawn but not held";
        drawn.push_back({id, transform, x, y, smooth, clip});
    }
    void drawLayer(const art::Layer&, const art::ClipView&, const Affine&) override {
        EXPECT_EQ(depth, 1) << "drawn inside the clip";
        ++layers;
    }

    const CountingSource& source;
    std::vector<DrawnImage> drawn;
    std::size_t cleared = 0, layers = 0;
    int depth = 0;
    std::vector<PixelBox> clip;
    Affine transform;
    bool smooth = false;
};

class CanvasLevel : public ::testing::Test {
  protected:
    void SetUp() override {
        g.startUp();
        g.playClicked();
        g.callLevel(3);
        g.stage.advanceFrames(20);
    }
    void frame(double scale = 0.5625, int width = 360, int height = 639) {
        canvas.drawn.clear();
        canvas.cleared = 0;
        const Affine m{scale, 0, 0, scale, 0, 0};
        compositor.composite(lister.list(g.stage, m, {0, 0, double(width), double(height)},
                                         compositor.drawsLayers(), false));
    }
    GameRoot g;
    CountingSource source;
    RecordingCanvas canvas{source};
    CanvasCompositor compositor{canvas};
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
        const double scale = std::hypot(d.transform.xx, d.transform.yx);
        EXPECT_NEAR(scale, 1, 1e-9) << "pictures are drawn at the scale they were made for";
        if (d.transform.yx != 0) {
            ++turned;
            EXPECT_TRUE(d.smooth) << "a turned picture is filtered";
        } else if (!d.smooth) {
            EXPECT_EQ(d.transform.x0, std::round(d.transform.x0))
                << "an upright one on whole pixels";
        }
    }
    EXPECT_GE(turned, 3) << "the drive gear and the train turn";
    EXPECT_EQ(source.scales, (std::set<double>{0.5625}));
}

TEST_F(CanvasLevel, ALaterFrameDrawsOnlyWhatChangedAndAStillOneNothing) {
    frame();
    const std::size_t all = canvas.drawn.size();
    g.stage.advanceFrames(1);
    frame();
    ASSERT_FALSE(canvas.drawn.empty()) << "the gears turned";
    EXPECT_LT(canvas.drawn.size(), all);
    const std::vector<PixelBox> clip = canvas.drawn.front().clip;
    EXPECT_EQ(canvas.cleared, clip.size()) << "what is drawn again is cleared first";
    EXPECT_NE(clip, (std::vector<PixelBox>{{0, 0, 360, 639}}));

    g.board.jammed = true;  // the train stands still
    g.stage.advanceFrames(1);
    frame();
    g.stage.advanceFrames(1);
    frame();
    EXPECT_TRUE(canvas.drawn.empty());
    EXPECT_EQ(canvas.cleared, 0u);

    compositor.invalidate();
    frame();
    EXPECT_EQ(canvas.cleared, 1u) << "after the canvas lost its pixels, all of it again";
}

TEST_F(CanvasLevel, ANewScaleDropsTheOldPicturesAndDrawsNewOnes) {
    frame();
    const std::set<PictureId> before = source.held;
    frame(1.125, 720, 1278);
    for (PictureId id : before) EXPECT_EQ(source.held.count(id), 0u);
    EXPECT_FALSE(source.held.empty());
    EXPECT_EQ(canvas.cleared, 1u) << "a new scale is drawn whole";
}

TEST_F(CanvasLevel, TheListerDropsEveryPictureItHeldWhenItGoes) {
    {
        FrameLister other(source);
        other.list(g.stage, {0.5, 0, 0, 0.5, 0, 0}, {0, 0, 320, 568}, true, false);
        EXPECT_GT(source.held.size(), 20u);
    }
    EXPECT_TRUE(source.held.empty()) << "nothing the page's canvases hold is left behind";
}

}  // namespace
}  // namespace gt
