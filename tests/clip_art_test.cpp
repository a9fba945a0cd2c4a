// Single pictures, each drawn alone, and what each must tell the player.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "art/art.h"
#include "art/pictures.h"
#include "content/layout/board_geometry.h"
#include "content/layout/screen_layout.h"
#include "platform/cairo/cairo_painter.h"
#include "platform/cairo/stage_renderer.h"

namespace gt {
namespace {

constexpr int kScale = 2;  // pixels per stage unit

// One clip's look drawn alone on nothing, `kScale` pixels a unit, over `area` around its
// origin: the premultiplied pixels, row by row.
struct Drawing {
    Rect area;
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    // The pixels whose stage y lies in [top, bottom).
    std::vector<std::uint32_t> rows(double top, double bottom) const {
        std::vector<std::uint32_t> out;
        for (int y = 0; y < height; ++y) {
            const double sy = area.top + (y + 0.5) / kScale;
            if (sy < top || sy >= bottom) continue;
            for (int x = 0; x < width; ++x) out.push_back(at(x, y));
        }
        return out;
    }
};

Drawing draw(const art::ClipView& v, const Rect& area) {
    requireGameFont();  // and the font caches are let go at exit
    Drawing d;
    d.area = area;
    d.width = static_cast<int>(area.width * kScale);
    d.height = static_cast<int>(area.height * kScale);
    const Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, d.width, d.height));
    cairo_t* cr = cairo_create(s.get());
    cairo_scale(cr, kScale, kScale);
    cairo_translate(cr, -area.left, -area.top);
    CairoPainter p(cr);
    art::drawClip(p, v);
    cairo_destroy(cr);
    cairo_surface_flush(s.get());
    const unsigned char* data = cairo_image_surface_get_data(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    for (int y = 0; y < d.height; ++y) {
        for (int x = 0; x < d.width; ++x) {
            std::uint32_t v32;
            std::memcpy(&v32, data + y * stride + 4 * x, 4);
            d.pixels.push_back(v32);
        }
    }
    return d;
}

art::ClipView clip(std::string_view name, std::string_view parent, int frame, Rect box = {}) {
    art::ClipView v;
    v.name = name;
    v.parent = parent;
    v.frame = frame;
    v.frames = frame;
    v.box = box;
    return v;
}

int differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    int n = 0;
    for (std::size_t k = 0; k < std::min(a.size(), b.size()); ++k) n += a[k] != b[k];
    return n;
}

TEST(LevelButtons, ALockedButtonShowsItsNumberAndOnePastAGateTheHeartsItTakes) {
    const Rect box{-75, -75, 150, 150};
    const Rect area{-80, -80, 160, 160};
    auto locked = [&](int level) {
        const std::string name = "level" + std::to_string(level) + "_mc";
        return draw(clip(name, "levels_mc", 1, box), area);
    };
    // The number stands in the upper part of the plate, the lock or the hearts in the lower.
    auto upper = [](const Drawing& d) { return d.rows(-80, 12); };
    auto lower = [](const Drawing& d) { return d.rows(12, 80); };
    struct Case {
        int a, b;
        bool numbersDiffer, marksDiffer;
    };
    const Case cases[] = {
        {5, 6, true, false},    // two plain locks
        {12, 13, true, false},  // behind the gate's own level, still a plain lock
        {11, 12, true, true},   // the first level past the gate shows its hearts, the next a lock
        {11, 21, true, true},   // 20 hearts and 40
        {41, 51, true, true},   // 80 and 100
        {10, 20, true, false},  // the gate levels themselves are locked like any other
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("levels " + std::to_string(c.a) + " and " + std::to_string(c.b));
        const Drawing a = locked(c.a), b = locked(c.b);
        EXPECT_EQ(differing(upper(a), upper(b)) > 100, c.numbersDiffer);
        EXPECT_EQ(differing(lower(a), lower(b)) > 100, c.marksDiffer);
    }
}

TEST(LevelSelect, TheHeartsTotalIsCentredUnderTheTitleWhateverItsLength) {
    // The text's box is centred under the title, at the origin here.
    const Rect box{-150, -40, 300, 80};
    for (std::string_view total : {"0", "7", "15", "162"}) {
        SCOPED_TRACE(std::string(total));
        art::ClipView v = clip("hearts_txt", "go_mc", 1, box);
        v.text = total;
        const Drawing d = draw(v, {-160, -50, 320, 100});
        int left = d.width, right = -1;
        for (int y = 0; y < d.height; ++y) {
            for (int x = 0; x < d.width; ++x) {
                if ((d.at(x, y) >> 24) > 128) left = std::min(left, x), right = std::max(right, x);
            }
        }
        ASSERT_LE(left, right) << "nothing drawn";
        const double centre = d.area.left + (left + right + 1) / 2.0 / kScale;
        EXPECT_NEAR(centre, 0, 3);
    }
}

