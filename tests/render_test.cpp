// The art and the cairo renderer: what a player sees of the board, offscreen, and that the
// gears drawn on it interlock.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "art/art.h"
#include "art/gear_shape.h"
#include "content/layout/board_geometry.h"
#include "content/level_tables.h"
#include "core/levels/solver.h"
#include "game/drive/scenes.h"
#include "game/game_root.h"
#include "platform/cairo/cairo_painter.h"
#include "platform/cairo/stage_renderer.h"
#include "tests/support/player.h"

namespace gt {
namespace {

constexpr int kWidth = 360, kHeight = 640;

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
    int distance(const Rgba& o) const {
        return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b) + std::abs(a - o.a);
    }
};

Rgba pixel(cairo_surface_t* s, int x, int y) {
    const unsigned char* row =
        cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    std::uint32_t v;
    std::memcpy(&v, row + 4 * x, 4);
    return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
            static_cast<int>(v & 0xFF), static_cast<int>(v >> 24)};
}

// The pixels of a stage rectangle on a letterboxed image, row by row.
std::vector<std::uint32_t> pixelsIn(cairo_surface_t* s, const Rect& stageRect) {
    const StagePlace v =
        placeStage({cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)});
    const int x0 = static_cast<int>(v.x + stageRect.left * v.scale);
    const int y0 = static_cast<int>(v.y + stageRect.top * v.scale);
    const int x1 = static_cast<int>(v.x + stageRect.right() * v.scale);
    const int y1 = static_cast<int>(v.y + stageRect.bottom() * v.scale);
    std::vector<std::uint32_t> out;
    for (int y = std::max(0, y0); y < std::min(y1, cairo_image_surface_get_height(s)); ++y) {
        for (int x = std::max(0, x0); x < std::min(x1, cairo_image_surface_get_width(s)); ++x) {
            const Rgba p = pixel(s, x, y);
            out.push_back(static_cast<std::uint32_t>(p.r << 16 | p.g << 8 | p.b));
        }
    }
    return out;
}

int differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    int n = 0;
    for (std::size_t k = 0; k < std::min(a.size(), b.size()); ++k) n += a[k] != b[k];
    return n;
}

// The mean colour over a small square of stage units around a point.
Rgba meanAround(cairo_surface_t* s, double stageX, double stageY, double half = 6) {
    const std::vector<std::uint32_t> px =
        pixelsIn(s, {stageX - half, stageY - half, 2 * half, 2 * half});
    long r = 0, g = 0, b = 0;
    for (std::uint32_t p : px) r += (p >> 16) & 0xFF, g += (p >> 8) & 0xFF, b += p & 0xFF;
    const long n = std::max<long>(1, static_cast<long>(px.size()));
    return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n), 255};
}

StageRenderer& renderer() {
    static StageRenderer r;
    return r;
}

// Level 1 as a player has it after reading the opening story: the board, the drive turning.
class LevelOne : public ::testing::Test {
  protected:
    void SetUp() override {
        g.startUp();
        g.playClicked();
        g.callLevel(1);
        for (int f = 0; f < 400 && g.stage.shown(g.clips.story_mc); ++f) {
            for (int page = 1; page <= 6; ++page) {
                if (g.stage.shown(g.clips.storyPage[page])) player.click(g.clips.storyPage[page]);
            }
            player.frames(1);
        }
        ASSERT_FALSE(g.stage.shown(g.clips.story_mc));
        player.frames(10);  // the fade lifts
        // The tutorial's hand moves over the board every frame; it has its own test.
        g.stage.gotoAndStop(g.clips.hint01_mc, 1);
    }
    Surface shot() { return renderImage(renderer(), g.stage, kWidth, kHeight); }
    Rect boundsOf(ClipId c) const { return g.stage.bounds(c); }

    GameRoot g;
    Player player{g};
};

