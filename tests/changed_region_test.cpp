// The pixels a frame lists as changed, against the pixels that really change: a frame composited
// afresh is compared with the one before it, and every pixel that differs must be listed, or
// a window that composites only what is listed leaves a smear. What is listed and does not
// change costs compositing for nothing: a still screen lists nothing at all.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "content/layout/board_geometry.h"
#include "game/drive/gestures.h"
#include "game/drive/scenes.h"
#include "game/game_root.h"
#include "platform/cairo/cairo_painter.h"
#include "platform/cairo/cpu_compositor.h"
#include "platform/cairo/stage_renderer.h"
#include "platform/common/frame_lister.h"

namespace gt {
namespace {

std::uint32_t at(cairo_surface_t* s, int x, int y) {
    std::uint32_t v;
    std::memcpy(&v, cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + 4 * x,
                4);
    return v;
}

bool listed(const std::vector<cairo_rectangle_int_t>& rects, int x, int y) {
    for (const cairo_rectangle_int_t& r : rects) {
        if (x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height) return true;
    }
    return false;
}

struct Counts {
    long differ = 0;    // pixels of the fresh frame unlike the one before
    long unlisted = 0;  // of those, not listed
    long smeared = 0;   // pixels of the frame drawn over the last unlike the fresh one
    int worst = 0;      // the largest difference of a channel between the two
    long listed = 0;
};

Counts compare(cairo_surface_t* before, cairo_surface_t* after, cairo_surface_t* over,
               const std::vector<cairo_rectangle_int_t>& rects) {
    cairo_surface_flush(before);
    cairo_surface_flush(after);
    cairo_surface_flush(over);
    Counts c;
    const int w = cairo_image_surface_get_width(after), h = cairo_image_surface_get_height(after);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t now = at(after, x, y);
            if (now != at(before, x, y)) {
                ++c.differ;
                c.unlisted += !listed(rects, x, y);
            }
            const std::uint32_t was = at(over, x, y);
            if (now == was) continue;
            ++c.smeared;
            for (int shift = 0; shift < 32; shift += 8) {
                c.worst = std::max(c.worst, std::abs(static_cast<int>((now >> shift) & 0xFF) -
                                                     static_cast<int>((was >> shift) & 0xFF)));
            }
        }
    }
    for (const cairo_rectangle_int_t& r : rects) c.listed += static_cast<long>(r.width) * r.height;
    return c;
}

struct Case {
    const char* scene;
    int width, height;
    // What happens between two frames, besides the clock.
    std::function<void(GameRoot&, int frame)> between;
    bool still;  // nothing that shows moves: the frame lists no change at all
    // How far a channel drawn over the last frame may stray from the frame drawn whole: a held
    // tile is drawn larger, and pixman filters a scaled picture stepping along each row from
    // where the box being composited starts, so a part drawn again may round by a level or two.
    int strays;
};

void nothing(GameRoot&, int) {}

// A held tile carried a little further each frame, over the turning train.
void carry(GameRoot& g, int frame) {
    Gestures(g).pointerTo({300.0 + 9 * frame, 640.0 - 7 * frame});
}

TEST(ChangedRegion, EveryPixelThatChangesIsListedAndAStillScreenListsNothing) {
    const std::vector<Case> cases = {
        {"level:3", 360, 640, nothing, false, 0}, {"level:3", 720, 1280, nothing, false, 0},
        {"main", 360, 640, nothing, false, 0},    {"main", 541, 962, nothing, false, 0},
        {"drag", 360, 640, carry, false, 2},      {"drag", 400, 711, carry, false, 2},
        {"options", 360, 640, nothing, true, 0},  {"menu", 360, 640, nothing, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " at " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        Scene scene;
        std::string error;
        ASSERT_TRUE(scene.setUp(c.scene, error)) << error;
        GameRoot& g = scene.game();
        const StagePlace place = placeStage({c.width, c.height});
        // One renderer paints each frame over the last; the other composites every one whole.
        StageRenderer kept, whole;
        const Surface over(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, c.width, c.height));
        const std::unique_ptr<cairo_t, decltype(&cairo_destroy)> owned(cairo_create(over.get()),
                                                                       cairo_destroy);
        cairo_t* overCr = owned.get();
        kept.render(overCr, g.stage, place);
        Surface before = renderImage(whole, g.stage, c.width, c.height);
        long differ = 0, listedPixels = 0;
        for (int frame = 0; frame < 5; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            c.between(g, frame);
            g.stage.advanceFrames(1);
            kept.renderOver(overCr, g.stage, place);
            Surface after = renderImage(whole, g.stage, c.width, c.height);
            ASSERT_FALSE(kept.changedAll()) << "only what changed is listed";
            const Counts n = compare(before.get(), after.get(), over.get(), kept.changedRects());
            EXPECT_EQ(n.unlisted, 0) << "of " << n.differ << " pixels that changed";
            EXPECT_LE(n.worst, c.strays) << "over " << n.smeared << " pixels";
            if (c.still) {
                EXPECT_EQ(n.differ, 0);
                EXPECT_TRUE(kept.changedRects().empty()) << n.listed << " pixels listed";
            }
            differ += n.differ;
            listedPixels += n.listed;
            before = std::move(after);
        }
        if (!c.still) {
            EXPECT_GT(differ, 0) << "the scene moves";
            // Each turning disc is listed by its circle, not its square: what is listed keeps
            // near what changes.
            EXPECT_LT(static_cast<double>(listedPixels), 2.2 * static_cast<double>(differ))
                << listedPixels << " listed of " << differ;
        }
    }
}

