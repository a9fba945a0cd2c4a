// The compositor on the processor: its own pixel paths give what cairo and pixman give, to the
// bit, and a frame composited over the last one (from the underlay of what stays still) is the
// frame composited afresh.
#include "platform/cairo/cpu_compositor.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <random>
#include <string>

#include "game/game_root.h"
#include "platform/cairo/pixel_blend.h"
#include "platform/cairo/stage_renderer.h"

namespace gt {
namespace {

// A picture with every kind of pixel: opaque, clear and translucent, premultiplied.
Surface noisyImage(int w, int h, std::uint32_t seed) {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    // The same seed gives the same picture on each call, which the tests rely on: two surfaces
    // made with seed 11 start out equal.
    std::mt19937 rng(seed);
    unsigned char* data = cairo_image_surface_get_data(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const auto next = [&](std::uint32_t n) {
                return static_cast<std::uint32_t>(rng() % n);
            };
            const std::uint32_t kind = next(4);
            // One pixel in four is clear, one in four opaque, and the rest take an alpha from 0 to
            // 255.
            const std::uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : next(256);
            // A premultiplied channel may not exceed its alpha, so the draw stops there: alpha 128
            // gives 0 to 128, and a clear pixel has no colour at all.
            const auto c = [&] { return a == 0 ? 0u : next(a + 1); };
            const std::uint32_t v = a << 24 | c() << 16 | c() << 8 | c();
            std::memcpy(data + y * stride + 4 * x, &v, 4);
        }
    }
    // The pixels were written straight into memory, so cairo has to be told before it uses the
    // surface again.
    cairo_surface_mark_dirty(s.get());
    return s;
}

// Gives the widest gap in any one channel over all pixels, so 0 means the two are equal to the
// bit. The size is read from the first surface alone: the second must be at least as large, and
// both must hold four bytes a pixel.
int largestDifference(cairo_surface_t* a, cairo_surface_t* b) {
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    int worst = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t va, vb;
            std::memcpy(
                &va,
                cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a) + 4 * x, 4);
            std::memcpy(
                &vb,
                cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b) + 4 * x, 4);
            // Channels are compared one by one, since the gap between whole words would say
            // little: 0x10FF0000 against 0x10FE0000 counts as 1, not 65536.
            for (int shift = 0; shift < 32; shift += 8) {
                worst = std::max(worst, std::abs(static_cast<int>((va >> shift) & 0xFF) -
                                                 static_cast<int>((vb >> shift) & 0xFF)));
            }
        }
    }
    return worst;
}