TEST_F(LevelOne, ShowsAPictureWithTheBoardOnIt) {
    const Surface s = shot();
    ASSERT_EQ(cairo_surface_status(s.get()), CAIRO_STATUS_SUCCESS);
    const std::vector<std::uint32_t> all = pixelsIn(s.get(), {0, 0, 640, 1136});
    std::vector<std::uint32_t> sorted = all;
    std::sort(sorted.begin(), sorted.end());
    const auto colours = std::unique(sorted.begin(), sorted.end()) - sorted.begin();
    EXPECT_GT(colours, 500) << "a blank or flat picture";
    // A tile stands where level 1 puts one and an empty slot where it leaves none.
    const Rgba tile = meanAround(s.get(), geometry::cellX(4) + 60, geometry::cellY(4) - 60);
    const Rgba slot = meanAround(s.get(), geometry::cellX(6) + 60, geometry::cellY(6) - 60);
    EXPECT_GT(tile.distance(slot), 90);
}

TEST_F(LevelOne, TheCellUnderAHeldTileLightsUp) {
    const ClipId cell = g.clips.cell[2];  // empty on level 1
    const Rect box = boundsOf(cell);
    const double cx = box.left + box.width / 2, cy = box.top + box.height / 2;
    const Surface plain = shot();
    g.stage.gotoAndStop(cell, 2);
    const Surface lit = shot();
    const Rgba a = meanAround(plain.get(), cx, cy), b = meanAround(lit.get(), cx, cy);
    EXPECT_GT(b.r + b.g + b.b, a.r + a.g + a.b + 120) << "the centre of a lit cell is brighter";
    // The edge brightens too, so the light reads without colour.
    const Rgba ea = meanAround(plain.get(), cx + 45, box.top + 3, 2);
    const Rgba eb = meanAround(lit.get(), cx + 45, box.top + 3, 2);
    EXPECT_GT(eb.r + eb.g + eb.b, ea.r + ea.g + ea.b + 200);
}

TEST_F(LevelOne, DrivenGearsTurnOnScreenAndAJammedTrainStandsStill) {
    // Cell 7's tile meshes with the drive gear below it.
    const PieceId p = g.board.contentCell[7];
    ASSERT_NE(p, kNoPiece);
    ASSERT_NE(g.board.pieces[p].rotate, 0);
    const Rect gear = boundsOf(g.clips.firstGear[p]);
    const Rect drive = boundsOf(g.clips.redLarge_mc);

    const Surface a = shot();
    player.frames(2);
    const Surface b = shot();
    EXPECT_GT(differing(pixelsIn(a.get(), gear), pixelsIn(b.get(), gear)), 40);
    EXPECT_GT(differing(pixelsIn(a.get(), drive), pixelsIn(b.get(), drive)), 100);

    g.board.jammed = true;
    player.frames(1);
    const Surface c = shot();
    player.frames(2);
    const Surface d = shot();
    EXPECT_EQ(differing(pixelsIn(c.get(), gear), pixelsIn(d.get(), gear)), 0);
    EXPECT_EQ(differing(pixelsIn(c.get(), drive), pixelsIn(d.get(), drive)), 0);
}

// The renderer paints only what changed over its last frame; whatever happens on the stage, the
// picture must be the one a fresh renderer draws from nothing.
TEST_F(LevelOne, EachFramePaintedOverTheLastIsTheFrameDrawnAfresh) {
    StageRenderer kept;
    // A turned image is sampled from where its run of pixels starts, so painting part of it
    // again may round a channel by one; anything left behind is far off.
    const auto same = [&](const char* step) {
        const Surface over = renderImage(kept, g.stage, kWidth, kHeight);
        StageRenderer fresh;
        const Surface whole = renderImage(fresh, g.stage, kWidth, kHeight);
        int off = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                off += pixel(over.get(), x, y).distance(pixel(whole.get(), x, y)) > 6;
            }
        }
        EXPECT_EQ(off, 0) << step;
    };
    same("a level just shown");
    player.frames(3);
    same("gears turned");
    const PieceId p = g.board.contentCell[7];
    player.press(g.clips.piece[p]);
    same("a tile picked up and brought to the front");
    player.moveTo(player.centre(g.clips.cell[2]), 4);
    player.frames(1);
    same("the tile held over a lit cell");
    player.release();
    player.frames(4);
    same("the tile gliding into place");
    player.frames(30);
    same("the tile at rest");
    player.click(g.clips.menu_btn);
    player.frames(2);
    same("the in-level menu over the board");
    player.click(g.clips.subMenu.continue_btn);
    player.frames(2);
    same("the menu gone again");
}