// Pictures as the browser's page has them: drawn, but none of their pixels read back, so the
// lister knows neither how far a turned one reaches nor where one is opaque, and goes by the
// art's circles alone. Composited here on the processor, to see every pixel.
class Unmeasured final : public PictureSource {
  public:
    explicit Unmeasured(CpuCompositor& to) : compositor(to) {}
    Drawn draw(const art::Layer& layer, const art::ClipView& clip, double scale,
               const PixelBox& area) override {
        Surface image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, area.width, area.height));
        cairo_t* cr = cairo_create(image.get());
        cairo_translate(cr, -area.x, -area.y);
        cairo_scale(cr, scale, scale);
        CairoPainter painter(cr);
        art::drawLayer(painter, layer, clip);
        cairo_destroy(cr);
        cairo_surface_flush(image.get());
        const PictureId id = next++;
        compositor.addPicture(id, pictureOf(image.get()));
        held[id] = std::move(image);
        return {id, {}};
    }
    void drop(PictureId id) override {
        compositor.dropPicture(id);
        held.erase(id);
    }

    CpuCompositor& compositor;
    std::unordered_map<PictureId, Surface> held;
    PictureId next = 1;
};

Surface copyOf(const CpuCompositor& cpu, int width, int height) {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    cairo_t* cr = cairo_create(s.get());
    cpu.copyTo(cr, false);
    cairo_destroy(cr);
    return s;
}

TEST(ChangedRegion, WithoutMeasuredPicturesTheArtsCirclesListEveryPixelThatChanges) {
    requireGameFont();  // as the renderer does before anything draws text
    for (const char* name : {"level:3", "main"}) {
        for (const double scale : {1.0, 0.75}) {
            SCOPED_TRACE(std::string(name) + " at a scale of " + std::to_string(scale));
            Scene scene;
            std::string error;
            ASSERT_TRUE(scene.setUp(name, error)) << error;
            GameRoot& g = scene.game();
            const int w = static_cast<int>(geometry::kStageWidth * scale);
            const int h = static_cast<int>(geometry::kStageHeight * scale);
            const Affine place{scale, 0, 0, scale, 0, 0};
            const Rect target{0, 0, static_cast<double>(w), static_cast<double>(h)};
            // One lister lists each frame over the last; the other lists every one anew.
            CpuCompositor keptCpu, wholeCpu;
            Unmeasured keptPictures(keptCpu), wholePictures(wholeCpu);
            FrameLister kept(keptPictures), whole(wholePictures);
            ASSERT_TRUE(keptCpu.keep(kept.list(g.stage, place, target, true, true)));
            ASSERT_TRUE(wholeCpu.keep(whole.list(g.stage, place, target, true, true)));
            Surface before = copyOf(wholeCpu, w, h);
            for (int frame = 0; frame < 4; ++frame) {
                SCOPED_TRACE("frame " + std::to_string(frame));
                g.stage.advanceFrames(1);
                const FrameList& list = kept.list(g.stage, place, target, true, false);
                ASSERT_FALSE(list.whole);
                ASSERT_TRUE(keptCpu.keep(list));
                ASSERT_TRUE(wholeCpu.keep(whole.list(g.stage, place, target, true, true)));
                Surface after = copyOf(wholeCpu, w, h);
                const Surface over = copyOf(keptCpu, w, h);
                std::vector<cairo_rectangle_int_t> rects;
                for (const PixelBox& b : list.changed)
                    rects.push_back({b.x, b.y, b.width, b.height});
                const Counts n = compare(before.get(), after.get(), over.get(), rects);
                EXPECT_GT(n.differ, 0);
                EXPECT_EQ(n.unlisted, 0) << "of " << n.differ << " pixels that changed";
                EXPECT_EQ(n.smeared, 0) << "by up to " << n.worst;
                before = std::move(after);
            }
        }
    }
}

}  // namespace
}  // namespace gt