// Each case paints one picture twice over equal noise, once through cairo and once through the
// blend functions, and allows no channel to differ.
TEST(CpuCompositor, PaintsAPictureAsCairoDoesToTheBit) {
    struct Case {
        const char* what;
        double degrees;
        double x, y;  // where the picture's origin lands
        bool upright;
    };
    // The upright case needs whole coordinates, because its path below takes integers; most of the
    // turned ones land between pixels, so that the weights of the sampling matter too.
    const Case cases[] = {
        {"upright on whole pixels", 0, 104, 113, true},
        {"a few degrees turned", 3.5, 110.25, 109.5, false},
        {"turned by an eighth", 45, 109.7, 108.3, false},
        {"nearly a quarter turn", 89.9, 111.1, 110.9, false},
        {"past a half turn", 211.0, 110.5, 109.25, false},
        {"turned back a little", -17.25, 110, 109, false},
    };
    constexpr int kSide = 240;
    // Larger than the box however it turns, as a gear's image is larger than its disc's box:
    // cairo then composites the box whole.
    const Surface picture = noisyImage(300, 300, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Noise underneath, not a plain colour: translucent pixels then mix with a different
        // background at each place, and a wrong rounding has many chances to show.
        const Surface background = noisyImage(kSide, kSide, 11);
        // What cairo makes of it, the paint clipped to a box as a turned disc's is.
        const Surface byCairo = noisyImage(kSide, kSide, 11);
        cairo_matrix_t m;
        cairo_matrix_init_translate(&m, c.x, c.y);
        cairo_matrix_rotate(&m, c.degrees * std::numbers::pi / 180);
        // The box's corners lie at most about 141 pixels from where the origin lands, and the
        // picture reaches 150 from its middle on every side, so it covers the box at any angle.
        const PixelBox box{10, 14, 200, 190};
        {
            cairo_t* cr = cairo_create(byCairo.get());
            // The clip is set while the matrix is still the identity, so the box stays upright in
            // target pixels; set after the matrix, it would turn with the picture.
            cairo_rectangle(cr, box.x, box.y, box.width, box.height);
            cairo_clip(cr);
            cairo_set_matrix(cr, &m);
            // Half of 300 each way puts the picture's middle on the origin, the point it turns
            // about.
            cairo_set_source_surface(cr, picture.get(), -150, -150);
            cairo_pattern_set_filter(cairo_get_source(cr),
                                     c.upright ? CAIRO_FILTER_FAST : CAIRO_FILTER_BILINEAR);
            cairo_paint(cr);
            cairo_destroy(cr);
        }
        // Cairo must finish its own drawing before the pixels are written directly, and is told of
        // the writing by the mark further down.
        cairo_surface_flush(background.get());
        const blend::Target target{cairo_image_surface_get_data(background.get()),
                                   cairo_image_surface_get_stride(background.get())};
        if (c.upright) {
            // The picture's top left corner in target pixels: 104 - 150 = -46 across and 113 - 150
            // = -37 down. The casts lose nothing, as the coordinates are whole.
            blend::upright(target, box, pictureOf(picture.get()), static_cast<int>(c.x) - 150,
                           static_cast<int>(c.y) - 150);
        } else {
            const Affine place{m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
            blend::turned(target, box, pictureOf(picture.get()),
                          blend::samplingFor(place, -150, -150, box), box.x, nullptr);
        }
        cairo_surface_mark_dirty(background.get());
        EXPECT_EQ(largestDifference(byCairo.get(), background.get()), 0);
    }
}

// A button's face over its turning rim: the rim's pixels under the face's opaque middle are
// never sampled, and the frame is still what cairo paints, to the bit.
TEST(CpuCompositor, ATurnedPictureUnderAnOpaqueDiscComesOutAsCairoPaintsIt) {
    const Surface rim = noisyImage(300, 300, 5);
    const Surface face(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 160, 160));
    {
        // A new image surface starts clear, so the face is an opaque disc with a soft edge and
        // nothing around it.
        cairo_t* cr = cairo_create(face.get());
        cairo_set_source_rgba(cr, 0.8, 0.6, 0.2, 1);
        cairo_arc(cr, 80, 80, 60.3, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_flush(face.get());
    }
    PictureImage faceImage = pictureOf(face.get());
    faceImage.opaqueRadius = blend::opaqueRadius(faceImage, 80, 80);
    // The disc is drawn with a radius of 60.3. A much smaller result would leave hardly any of the
    // rim hidden, and a larger one would take in the soft edge, where the rim still shows through.
    ASSERT_GT(faceImage.opaqueRadius, 58);
    ASSERT_LT(faceImage.opaqueRadius, 61);
    for (int v = 0; v < 160; ++v) {
        for (int u = 0; u < 160; ++u) {
            // Distances are taken to pixel centres: pixel 80,80 lies about 0.71 from the middle at
            // 80,80.
            if (std::hypot(u + 0.5 - 80, v + 0.5 - 80) >= faceImage.opaqueRadius) continue;
            std::uint32_t px;
            std::memcpy(&px, faceImage.pixels + v * faceImage.stride + 4 * u, 4);
            ASSERT_EQ(px >> 24, 0xFFu)
                << "a pixel inside the disc is not opaque: " << u << "," << v;
        }
    }

    constexpr int kSide = 240;
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, 120.3, 119.6);
    cairo_matrix_rotate(&m, 33 * std::numbers::pi / 180);
    const Surface byCairo(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide));
    {
        cairo_t* cr = cairo_create(byCairo.get());
        // The restore below drops both the clip and the turn, so the face is then painted upright
        // and whole.
        cairo_save(cr);
        cairo_rectangle(cr, 10, 10, 220, 220);
        cairo_clip(cr);
        cairo_set_matrix(cr, &m);
        cairo_set_source_surface(cr, rim.get(), -150, -150);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_set_source_surface(cr, face.get(), 40, 40);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_FAST);
        cairo_paint(cr);
        cairo_destroy(cr);
    }

    CpuCompositor cpu;
    // The numbers given here are the ones the paints below name as their picture.
    cpu.addPicture(1, pictureOf(rim.get()));
    cpu.addPicture(2, faceImage);
    FrameList frame;
    frame.stage = {0, 0, kSide, kSide};
    FramePaint turned;
    turned.picture = 1;
    turned.place = {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
    turned.left = turned.top = -150;
    // The same box as the clip cairo was given, from 10 to 230 each way.
    turned.box = {10, 10, 220, 220};
    turned.signature = 1;
    FramePaint upright;
    upright.picture = 2;
    upright.place = {1, 0, 0, 1, 120, 120};
    // With its place at 120, this puts the face's corner at 40, where cairo painted it.
    upright.left = upright.top = -80;
    upright.box = {40, 40, 160, 160};
    upright.upright = true;
    upright.signature = 2;
    // Paints go from the bottom up: the rim first, then the face that hides its middle.
    frame.paints = {turned, upright};
    ASSERT_TRUE(cpu.keep(frame));
    const Surface composited(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide));
    cairo_t* cr = cairo_create(composited.get());
    cpu.copyTo(cr, false);
    cairo_destroy(cr);
    EXPECT_EQ(largestDifference(byCairo.get(), composited.get()), 0);
}