TEST_F(LevelOne, AClipOffTheStageOrOnABlankFrameDrawsNothing) {
    const Rect whole{0, 0, 640, 1136};
    const ClipId menu = g.clips.subMenu.clip;
    ASSERT_EQ(g.stage.x(menu), 1500);
    const Surface hidden = shot();
    g.stage.setX(menu, 0);
    const Surface shownMenu = shot();
    g.stage.setX(menu, 1500);
    const Surface hiddenAgain = shot();
    EXPECT_GT(differing(pixelsIn(hidden.get(), whole), pixelsIn(shownMenu.get(), whole)), 50000);
    EXPECT_EQ(differing(pixelsIn(hidden.get(), whole), pixelsIn(hiddenAgain.get(), whole)), 0);

    // The tutorial overlay rests on its blank first frame: as good as not there.
    const ClipId hint = g.clips.hint01_mc;
    g.stage.gotoAndStop(hint, 60);
    const Surface playing = shot();
    g.stage.gotoAndStop(hint, 1);
    const Surface resting = shot();
    EXPECT_GT(differing(pixelsIn(playing.get(), whole), pixelsIn(resting.get(), whole)), 500);
    EXPECT_EQ(differing(pixelsIn(resting.get(), whole), pixelsIn(hidden.get(), whole)), 0);
}

TEST_F(LevelOne, TheMovesLeftShowAsANumber) {
    const ClipId moves = g.clips.moves_txt;
    ASSERT_FALSE(g.stage.text(moves).empty());
    const Rect box = boundsOf(moves);
    const Surface number = shot();
    const std::string was = g.stage.text(moves);
    g.stage.setText(moves, "");
    const Surface none = shot();
    g.stage.setText(moves, was == "12" ? "7" : "12");
    const Surface other = shot();
    const std::vector<std::uint32_t> withNumber = pixelsIn(number.get(), box);
    EXPECT_GT(differing(withNumber, pixelsIn(none.get(), box)), 60);
    EXPECT_GT(differing(withNumber, pixelsIn(other.get(), box)), 60);
}

TEST_F(LevelOne, ALetterboxKeepsTheStageWholeAndCentred) {
    // Twice as wide as the stage's shape: bars left and right, the board in the middle.
    const Surface wide = renderImage(renderer(), g.stage, 2 * kWidth, kHeight);
    const StagePlace v = placeStage({2 * kWidth, kHeight});
    EXPECT_DOUBLE_EQ(v.scale, kHeight / geometry::kStageHeight);
    // Centred, its corner on the nearest whole pixel.
    EXPECT_EQ(v.x, std::round((2 * kWidth - geometry::kStageWidth * v.scale) / 2));
    const Rgba bar = pixel(wide.get(), 5, kHeight / 2);
    const Rgba stage = pixel(wide.get(), static_cast<int>(v.x) + 5, kHeight / 2);
    EXPECT_GT(bar.distance(stage), 10);
    EXPECT_EQ(pixel(wide.get(), 2 * kWidth - 5, kHeight / 2).distance(bar), 0);
    // And the same stage, pixel for pixel, as in an image of its own shape.
    const Surface own = renderImage(renderer(), g.stage, kWidth, kHeight);
    const Rect cell = boundsOf(g.clips.cell[6]);  // an empty slot on level 1
    const int cx = static_cast<int>(cell.left + cell.width / 2 + 40);
    const int cy = static_cast<int>(cell.top + cell.height / 2 + 40);
    const double s = v.scale;
    EXPECT_LT(
        pixel(own.get(), static_cast<int>(cx * s), static_cast<int>(cy * s + 0.5))
            .distance(pixel(wide.get(), static_cast<int>(v.x + cx * s), static_cast<int>(cy * s))),
        40);
}

