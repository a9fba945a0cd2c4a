#include "content/layout/stage_layout.h"

#include <string>
#include <vector>

#include "content/layout/board_geometry.h"
#include "content/layout/editor_layout.h"
#include "content/layout/focus_rings.h"
#include "content/layout/layout_builder.h"
#include "content/layout/screen_layout.h"
#include "content/timeline.h"
#include "core/board/pieces.h"

namespace gt {
namespace {

using namespace geometry;
using enum LookFamily;

// A tile with its gears. Its origin is the tile's centre, where a cell's x, y puts it. A fixed
// tile's big gear is told by its finish.
void addTile(LayoutBuilder& b, std::string_view name, int kind, bool fixed) {
    b.add(name, "", Tile, kHiddenX, cellY(1), centred(kTile, kTile), timeline::kTileFrames);
    b.decoration("hit", name, Nothing, 0, 0, centred(2 * kHitHalf, 2 * kHitHalf));
    const double teeth = kSmallRadius * 1.25;
    if (kind == BIG) {
        b.decoration("yellowLarge_mc", name, fixed ? FixedGear : BrassGear, 0, 0,
                     centred(2 * kBigRadius, 2 * kBigRadius));
        return;
    }
    for (Edge e : {Edge::Up, Edge::Down, Edge::Left, Edge::Right}) {
        const Gear g = gearOn(kind, e);
        if (g == Gear::None) continue;
        const Point p = smallGearSpot(e);
        b.decoration(g == Gear::First ? "blueSmallDown_mc" : "blueSmallLeft_mc", name, BlueGear,
                     p.x, p.y, centred(2 * teeth, 2 * teeth));
    }
}

StageTable build() {
    LayoutBuilder b;
    const Rect fullStage{0, 0, kStageWidth, kStageHeight};

    // Back to front.
    b.decoration("animation_mc", "", Backdrop, 0, 0, fullStage, timeline::kSceneFrames);

    for (int cell = 1; cell <= 12; ++cell) {
        const std::string name = "cell" + std::to_string(cell);
        if (cell <= 9) {
            b.add(name, "", Cell, cellX(cell), cellY(cell), centred(kTile, kTile), 2);
        } else {
            // Cells 10 to 12 belong to no behaviour; they wait off the stage.
            b.decoration(name, "", Cell, kHiddenX, 0, centred(kTile, kTile), 2);
        }
    }

    b.decoration("redLarge_mc", "", DriveGear, kDriveX, kDriveY,
                 centred(2 * kBigRadius, 2 * kBigRadius));
    b.decoration("arrows_mc", "redLarge_mc", Arrows, 0, 0, centred(2 * kBigRadius, 2 * kBigRadius),
                 2);

    // The output machinery stands where cell 3 would be.
    b.decoration("end_mc", "", OutputMachine, cellX(3), cellY(3), centred(kTile, kTile));
    b.decoration("rope_mc", "end_mc", Rope, 0, -kTile, Rect{-30, -140, 60, 280},
                 timeline::kCharacterFrames);
    b.decoration("female_mc", "end_mc", Character, 0, -kTile, Rect{-50, -60, 100, 160},
                 timeline::kCharacterFrames);
    b.decoration("femaleEmotion_mc", "end_mc/female_mc", Emotion, 0, -30, centred(60, 60), 420);
    b.decoration("boom_mc", "end_mc/female_mc", Boom, 0, 0, centred(160, 160), 40);
    // Frame 2: the output gear turns the wrong way, and shows it, until the level starts again.
    b.decoration("greenSmall_mc", "end_mc", OutputGear, kOutputX - cellX(3), kOutputY - cellY(3),
                 centred(2.5 * kSmallRadius, 2.5 * kSmallRadius), timeline::kOutputFrames);

    for (const PieceInfo& p : kPieces) addTile(b, p.name, p.kind, !p.movable);
    for (std::string_view name : kSpareTiles) addTile(b, name, spareTileKind(name), false);
    // Clips of the original catalogue that no behaviour uses.
    for (std::string_view name :
         {"BL01_mc", "Blank01_mc", "Blank02_mc", "Blank03_mc", "Blank04_mc"}) {
        b.decoration(name, "", Tile, kHiddenX, 0, centred(kTile, kTile));
    }

    // Where a jammed loop closes: over the tiles, under everything else; takes no press.
    b.decoration("jam_mc", "", JamMark, 0, 0, centred(64, 64), timeline::kJamFrames).blank = {
        {timeline::kJamHidden, timeline::kJamHidden}};

    // Why the first loss was lost, why the first jam stopped the train: over the board until the
    // level starts again, under the blocker, the machinery and every screen; never takes a press.
    b.decoration("lesson_txt", "", Lesson, timeline::kParkedX, timeline::kLessonY,
                 centred(372, 150));

    addHud(b);
    addOverlays(b);
    // Lies in front of the board during an outcome sequence and takes its presses.
    b.add("block_mc", "", Nothing, timeline::kParkedX, 0, fullStage);
    addScreens(b);
    editor::addEditor(b);

    for (std::string_view fx : {"clickSound_mc", "cogSound_mc", "cogSoundNo_mc", "ropeSound_mc",
                                "winSound_mc", "loseSound_mc"}) {
        b.decoration(fx, "", Nothing, 0, 0, Rect{}, timeline::kEffectFrames);
    }
    // A line that tells the player the progress cannot be saved; it lies over the top of the
    // stage for a while and never takes a press.
    b.decoration("saveNotice_txt", "", Notice, timeline::kPanelParkedX, 60, centred(600, 64));
    // The keyboard's focus ring and board cursor: over everything, and never in the way of a
    // press. Its box is that of the largest control it stands around.
    b.decoration("focus_mc", "", Focus, timeline::kParkedX, 0, centred(260, 260), focus::kFrames)
        .blank = {{focus::kHidden, focus::kHidden}};
    return b.take();
}

const StageTable& table() {
    static const StageTable table = build();
    return table;
}

}  // namespace

std::span<const ClipLayout> stageLayout() {
    return table().clips;
}

std::span<const LookFamily> stageLooks() {
    return table().looks;
}

}  // namespace gt