// A turned disc opaque about its middle over a still underlay, turned on from frame to frame:
// what the underlay is not copied under for it must be the disc's own opaque middle, whatever
// the turn, and only while the disc keeps its size (shrunk, its middle no longer reaches as far).
TEST(CpuCompositor, AnOpaqueTurnedMiddleOverTheUnderlayIsTheFrameAfresh) {
    constexpr int kSide = 240, kDisc = 200;
    const Surface backdrop = noisyImage(kSide, kSide, 7);
    const Surface disc = noisyImage(kDisc, kDisc, 9);
    {
        // Noise about an opaque middle, nothing beyond the rim.
        cairo_t* cr = cairo_create(disc.get());
        cairo_set_source_rgba(cr, 0.3, 0.5, 0.7, 1);
        cairo_arc(cr, kDisc / 2.0, kDisc / 2.0, 60, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_arc(cr, kDisc / 2.0, kDisc / 2.0, 98, 0, 2 * std::numbers::pi);
        // The circle and the square form one path. Under the even-odd rule a point inside both is
        // left out, so only what lies beyond the radius of 98 is cleared.
        cairo_rectangle(cr, kDisc, 0, -kDisc, kDisc);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_flush(disc.get());
    }
    PictureImage discImage = pictureOf(disc.get());
    discImage.opaqueRadius = blend::opaqueRadius(discImage, kDisc / 2.0, kDisc / 2.0);
    ASSERT_GT(discImage.opaqueRadius, 55);

    struct Case {
        const char* what;
        double scale;
    };
    for (const Case c : {Case{"at its own size", 1.0}, Case{"shrunk", 0.6}}) {
        SCOPED_TRACE(c.what);
        // Builds the frame for one angle. Between two angles only the disc's place and its
        // signature change; the backdrop's paint stays the same.
        const auto frameAt = [&](double degrees) {
            cairo_matrix_t m;
            cairo_matrix_init_translate(&m, 120.4, 119.7);
            cairo_matrix_rotate(&m, degrees * std::numbers::pi / 180);
            cairo_matrix_scale(&m, c.scale, c.scale);
            FrameList frame;
            frame.stage = {0, 0, kSide, kSide};
            FramePaint under;
            under.picture = 1;
            under.upright = true;
            under.box = frame.stage;
            under.signature = 1;
            FramePaint turned;
            turned.picture = 2;
            turned.place = {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
            turned.left = turned.top = -kDisc / 2;
            // The box is two pixels larger than the disc on each side, for the fraction in its
            // position and its soft edge. At full size half is 102, so the box runs from 18 to
            // 222; shrunk to 0.6 it is 62, from 58 to 182.
            const int half = static_cast<int>(std::ceil(kDisc / 2.0 * c.scale)) + 2;
            turned.box = {120 - half, 120 - half, 2 * half, 2 * half};
            turned.clipped = true;
            // A new signature for each angle, such as 117 for 17 degrees. The cast drops
            // fractions, so two angles within the same whole degree would share one.
            turned.signature = 100 + static_cast<std::uint64_t>(degrees);
            frame.paints = {under, turned};
            frame.whole = false;
            // The box is the same at every angle, so it covers both where the disc was and where
            // it is now.
            frame.changed = {turned.box};
            return frame;
        };
        CpuCompositor kept;
        kept.addPicture(1, pictureOf(backdrop.get()));
        kept.addPicture(2, discImage);
        FrameList first = frameAt(0);
        // The first frame has none before it to build on, so it is composited whole.
        first.whole = true;
        ASSERT_TRUE(kept.keep(first));
        for (const double degrees : {17.0, 45.0, 71.0, 130.0}) {
            SCOPED_TRACE(degrees);
            const FrameList frame = frameAt(degrees);
            ASSERT_TRUE(kept.keep(frame));
            // A frame composited whole would match the fresh one without testing the underlay, so
            // this and the next check make sure that the backdrop alone came from it.
            ASSERT_FALSE(kept.changedAll());
            ASSERT_EQ(kept.underlaid(), 1u);
            // A compositor made anew for each angle has no earlier frame to carry an error over
            // from.
            CpuCompositor fresh;
            fresh.addPicture(1, pictureOf(backdrop.get()));
            fresh.addPicture(2, discImage);
            FrameList whole = frame;
            whole.whole = true;
            ASSERT_TRUE(fresh.keep(whole));
            const Surface a(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide));
            const Surface b(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide));
            cairo_t* ca = cairo_create(a.get());
            kept.copyTo(ca, false);
            cairo_destroy(ca);
            cairo_t* cb = cairo_create(b.get());
            fresh.copyTo(cb, false);
            cairo_destroy(cb);
            EXPECT_EQ(largestDifference(a.get(), b.get()), 0);
        }
    }
}