// How far, on average, the picture jumps across the stage's left and right edges, against how
// far it changes over as many columns inside the stage: the bars go on with the room.
struct Seam {
    double across = 0, inside = 0;
};
Seam seamOf(cairo_surface_t* s) {
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const StagePlace v = placeStage({w, h});
    // The stage's first and last whole columns; the column beside each is the bars'.
    const int first = static_cast<int>(std::ceil(v.x));
    const int last = static_cast<int>(std::floor(v.x + geometry::kStageWidth * v.scale)) - 1;
    Seam seam;
    for (int y = 0; y < h; ++y) {
        seam.across += pixel(s, first - 2, y).distance(pixel(s, first + 1, y)) +
                       pixel(s, last + 2, y).distance(pixel(s, last - 1, y));
        seam.inside += pixel(s, first + 1, y).distance(pixel(s, first + 4, y)) +
                       pixel(s, last - 1, y).distance(pixel(s, last - 4, y));
    }
    seam.across /= 2 * h;
    seam.inside /= 2 * h;
    return seam;
}

TEST_F(LevelOne, TheBarsOfAWideWindowGoOnWithTheRoom) {
    const int width = 2 * kWidth;
    const Surface wide = renderImage(renderer(), g.stage, width, kHeight);
    const Seam seam = seamOf(wide.get());
    EXPECT_LT(seam.across, seam.inside + 4) << "a seam where the stage meets the bars";
    // Not a flat colour: the wall's light and its gears go on too.
    const StagePlace v = placeStage({width, kHeight});
    std::vector<std::uint32_t> bar;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x + 2 < static_cast<int>(v.x); ++x) {
            const Rgba p = pixel(wide.get(), x, y);
            bar.push_back(static_cast<std::uint32_t>(p.r << 16 | p.g << 8 | p.b));
        }
    }
    std::sort(bar.begin(), bar.end());
    EXPECT_GT(std::unique(bar.begin(), bar.end()) - bar.begin(), 100);

    // A panel's scrim over the stage lies over the room beyond it too.
    g.stage.setX(g.clips.movesOut.clip, 0);
    const Surface dimmed = renderImage(renderer(), g.stage, width, kHeight);
    const Seam under = seamOf(dimmed.get());
    EXPECT_LT(under.across, under.inside + 4) << "bright bars beside a dimmed stage";
    EXPECT_GT(pixel(wide.get(), 20, kHeight / 2).distance(pixel(dimmed.get(), 20, kHeight / 2)),
              15);
}

// The overlay's checking frame and its button's "Checking…" are pictures of their own, not the
// offline frame's kept from the renderer's store.
TEST(Renderer, TheOverlaysCheckingFrameIsNotTheOfflineOneKept) {
    Scene scene;
    std::string error;
    ASSERT_TRUE(scene.setUp("offline", error)) << error;
    GameRoot& g = scene.game();
    StageRenderer kept;
    const Surface offline = renderImage(kept, g.stage, kWidth, kHeight);
    g.retryConnectionClicked();
    g.stage.advanceFrames(1);
    ASSERT_EQ(g.stage.currentFrame(g.clips.noInternet.clip), timeline::kOverlayChecking);
    const Surface checking = renderImage(kept, g.stage, kWidth, kHeight);
    StageRenderer fresh;
    const Surface whole = renderImage(fresh, g.stage, kWidth, kHeight);
    int off = 0, changed = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            off += pixel(checking.get(), x, y).distance(pixel(whole.get(), x, y)) > 6;
            changed += pixel(checking.get(), x, y).distance(pixel(offline.get(), x, y)) > 6;
        }
    }
    EXPECT_EQ(off, 0);
    EXPECT_GT(changed, 500) << "the text and the button say it checks";
}

