// The canvas's compositor, on a canvas that records what it is asked: what the web build's
// binding will be given to draw.
#include "platform/common/canvas_compositor.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/game_root.h"
#include "platform/cairo/stage_renderer.h"

namespace gt {
namespace {

struct DrawnImage {
    PictureId id;
    Placement transform;
    int x, y;
    bool smooth;
    std::vector<PixelBox> clip;
};

class RecordingCanvas final : public Canvas2D {
  public:
    void createPicture(PictureId id, const PictureImage& image) override {
        EXPECT_TRUE(held.insert(id).second) << "picture " << id << " made twice";
        EXPECT_GT(image.width, 0);
        EXPECT_NE(image.pixels, nullptr);
    }
    void deletePicture(PictureId id) override { EXPECT_EQ(held.erase(id), 1u); }
    void save() override { ++depth; }
    void restore() override {
        --depth;
        clip.clear();
    }
    void clipTo(const std::vector<PixelBox>& boxes) override { clip = boxes; }
    void clear(const std::vector<PixelBox>& boxes) override { cleared += boxes.size(); }
    void setTransform(const Placement& p) override { transform = p; }
    void setSmoothing(bool on) override { smooth = on; }
    void drawImage(PictureId id, int x, int y) override {
        EXPECT_EQ(depth, 1) << "drawn inside the clip";
        EXPECT_TRUE(held.count(id)) << "picture " << id << " drawn before it was made";
        drawn.push_back({id, transform, x, y, smooth, clip});
    }

    std::set<PictureId> held;
    std::vector<DrawnImage> drawn;
    std::size_t cleared = 0;
    int depth = 0;
    std::vector<PixelBox> clip;
    Placement transform;
    bool smooth = false;
};

class CanvasLevel : public ::testing::Test {
  protected:
    void SetUp() override {
        g.startUp();
        g.playClicked();
        g.callLevel(3);
        g.stage.advanceFrames(20);
        cairo_matrix_init(&m, 0.5625, 0, 0, 0.5625, 0, 0);
    }
    void frame() {
        canvas.drawn.clear();
        canvas.cleared = 0;
        lister.compose(compositor, g.stage, m, 360, 640);
    }
    GameRoot g;
    RecordingCanvas canvas;
    CanvasCompositor compositor{canvas};
    StageRenderer lister;
    cairo_matrix_t m;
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

TEST_F(CanvasLevel, ANewScaleDeletesTheOldPicturesAndMakesNewOnes) {
    frame();
    const std::set<PictureId> before = canvas.held;
    cairo_matrix_init(&m, 1.125, 0, 0, 1.125, 0, 0);
    lister.compose(compositor, g.stage, m, 720, 1280);
    for (PictureId id : before) EXPECT_EQ(canvas.held.count(id), 0u);
    EXPECT_FALSE(canvas.held.empty());
}

}  // namespace
}  // namespace gt