// The mean colour of the opaque pixels: 0xRRGGBB channels, unpremultiplied.
struct Mean {
    double r = 0, g = 0, b = 0;
    double chroma() const { return std::max({r, g, b}) - std::min({r, g, b}); }
};

Mean meanOf(const Drawing& d) {
    Mean m;
    int n = 0;
    for (std::uint32_t p : d.pixels) {
        if ((p >> 24) != 0xFF) continue;
        m.r += (p >> 16) & 0xFF, m.g += (p >> 8) & 0xFF, m.b += p & 0xFF;
        ++n;
    }
    if (n > 0) m.r /= n, m.g /= n, m.b /= n;
    return m;
}

TEST(ResetConfirmation, TheSafeAnswerIsTheBrassOneAndYesIsIron) {
    const Rect box{-90, -55, 180, 110};
    const Rect area{-100, -65, 200, 130};
    const Mean yes = meanOf(draw(clip("yes_btn", "sure_mc", 1, box), area));
    const Mean no = meanOf(draw(clip("no_btn", "sure_mc", 1, box), area));
    // Brass is the game's button that leads on; iron is grey.
    EXPECT_GT(no.chroma(), 80);
    EXPECT_LT(yes.chroma(), 30);
}

// Her face on the stage at the character's frame `run`, with the face's own clip on `face`.
Drawing faceAt(int run, int face) {
    art::ClipView v = clip("femaleEmotion_mc", "female_mc", face);
    v.parentFrame = run;
    return draw(v, {-40, -130, 80, 260});
}

TEST(Heroine, SheIsAlarmedAllThroughTheFallWhateverHerFaceClipShows) {
    // The face's clip runs on by itself after a win and comes round to its happy frames again.
    for (int run : {205, 240, 280, 300}) {
        SCOPED_TRACE("character frame " + std::to_string(run));
        const Drawing plain = faceAt(run, 1);
        for (int face : {372, 400, 420}) {
            EXPECT_EQ(differing(faceAt(run, face).pixels, plain.pixels), 0) << "face " << face;
        }
    }
    // A win makes her smile whatever the face's clip shows.
    EXPECT_EQ(differing(faceAt(100, 1).pixels, faceAt(100, 372).pixels), 0);
}

TEST(OutputGear, ALostLevelShowsArrowsAgainstItsWayAroundIt) {
    const Rect area{-80, -80, 160, 160};
    const Drawing turning = draw(clip("greenSmall_mc", "end_mc", 1), area);
    const Drawing wrong = draw(clip("greenSmall_mc", "end_mc", 2), area);
    // The gear and its hub arrow are the same; around its rim, only the lost one shows more.
    int outside = 0, outsideBefore = 0;
    for (int y = 0; y < turning.height; ++y) {
        for (int x = 0; x < turning.width; ++x) {
            const double sx = area.left + (x + 0.5) / kScale, sy = area.top + (y + 0.5) / kScale;
            const double r = std::hypot(sx, sy);
            if (r < 44 || r > 62) continue;
            outside += (wrong.at(x, y) >> 24) > 128;
            outsideBefore += (turning.at(x, y) >> 24) > 128;
        }
    }
    EXPECT_EQ(outsideBefore, 0) << "a gear that turns as it may shows nothing around it";
    EXPECT_GT(outside, 800);
}

TEST(Tutorial, EachLessonPaintsOnlyInsideTheExtentItsLookGives) {
    // The page draws a changing picture again only inside its extent: a hand or a ring left
    // outside would stay behind on the screen, frame after frame.
    const Rect stage{0, 0, geometry::kStageWidth, geometry::kStageHeight};
    for (const auto& [name, level] :
         {std::pair{"hint01_mc", 1}, {"hint02_mc", 2}, {"hint18_mc", 18}}) {
        const Rect e = art::detail::tutorialExtent(level);
        for (int frame = 2; frame <= kTutorialFrames; frame += 12) {
            const Drawing d = draw(clip(name, "", frame), stage);
            int outside = 0, inside = 0;
            for (int y = 0; y < d.height; ++y) {
                for (int x = 0; x < d.width; ++x) {
                    if ((d.at(x, y) >> 24) == 0) continue;
                    const double sx = (x + 0.5) / kScale, sy = (y + 0.5) / kScale;
                    const bool in =
                        sx >= e.left && sx < e.right() && sy >= e.top && sy < e.bottom();
                    ++(in ? inside : outside);
                }
            }
            EXPECT_EQ(outside, 0) << name << " frame " << frame;
            EXPECT_GT(inside, 1000) << name << " frame " << frame << ": the advice at least";
        }
    }
}

}  // namespace
}  // namespace gt