// A window keeps its pixels from frame to frame and has the renderer paint over them: whatever
// the stage shows, and wherever its edges fall between pixels, each frame must be the one drawn
// afresh, the bars around the stage and the pixels it covers only in part among them.
TEST(Renderer, AWindowPaintedOverFrameAfterFrameIsTheFrameDrawnAfresh) {
    for (const auto& [w, h] : {std::pair{401, 640}, {380, 590}, {360, 700}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        GameRoot g;
        g.startUp();
        StageRenderer kept;
        const Surface window(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
        cairo_t* cr = cairo_create(window.get());
        const StagePlace v = placeStage({w, h});
        kept.render(cr, g.stage, v);
        const auto same = [&](const char* step) {
            kept.renderOver(cr, g.stage, v);
            cairo_surface_flush(window.get());
            StageRenderer fresh;
            const Surface whole = renderImage(fresh, g.stage, w, h);
            int off = 0;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    Rgba a = pixel(window.get(), x, y), b = pixel(whole.get(), x, y);
                    a.a = b.a = 0;
                    off += a.distance(b) > 6;
                }
            }
            EXPECT_EQ(off, 0) << step;
        };
        g.stage.advanceFrames(30);
        same("the main menu");
        g.playClicked();
        g.stage.advanceFrames(30);
        same("the level select, a lighter wall at the top");
        g.callLevel(3);
        g.stage.advanceFrames(3);
        same("the fade over a level");
        g.stage.advanceFrames(30);
        same("the level");
        g.stage.setX(g.clips.movesOut.clip, 0);
        g.stage.advanceFrames(1);
        same("a panel over the level");
        g.stage.setX(g.clips.movesOut.clip, -4000);
        g.stage.advanceFrames(1);
        same("the panel gone");
        cairo_destroy(cr);
    }
}

// --- the mesh ---------------------------------------------------------------------------------

struct ShownGear {
    ClipId clip;
    bool big;
    Point centre;
};

double residue(double x, double m) {
    const double r = std::fmod(x, m);
    return r < 0 ? r + m : r;
}

bool congruent(double x, double target, double m) {
    const double d = std::abs(residue(x, m) - residue(target, m));
    return std::min(d, m - d) < 1e-6;
}

// Every turning gear on the board, the drive and the output among them, where it stands.
std::vector<ShownGear> turningGears(GameRoot& g) {
    std::vector<ShownGear> out;
    auto add = [&](ClipId c, bool big) {
        const Rect r = g.stage.bounds(c);
        out.push_back({c, big, {r.left + r.width / 2, r.top + r.height / 2}});
    };
    if (!g.board.jammed) add(g.clips.redLarge_mc, true);
    for (int cell : kPlayableCells) {
        const PieceId p = g.board.contentCell[cell];
        if (p == kNoPiece || g.board.pieces[p].rotate == 0 || g.board.jammed) continue;
        const bool big = kPieces[p].kind == BIG;
        add(g.clips.firstGear[p], big);
        if (!big) add(g.clips.secondGear[p], false);
    }
    if (g.level.greenSmall_mcrotate != 0) add(g.clips.greenSmall_mc, false);
    return out;
}