// Level 3 with its train turning, composited frame after frame over the last one: on the
// target's own pixels, as a window's are, and in the compositor's own frame, copied to a target
// it cannot composite on (here a group).
TEST(CpuCompositor, AFrameOverTheLastFromTheStillUnderlayIsTheFrameAfresh) {
    for (const bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace ? "on the target's pixels" : "copied from its own frame");
        GameRoot g;
        g.startUp();
        g.playClicked();
        g.callLevel(3);
        g.stage.advanceFrames(20);
        constexpr int kWidth = 360, kHeight = 640;
        StageRenderer kept;
        const StagePlace view = placeStage({kWidth, kHeight});
        const Surface over(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight));
        cairo_t* cr = cairo_create(over.get());
        const auto draw = [&](bool again) {
            // Drawing goes to the group's temporary surface, and painting the popped group brings
            // it to the target.
            if (!inPlace) cairo_push_group(cr);
            if (again) {
                kept.renderOver(cr, g.stage, view);
            } else {
                kept.render(cr, g.stage, view);
            }
            if (!inPlace) {
                cairo_pop_group_to_source(cr);
                cairo_paint(cr);
            }
        };
        // Drawn in full once, as each later call builds on the frame before it.
        draw(false);
        for (int frame = 0; frame < 6; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            // One step at a time, and the target is not cleared in between: an error left by one
            // frame would still be there in the next comparison.
            g.stage.advanceFrames(1);
            draw(true);
            ASSERT_FALSE(kept.changedAll()) << "the turning gears alone are composited again";
            EXPECT_FALSE(kept.changedRects().empty());
            StageRenderer fresh;
            const Surface whole = renderImage(fresh, g.stage, kWidth, kHeight);
            EXPECT_EQ(largestDifference(over.get(), whole.get()), 0);
        }
        EXPECT_GT(kept.underlaid(), 5u) << "the backdrop and the cells stay in the underlay";
        cairo_destroy(cr);
    }
}

}  // namespace
}  // namespace gt