// Checks each pair of turning gears that stand at meshing distance; the number of pairs.
int checkMeshes(GameRoot& g, const std::string& where) {
    const std::vector<ShownGear> gears = turningGears(g);
    int pairs = 0;
    for (std::size_t i = 0; i < gears.size(); ++i) {
        for (std::size_t j = i + 1; j < gears.size(); ++j) {
            const ShownGear& a = gears[i];
            const ShownGear& b = gears[j];
            const double reach = (a.big ? geometry::kBigRadius : geometry::kSmallRadius) +
                                 (b.big ? geometry::kBigRadius : geometry::kSmallRadius);
            if (std::abs(std::hypot(a.centre.x - b.centre.x, a.centre.y - b.centre.y) - reach) >
                0.5) {
                continue;
            }
            ++pairs;
            const double A = g.stage.rotation(a.clip), B = g.stage.rotation(b.clip);
            const std::string what = where + ": " + g.stage.path(a.clip) + " at " +
                                     std::to_string(A) + " and " + g.stage.path(b.clip) + " at " +
                                     std::to_string(B);
            if (a.big && b.big) {
                EXPECT_TRUE(congruent(A + B, 7.5, 15)) << what;
            } else if (!a.big && !b.big) {
                EXPECT_TRUE(congruent(A + B, 22.5, 45)) << what;
            } else {
                const double big = a.big ? A : B, small = a.big ? B : A;
                EXPECT_TRUE(congruent(3 * big + small, 0, 45)) << what;
            }
        }
    }
    return pairs;
}

TEST(Mesh, TurningGearsInterlockOnEveryLevelsBoardsFromStartToWin) {
    int pairs = 0, wins = 0;
    for (int level = 1; level <= kLevelCount; ++level) {
        GameRoot g;
        g.startUp();
        g.callLevel(level);
        g.stage.advanceFrames(3);
        const std::string name = "level " + std::to_string(level);
        pairs += checkMeshes(g, name + " at its start");

        // Each board of a shortest win in turn, the winning one last.
        const LevelLayout& layout = levelLayout(level);
        Cells cells = layout.cell;
        const std::vector<Drop> line = solve(cells, layout.orient).drops;
        for (std::size_t k = 0; k < line.size(); ++k) {
            cells = afterDrop(cells, line[k]);
            g.board.jammed = false;
            g.level.greenSmall_mcrotate = 0;
            g.clearGrid();
            for (int cell : kPlayableCells) g.board.contentCell[cell] = cells[cell];
            g.putContent();
            g.stage.advanceFrames(3);
            pairs += checkMeshes(g, name + " after drop " + std::to_string(k + 1));
        }
        wins += g.level.greenSmall_mcrotate != 0;
    }
    // The sweep saw real trains: the output turning at the end of every level, many meshes.
    EXPECT_EQ(wins, kLevelCount);
    EXPECT_GT(pairs, 10 * kLevelCount);
}

// Draws one gear clip alone, upright at rotation `turn`, four times the stage's size, on
// nothing, and tells whether a gear covers the point at `radius` on the ray at angle 0.
bool solidAt(std::string_view name, std::string_view parent, double turn, double radius) {
    constexpr int kSide = 1000, kScale = 4;
    const Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide));
    cairo_t* cr = cairo_create(s.get());
    cairo_translate(cr, kSide / 2.0, kSide / 2.0);
    cairo_scale(cr, kScale, kScale);
    cairo_rotate(cr, turn * std::numbers::pi / 180);
    CairoPainter p(cr);
    art::ClipView v;
    v.name = name;
    v.parent = parent;
    v.rotation = turn;
    art::drawClip(p, v);
    cairo_destroy(cr);
    cairo_surface_flush(s.get());
    return pixel(s.get(), static_cast<int>(kSide / 2.0 + radius * kScale), kSide / 2).a > 230;
}

TEST(GearDrawing, BigGearsHaveAToothAndSmallGearsAGapAtAngleZero) {
    struct Case {
        std::string_view name, parent;
        art::GearForm form;
    };
    const Case cases[] = {
        {"yellowLarge_mc", "YL01_mc", art::kBigGear},
        {"yellowLarge_mc", "RED01_mc", art::kBigGear},
        {"redLarge_mc", "", art::kBigGear},
        {"blueSmallDown_mc", "DR01_mc", art::kSmallGear},
        {"blueSmallLeft_mc", "UD01_mc", art::kSmallGear},
        {"greenSmall_mc", "end_mc", art::kSmallGear},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.parent) + "/" + std::string(c.name));
        const double tip = c.form.tip() - 1;
        const double half = c.form.step() / 2;
        const bool toothAtZero = solidAt(c.name, c.parent, 0, tip);
        EXPECT_EQ(toothAtZero, c.form.teeth == 24);
        // Half a tooth on, tooth and gap change places; a whole tooth on, they are back.
        EXPECT_EQ(solidAt(c.name, c.parent, half, tip), !toothAtZero);
        EXPECT_EQ(solidAt(c.name, c.parent, 2 * half, tip), toothAtZero);
        // Below the roots it is solid at any angle.
        EXPECT_TRUE(solidAt(c.name, c.parent, half / 2, c.form.root() - 2));
    }
}

TEST(GearDrawing, BigAndSmallTeethAreTheSameSize) {
    // Same module, so any two mesh; and the pitch radii are the board's.
    EXPECT_DOUBLE_EQ(art::kBigGear.module(), art::kSmallGear.module());
    EXPECT_DOUBLE_EQ(art::kBigGear.pitch + art::kSmallGear.pitch,
                     geometry::kBigRadius + geometry::kSmallRadius);
    EXPECT_EQ(art::kBigGear.teeth, 24);
    EXPECT_EQ(art::kSmallGear.teeth, 8);
}

TEST(Art, EveryClipAPlayerCanSeeHasAPicture) {
    // Only the hit areas, the input blocker, the strip, the sounds and texts not yet given a
    // text show nothing.
    GameRoot g;
    g.startUp();
    const art::LookTable looks(g.stage);  // resolves every clip, or throws naming the unknown
    for (ClipId id = 1; id < g.stage.clipCount(); ++id) {
        const ClipLayout& layout = g.stage.layoutOf(id);
        const std::string& name = g.stage.name(id);
        if (layout.box.empty() || looks[id].family == LookFamily::Nothing) {
            EXPECT_TRUE(name == "hit" || name == "block_mc" || name == "levels_mc" ||
                        name.ends_with("Sound_mc") || name == "cogSoundNo_mc")
                << g.stage.path(id) << " shows nothing";
            continue;
        }
        art::ClipView v;
        v.name = name;
        v.parent = g.stage.name(g.stage.parent(id));
        v.frames = layout.frames;
        v.box = layout.box;
        v.text = "7";
        for (int frame : {1, layout.frames}) {
            v.frame = frame;
            // Blank frames are the stage's to hide; frame 1 of the story and tutorials is one.
            const bool blank =
                std::any_of(layout.blank.begin(), layout.blank.end(),
                            [frame](const FrameRange& r) { return r.contains(frame); });
            if (blank) continue;
            EXPECT_FALSE(art::lookOf(looks[id], v).empty())
                << g.stage.path(id) << " frame " << frame;
        }
    }
}

TEST(Art, AClipTheArtDoesNotKnowFailsWhenTheLooksAreResolved) {
    const std::vector<ClipLayout> layout{
        {"animation_mc", "", 0, 0, Rect{0, 0, 10, 10}, 1, true, {}, {}},
        {"mystery_mc", "", 0, 0, Rect{0, 0, 10, 10}, 1, true, {}, {}},
        {"riddle_mc", "animation_mc", 0, 0, Rect{0, 0, 10, 10}, 1, true, {}, {}},
    };
    const Stage stage(layout);
    try {
        const art::LookTable looks(stage);
        FAIL() << "an unknown clip was given a look";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(),
                     "the art has no look for the clips mystery_mc, animation_mc/riddle_mc");
    }
    StageRenderer renderer;
    EXPECT_THROW(renderImage(renderer, stage, 36, 64), std::logic_error)
        << "the renderer draws nothing silently for an unknown clip";
}

TEST(Art, EachClipShowsTheFamilyItsRowGivesItAndTwoRowsOfTheSameNamesMustAgree) {
    // Two boxes of the same name under two screens, each with a button of the game's own name.
    const auto row = [](std::string_view name, std::string_view parent) {
        return ClipLayout{name, parent, 0, 0, Rect{0, 0, 10, 10}, 1, true, {}, {}};
    };
    const std::vector<ClipLayout> rows{row("a_mc", ""),
                                       row("b_mc", ""),
                                       row("box_mc", "a_mc"),
                                       row("box_mc", "b_mc"),
                                       row("menu_btn", "a_mc/box_mc"),
                                       row("menu_btn", "b_mc/box_mc")};
    const Stage stage(rows);
    using enum LookFamily;
    const std::vector<LookFamily> looks{Screen, Panel, Nothing, Nothing, Text, Text};
    const art::LookTable table(stage, rows, looks);
    EXPECT_EQ(table[stage.find("a_mc")].family, Screen);
    EXPECT_EQ(table[stage.find("b_mc")].family, Panel);
    EXPECT_EQ(table[stage.find("b_mc/box_mc/menu_btn")].family, Text)
        << "the row's family, whatever the game's clip of that name shows";

    const std::vector<LookFamily> clash{Screen, Panel, Nothing, Nothing, Text, LabelButton};
    try {
        const art::LookTable clashing(stage, rows, clash);
        FAIL() << "two clips of the same names were given two looks";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "the stage layout gives the clips box_mc/menu_btn two looks");
    }
}

TEST(Font, AMissingFontIsOneClearError) {
    EXPECT_NO_THROW(requireGameFont());
    try {
        requireFont("Geartrain No Such Family");
        FAIL() << "no error for a font that is not there";
    } catch (const FontMissing& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("Geartrain No Such Family"), std::string::npos) << what;
        EXPECT_NE(what.find("fonts-comfortaa"), std::string::npos) << what;
    }
}

// The main menu lies over the level select and the board at start-up: drawing what lies under
// it would only slow the first frame.
TEST(Renderer, DrawsNothingThatAScreenHides) {
    GameRoot g;
    g.startUp();
    StageRenderer r;
    const Surface menu = renderImage(r, g.stage, kWidth, kHeight);
    const std::size_t menuImages = r.cachedImages();
    EXPECT_LT(menuImages, 15u) << "only the main menu and its buttons";
    g.playClicked();
    g.stage.advanceFrames(30);
    const Surface levels = renderImage(r, g.stage, kWidth, kHeight);
    EXPECT_GE(r.cachedImages(), menuImages + 9) << "a page of buttons, once the level select is up";
}

TEST(Renderer, KeepsItsImagesAcrossFramesAndRedrawsThemForANewScale) {
    GameRoot g;
    g.startUp();
    g.playClicked();
    g.callLevel(3);
    g.stage.advanceFrames(10);
    StageRenderer r;
    const Surface first = renderImage(r, g.stage, kWidth, kHeight);
    const std::size_t images = r.cachedImages();
    EXPECT_GT(images, 10u);
    g.stage.advanceFrames(5);
    const Surface second = renderImage(r, g.stage, kWidth, kHeight);
    EXPECT_EQ(r.cachedImages(), images) << "a turning gear is composited, not drawn again";
    const Surface larger = renderImage(r, g.stage, 2 * kWidth, 2 * kHeight);
    EXPECT_EQ(r.cachedImages(), images);
    // A fresh renderer draws the same frame the same way.
    StageRenderer fresh;
    const Surface again = renderImage(fresh, g.stage, 2 * kWidth, 2 * kHeight);
    const Rect whole{0, 0, 640, 1136};
    EXPECT_EQ(differing(pixelsIn(larger.get(), whole), pixelsIn(again.get(), whole)), 0);
}

}  // namespace
}  // namespace gt
