// Which picture each clip shows: its rule by its name and its parent's, its look by its frame.
#include "art/art.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "art/gear_shape.h"
#include "art/palette.h"
#include "art/pictures.h"
#include "art/shapes.h"
#include "content/layout/board_geometry.h"
#include "content/layout/focus_rings.h"
#include "content/timeline.h"
#include "core/board/pieces.h"

namespace gt::art {

using namespace detail;

namespace {

// This is 64-bit FNV-1a: it xors a byte in, then multiplies. The running hash is a parameter, so
// calls chain as if their strings were joined: hashOf("/", hashOf("a")) equals hashOf("a/"). The
// cast to unsigned char matters where char is signed, as a byte above 127 would otherwise widen to
// a negative number and flip the upper bits too.
std::uint64_t hashOf(std::string_view s, std::uint64_t h = 0xcbf29ce484222325ull) {
    for (char ch : s) {
        h ^= static_cast<unsigned char>(ch);
        h *= 0x100000001b3ull;
    }
    return h;
}

// Clips of the same name under different parents look different (the score screen's texts,
// the two back buttons), so both names go into the key.
std::uint64_t nameKey(std::string_view name, std::string_view parent) {
    // The result is the hash of "parent/name". The slash keeps pairs apart that would join to the
    // same string: "ab" with "c" gives "ab/c", "a" with "bc" gives "a/bc". A clip at the top
    // hashes as "/name".
    return hashOf(name, hashOf("/", hashOf(parent)));
}

std::uint64_t textKey(std::uint64_t nameKey, std::string_view text) {
    // This goes on from the name's hash with "#" and the text, so a key changes whenever the text
    // does and two clips showing the same text still differ by name.
    return hashOf(text, hashOf("#", nameKey));
}

// The arguments are half sizes measured from the clip's origin: around(70, 70) runs from -70 to 70
// both ways, 140 wide.
Rect around(double halfWidth, double halfHeight) {
    return {-halfWidth, -halfHeight, 2 * halfWidth, 2 * halfHeight};
}

// The margin goes on all four sides, so the size grows by twice its amount: a 100 by 40 box at (0,
// 0) grown by 8 becomes 116 by 56 at (-8, -8).
Rect grown(const Rect& r, double by) {
    return {r.left - by, r.top - by, r.width + 2 * by, r.height + 2 * by};
}

// The tile style a piece clip's name gives: its kind from the first letters, red gears fixed.
int tileStyle(std::string_view name) {
    // This looks at the first letters alone, so it counts on isTile having accepted the whole name
    // before, as ruleFor does.
    if (name.starts_with("RED")) return kFixedTile;
    if (name.starts_with("YL")) return BIG;
    return kindByLabel(name.substr(0, 2));  // the blank tiles give kNoKind
}

// A piece clip: letters naming its kind, a number, "_mc" (DR01_mc, RED02_mc, Blank03_mc).
bool isTile(std::string_view n, std::string_view parent) {
    // Piece clips stand at the top of the stage; a clip with the same name under a parent is no
    // tile.
    if (!parent.empty() || !n.ends_with("_mc")) return false;
    n.remove_suffix(3);
    const std::size_t digits = n.find_first_of("0123456789");
    // After the suffix is cut, the rest must be letters and then digits up to the end. "DR01"
    // passes; "01" has no letters, "DR" has no number, and "DR01a" has something after its number.
    if (digits == std::string_view::npos || digits == 0 ||
        n.find_first_not_of("0123456789", digits) != std::string_view::npos) {
        return false;
    }
    // The letters must match a kind in full, so a longer word that merely begins with "RED" or
    // "YL" is not taken for a piece.
    const std::string_view kind = n.substr(0, digits);
    return kind == "RED" || kind == "YL" || kind == "BL" || kind == "Blank" ||
           kindByLabel(kind) != kNoKind;
}

// These names get Family::Screen, whose look hides what lies behind it over a stage's height. The
// names in isPanel get Family::Panel, which declares no opaque cover.
bool isScreen(std::string_view n) {
    return n == "mainMenu_mc" || n == "go_mc" || n == "score_mc" || n == "subMenu_mc" ||
           n == "options_mc" || n == "splash_mc";
}

bool isPanel(std::string_view n) {
    return n == "movesOut_mc" || n == "purchase_mc" || n == "minHearts_mc" || n == "sure_mc" ||
           n == "noInternetConnection_mc";
}

// Builds a gear's three layers from back to front: shadow, wheel, and the picture over the hub.
// lookOf changes the last one by its index, so their number and order must stay.
Look gearLook(int size, int finish, Picture over) {
    const GearForm& g = size == kSmall ? kSmallGear : kBigGear;
    const double r = g.tip() + 1;
    Look l;
    // The shadow's extent is the gear's square moved by (3, 5) and widened by 8 on each side: with
    // r = 50 it runs from -55 to 61 across and from -53 to 63 down. Only the wheel turns. round()
    // marks the layer added last, so it must follow the wheel directly, before the hub's picture
    // is added.
    l.add(Picture::GearShadow, size, {-r + 3 - 8, -r + 5 - 8, 2 * r + 16, 2 * r + 16}, false)
        .add(size == kSmall ? Picture::SmallGear : Picture::BigGear, finish, around(r, r))
        .round()
        .add(over, finish, around(r, r), false);
    return l;
}

// The extent leaves 8 units around the box for what is painted past it, while drawLayer takes the
// button's radius from the box itself. The icon is the variant, so a change of icon changes the
// layer.
Look roundButton(std::uint64_t key, const ClipView& c, int icon) {
    Look l;
    l.key = key;
    l.add(Picture::RoundButton, icon, grown(c.box, 8));
    return l;
}

// Half the shorter side, so the circle fits the box either way: 80 by 60 gives 30.
double radiusOf(const Rect& box) {
    return std::min(box.width, box.height) / 2;
}

}  // namespace

// The first match wins, so the order is part of the rules: exact names and those tied to a parent
// stand before the catch-alls on "_btn" and "_txt". "play_btn" is a spinning button under
// mainMenu_mc and a label button elsewhere. A new special case has to go above the catch-all that
// would swallow it.
std::optional<LookRule> ruleFor(std::string_view n, std::string_view parent) {
    using namespace geometry;
    const std::uint64_t key = nameKey(n, parent);
    // Captures the key, so each rule made below carries it, whether or not lookOf goes on to use
    // it.
    const auto rule = [key](Family f, int a = 0, int b = 0) { return LookRule{f, a, b, key}; };
    const bool top = parent.empty();

    if (n == "animation_mc") return rule(Family::Backdrop);
    if (n.starts_with("cell") && top) return rule(Family::Cell);
    if (isTile(n, parent)) return rule(Family::Tile, tileStyle(n));
    if (n == "yellowLarge_mc") {
        // The same clip name serves two finishes: on a tile whose name starts with "RED" the gear
        // gets the red finish, which lookOf answers with a lock on the hub, and elsewhere it is
        // brass.
        return parent.starts_with("RED") ? rule(Family::Gear, kRedFinish, kBig)
                                         : rule(Family::Gear, kBrassFinish, kBig);
    }
    if (n == "blueSmallDown_mc" || n == "blueSmallLeft_mc") {
        return rule(Family::Gear, kBlueFinish, kSmall);
    }
    if (n == "redLarge_mc") return rule(Family::Gear, kCopperFinish, kBig);
    if (n == "greenSmall_mc") return rule(Family::Gear, kGreenFinish, kSmall);
    if (n == "arrows_mc") return rule(Family::Arrows);
    if (n == "end_mc") return rule(Family::OutputMachine);
    if (n == "rope_mc") return rule(Family::Rope);
    // The comparison becomes 1 or 0 in the rule's a; drawLayer turns it back into a bool with v ==
    // 1.
    if (n == "female_mc") return rule(Family::Character, parent == "story_mc");
    if (n == "femaleEmotion_mc") return rule(Family::Emotion, parent == "female_mc");
    if (n == "boom_mc") return rule(Family::Boom);

    // These names count only at the top of the stage. Under a parent, "level_txt" falls through to
    // plain text and "menu_btn" to a label button.
    if (top) {
        if (n == "level_txt" || n == "moves_txt") return rule(Family::Plaque);
        if (n == "hints_txt") return rule(Family::Badge);
        if (n == "menu_btn") return rule(Family::RoundButton, static_cast<int>(Icon::Menu));
        if (n == "restart_btn") return rule(Family::RoundButton, static_cast<int>(Icon::Restart));
        if (n == "hints_btn") return rule(Family::RoundButton, static_cast<int>(Icon::Hint));
        if (n == "muteAll_mc") return rule(Family::MuteButton);
    }
    if (n == "thermo_mc") return rule(Family::Thermo);
    if (parent == "mainMenu_mc") {
        if (n == "play_btn") return rule(Family::SpinningButton, static_cast<int>(Icon::Play));
        if (n == "options_btn") return rule(Family::SpinningButton, static_cast<int>(Icon::Cog));
        if (n == "twitter_btn") {
            return rule(Family::SpinningButton, static_cast<int>(Icon::LetterT));
        }
        if (n == "facebook_btn") {
            return rule(Family::SpinningButton, static_cast<int>(Icon::LetterF));
        }
    }
    if (parent == "mainMenu_mc" && n == "daily_btn") return rule(Family::DailyButton);
    if (n == "editor_mc" && top) return rule(Family::EditorScreen);
    if (parent == "editor_mc") {
        // Stores the Picture itself as the rule's number, which lookOf casts back. A child of the
        // editor that matches none of these names falls through to the general rules below, so its
        // other buttons and texts still get a look.
        const auto part = [&](Picture p) { return rule(Family::EditorPart, static_cast<int>(p)); };
        if (n.starts_with("slot")) return part(Picture::EditorSlot);
        if (n.starts_with("tray")) return part(Picture::EditorTray);
        if (n == "held_mc") return part(Picture::EditorHeld);
        if (n == "output_mc") return part(Picture::EditorOutput);
        if (n == "drive_mc") return part(Picture::EditorDrive);
        if (n == "verdict_mc") return part(Picture::EditorVerdict);
        if (n == "try_btn" || n == "share_btn") return part(Picture::EditorButton);
    }
    if (parent == "options_mc" && n == "editor_btn") {
        return rule(Family::EditorPart, static_cast<int>(Picture::EditorEntry));
    }
    if (parent == "go_mc" && n == "back_btn") {
        return rule(Family::RoundButton, static_cast<int>(Icon::Left));
    }
    if (parent == "go_mc" && n == "next_btn") {
        return rule(Family::RoundButton, static_cast<int>(Icon::Right));
    }
    if (parent == "score_mc" && n == "restartLevel_btn") {
        return rule(Family::RoundButton, static_cast<int>(Icon::Restart));
    }
    if (parent == "score_mc" && n == "nextLevel_btn") {
        return rule(Family::RoundButton, static_cast<int>(Icon::Next));
    }
    // Catches the buttons not claimed above, whatever their parent.
    if (n.ends_with("_btn")) return rule(Family::LabelButton);
    if (n == "music_mc" || n == "sound_mc") return rule(Family::Toggle);
    // Here the parent alone decides: a child of levels_mc that no earlier rule took becomes a
    // level button under any name.
    if (parent == "levels_mc") return rule(Family::LevelButton);
    if (n == "levelPage_mc") return rule(Family::PageDots);
    if (n == "rate_mc") return rule(Family::Hearts);
    if (n == "congrats_mc" || n == "min_mc") return rule(Family::Banner);
    if (isScreen(n)) return rule(Family::Screen);
    if (isPanel(n)) return rule(Family::Panel);
    if (n == "story_mc") return rule(Family::Story);
    if (n == "hint01_mc" || n == "hint02_mc" || n == "hint18_mc") {
        return rule(Family::Tutorial, n == "hint01_mc" ? 1 : n == "hint02_mc" ? 2 : 18);
    }
    if (n == "black_mc" || n == "white_mc") return rule(Family::Fade, n == "white_mc");
    // Must stay above the "_txt" rule, which would match this name too and draw it as plain text.
    if (n == "saveNotice_txt") return rule(Family::Notice);
    if (n == "jam_mc") return rule(Family::JamMark);
    if (n.ends_with("_txt")) return rule(Family::Text);
    if (n == "focus_mc" && top) return rule(Family::Focus);
    // The input blocker, the level strip, the hit areas and the sound clips show nothing.
    if (n == "block_mc" || n == "levels_mc" || n == "hit" || n.ends_with("Sound_mc") ||
        n == "cogSoundNo_mc") {
        // A clip known to show nothing gets a rule of its own, so it is not confused with the
        // unknown clips below.
        return rule(Family::Nothing);
    }
    // No rule matched. LookTable and the lookOf that takes only a view turn this into a
    // std::logic_error, so a clip added to the stage needs a rule here first.
    return std::nullopt;
}

// Works out what depends on the clip's present state. A look starts cacheable with key 0. Cells,
// tiles and gears leave the key at 0, so clips with the same picture and variant give the same
// layer; families whose picture depends on the clip's name or text set the key. Whatever else
// changes a cacheable picture must reach its variant or key, or a stored image would go stale.
Look lookOf(const LookRule& r, const ClipView& c) {
    using namespace geometry;
    Look l;
    const Rect stage{0, 0, kStageWidth, kStageHeight};
    switch (r.family) {
        case Family::Nothing:
            return l;
        case Family::Backdrop:
            // add and covering return a reference to l itself. The comma runs them first and then
            // returns l, a form used throughout this switch.
            return l.add(Picture::Backdrop, 0, stage).covering(stage), l;
        case Family::Cell:
            // Any frame but 2 counts as the unlit slot. The 22 units past the tile leave room for
            // the glow: drawCell's widest stroke is 18 wide on an outline 2 outside the tile, so
            // it reaches 11 past the edge.
            return l.add(Picture::Cell, c.frame == 2 ? 2 : 1,
                         around(kTile / 2 + 22, kTile / 2 + 22)),
                   l;
        case Family::Tile:
            // The extent is lopsided, 96 to the left and up but 104 to the right and 108 down, as
            // drawTile sets its shadow lower than the plate.
            return l.add(Picture::Tile, r.a, {-96, -96, 200, 204}), l;
        case Family::Gear: {
            const Picture over = r.a == kRedFinish     ? Picture::FixedLock
                                 : r.a == kGreenFinish ? Picture::OutputBadge
                                                       : Picture::GearLight;
            // The rule holds the finish in a and the size in b, while gearLook takes the size
            // first.
            Look g = gearLook(r.b, r.a, over);
            // Turning the wrong way on a loss, the output gear says so with arrows around it.
            if (r.a == kGreenFinish && c.frame == 2) {
                // Layer 2 is the output badge gearLook added last. Its variant changes from the
                // finish to kWrongWay, which drawLayer tests for, and that also keeps this layer
                // apart from the normal badge, since both have key 0.
                g.layers[2].variant = kWrongWay, g.layers[2].extent = around(72, 72);
            }
            return g;
        }
        case Family::Arrows:
            return l.add(Picture::Arrows, c.frame == 2 ? 2 : 1, around(70, 70)).round(), l;
        case Family::OutputMachine:
            return l.add(Picture::OutputMachine, 0, {-96, -96, 200, 220}), l;
        // The character and her rope change every frame of their runs: drawn as they are.
        case Family::Rope:
            l.cacheable = false;
            // The rope follows the height of the clip's box with 20 spare at each end: a box from
            // 0 to 100 gives an extent from -20 to 120.
            return l.add(Picture::Rope, 0, Rect{-30, c.box.top - 20, 60, c.box.height + 40}), l;
        case Family::Character:
            l.cacheable = false;
            return l.add(Picture::Character, r.a, Rect{-50, -130, 100, 290}), l;
        case Family::Emotion:
            l.cacheable = false;
            return l.add(Picture::Emotion, r.a, Rect{-40, -130, 80, 260}), l;
        case Family::Boom:
            l.cacheable = false;
            return l.add(Picture::Boom, 0, Rect{-70, 60, 140, 120}), l;
        case Family::Plaque:
            // The text is drawn into the picture, so it must be in the key; otherwise a plaque
            // going from "12" to "13" could keep showing the old image.
            l.key = textKey(r.key, c.text);
            return l.add(Picture::Plaque, 0, grown(c.box, 8)), l;
        case Family::Badge:
            l.key = textKey(r.key, c.text);
            return l.add(Picture::Badge, 0, grown(c.box, 4)), l;
        case Family::RoundButton:
            return roundButton(r.key, c, r.a);
        case Family::MuteButton:
            // The frame picks the icon and the icon becomes the variant, so the two states are two
            // different layers.
            return roundButton(r.key, c,
                               static_cast<int>(c.frame == 2 ? Icon::SpeakerOff : Icon::Speaker));
        case Family::Thermo:
            l.key = r.key;
            // drawLayer does not hand this variant to drawThermo, which reads the view. It is here
            // so that the looks of two frames differ.
            return l.add(Picture::Thermo, c.frame, grown(c.box, 8)), l;
        case Family::SpinningButton:
            l.key = r.key;
            // The ring turns with the clip while the icon, added with turns false, stays upright
            // on top of it.
            l.add(Picture::ButtonRing, 0, c.box)
                .round()
                .add(Picture::ButtonIcon, r.a, c.box, false);
            return l;
        case Family::LabelButton:
            l.key = r.key;
            return l.add(Picture::LabelButton, c.frame, grown(c.box, 8)), l;
        case Family::Toggle:
            l.key = r.key;
            return l.add(Picture::Toggle, c.frame, grown(c.box, 8)), l;
        case Family::LevelButton:
            l.key = r.key;
            return l.add(Picture::LevelButton, c.frame, grown(c.box, 4)), l;
        case Family::PageDots:
            return l.add(Picture::PageDots, c.frame, grown(c.box, 30)), l;
        case Family::Hearts:
            return l.add(Picture::Hearts, c.frame, grown(c.box, 20)), l;
        case Family::Banner:
            l.key = r.key;
            return l.add(Picture::Banner, c.frame, grown(c.box, 10)), l;
        case Family::Screen:
            l.key = r.key;
            // Every screen stands on the workshop's wall, a stage high from the top of its box.
            return l.add(Picture::Screen, 0, c.box)
                       .covering({0, c.box.top, kStageWidth, kStageHeight}),
                   l;
        case Family::Panel:
            l.key = r.key;
            return l.add(Picture::Panel, 0, c.box), l;
        case Family::Story: {
            // Its pages wait for a press and are kept; the runs between them move every frame.
            const int f = c.frame;
            // On the story's rest frames the look stays empty and nothing is drawn.
            const bool rest = std::find(timeline::kStoryRests.begin(), timeline::kStoryRests.end(),
                                        f) != timeline::kStoryRests.end();
            if (rest) return l;
            // A page can be kept as an image, with its frame as the variant to tell it from the
            // other pages.
            l.cacheable = timeline::isStoryPage(f);
            l.key = r.key;
            return l.add(Picture::Story, f, c.box), l;
        }
        case Family::Tutorial:
            l.cacheable = false;
            // The extent is the whole stage, not the clip's box.
            return l.add(Picture::Tutorial, r.a, stage), l;
        case Family::Fade:
            l.cacheable = false;
            return l.add(Picture::Fade, r.a, stage), l;
        case Family::JamMark:
            l.key = r.key;
            return l.add(Picture::JamMark, c.frame, grown(c.box, 10)), l;
        case Family::Notice:
            // With no text there is no layer, so not even an empty notice is painted.
            if (c.text.empty()) return l;
            l.key = textKey(r.key, c.text);
            return l.add(Picture::Notice, 0, grown(c.box, 8)), l;
        case Family::Text:
            if (c.text.empty()) return l;
            l.key = textKey(r.key, c.text);
            return l.add(Picture::Text, 0, grown(c.box, 8)), l;
        case Family::Focus: {
            // A frame without a ring gives a null pointer and an empty look. Otherwise the extent
            // reaches 18 past the ring: one 100 wide gives -68 to 68.
            const focus::Ring* ring = focus::ringOn(c.frame);
            if (!ring) return l;
            return l.add(Picture::FocusRing, c.frame,
                         around(ring->width / 2 + 18, ring->height / 2 + 18)),
                   l;
        }
        case Family::DailyButton:
            l.key = textKey(r.key, c.text);
            return l.add(Picture::DailyButton, 0, grown(c.box, 8)), l;
        case Family::EditorScreen:
            l.key = r.key;
            return l.add(Picture::EditorScreen, 0, c.box)
                       .covering({0, c.box.top, kStageWidth, kStageHeight}),
                   l;
        case Family::EditorPart: {
            // Undoes the cast made in ruleFor; for this family the rule's a is always a Picture.
            const auto picture = static_cast<Picture>(r.a);
            l.key = textKey(r.key, c.text);
            // The frame is the variant. drawLayer passes it on for slots, the drive and the held
            // piece; the output takes neither variant nor view, and the other parts read the view.
            return l.add(picture, c.frame, grown(c.box, 22)), l;
        }
    }
    // Each case above returns, so this is reached only by a value that is none of Family's names.
    return l;
}

// Compares names on each call; code that draws every frame can take the rule from a LookTable and
// call the other lookOf.
Look lookOf(const ClipView& c) {
    const std::optional<LookRule> rule = ruleFor(c.name, c.parent);
    if (!rule) throw std::logic_error("the art has no look for the clip " + std::string(c.name));
    return lookOf(*rule, c);
}

// The view holds string_views, not copies, so it must not outlive the strings behind them. Without
// a parent the parent's name is empty and its frame counts as 1, the same as ClipView's defaults.
ClipView viewOf(const Stage& stage, ClipId id) {
    const ClipId parent = stage.parent(id);
    ClipView v;
    v.name = stage.name(id);
    v.parent = parent == kNoClip ? std::string_view{} : std::string_view(stage.name(parent));
    v.frame = stage.currentFrame(id);
    v.frames = stage.totalFrames(id);
    v.parentFrame = parent == kNoClip ? 1 : stage.currentFrame(parent);
    v.text = stage.text(id);
    v.box = stage.layoutOf(id).box;
    v.rotation = stage.rotation(id);
    return v;
}

LookTable::LookTable(const Stage& stage) {
    rules_.reserve(stage.clipCount());
    std::string unknown;
    // Goes through the ids in order and pushes exactly one rule for each, which is what lets
    // operator[] use the id as an index.
    for (std::size_t i = 0; i < stage.clipCount(); ++i) {
        const auto id = static_cast<ClipId>(i);
        const ClipId parent = stage.parent(id);
        // The root gets the default rule, which shows nothing. Its children are given an empty
        // parent name, whatever the root is called, because ruleFor recognises the top of the
        // stage by that.
        const std::optional<LookRule> rule =
            id == stage.root()
                ? LookRule{}
                : ruleFor(stage.name(id), parent == stage.root() || parent == kNoClip
                                              ? std::string_view{}
                                              : std::string_view(stage.name(parent)));
        // Gathers the paths instead of stopping at the first, so a single error lists them all,
        // with commas between.
        if (!rule) unknown += (unknown.empty() ? "" : ", ") + stage.path(id);
        rules_.push_back(rule.value_or(LookRule{}));
    }
    if (!unknown.empty()) throw std::logic_error("the art has no look for the clips " + unknown);
}

// What the variant means depends on the picture: a finish, an icon, a frame or a flag. Functions
// given the view work from the frame, text or box directly. There is no default case, so a
// compiler that checks switches over enums can point out a Picture left out here.
void drawLayer(Painter& p, const Layer& layer, const ClipView& c) {
    const int v = layer.variant;
    switch (layer.picture) {
        case Picture::None:
            return;
        case Picture::Backdrop:
            return drawBackdrop(p);
        case Picture::Cell:
            return drawCell(p, v);
        case Picture::Tile:
            return drawTile(p, v);
        case Picture::GearShadow:
            return drawGearShadow(p, v);
        case Picture::BigGear:
        case Picture::SmallGear:
            // Only the finish is passed, not the size. ruleFor pairs them one way: blue and green
            // gears are small; brass, red and copper ones are big.
            return drawGear(p, v);
        case Picture::GearLight:
            return drawGearLight(p, v);
        case Picture::FixedLock:
            return drawFixedLock(p);
        case Picture::OutputBadge:
            // The variant is kWrongWay only after lookOf has set it on a loss; otherwise it is
            // still the finish from gearLook, which gives false here.
            return drawOutputBadge(p, v == kWrongWay);
        case Picture::Arrows:
            return drawArrows(p, v);
        case Picture::OutputMachine:
            return drawOutputMachine(p);
        case Picture::Rope:
            return drawRope(p, c);
        case Picture::Character:
            return drawCharacter(p, c, v == 1);
        case Picture::Emotion:
            return drawEmotion(p, c, v == 1);
        case Picture::Boom:
            return drawBoom(p, c);
        case Picture::Plaque:
            return drawPlaque(p, c);
        case Picture::Badge:
            return drawBadge(p, c);
        case Picture::Thermo:
            return drawThermo(p, c);
        case Picture::RoundButton:
            // The radius comes from the clip's box and not from the layer's extent, which includes
            // the margin.
            return drawRoundButton(p, v, radiusOf(c.box));
        case Picture::ButtonRing:
            return drawButtonRing(p, radiusOf(c.box));
        case Picture::ButtonIcon:
            return drawButtonIcon(p, v, radiusOf(c.box));
        case Picture::LabelButton:
            return drawLabelButton(p, c);
        case Picture::Toggle:
            return drawToggle(p, c);
        case Picture::LevelButton:
            return drawLevelButton(p, c);
        case Picture::PageDots:
            return drawPageDots(p, c);
        case Picture::Hearts:
            return drawHearts(p, c);
        case Picture::Banner:
            return drawBanner(p, c);
        case Picture::Screen:
            return drawScreen(p, c);
        case Picture::Panel:
            return drawPanel(p, c);
        case Picture::Story:
            return drawStory(p, c);
        case Picture::Tutorial:
            return drawTutorial(p, c, v);
        case Picture::Fade:
            return drawFade(p, c, v == 1);
        case Picture::Text:
            return drawText(p, c);
        case Picture::Notice:
            return drawNotice(p, c);
        case Picture::JamMark:
            return drawJamMark(p, v);
        case Picture::FocusRing:
            return drawFocusRing(p, v);
        case Picture::DailyButton:
            return drawDailyButton(p, c);
        case Picture::EditorScreen:
            return drawEditorScreen(p, c);
        case Picture::EditorSlot:
            return drawEditorSlot(p, v);
        case Picture::EditorOutput:
            return drawEditorOutput(p);
        case Picture::EditorDrive:
            return drawEditorDrive(p, v);
        case Picture::EditorTray:
            return drawEditorTray(p, c);
        case Picture::EditorHeld:
            return drawEditorHeld(p, v);
        case Picture::EditorVerdict:
            return drawEditorVerdict(p, c);
        case Picture::EditorButton:
            return drawEditorButton(p, c);
        case Picture::EditorEntry:
            return drawEditorEntry(p, c);
    }
}

// Paints the layers in the order they were added, so later ones lie on top. It goes through the
// lookOf that resolves names, so an unknown clip throws before anything is painted.
void drawClip(Painter& p, const ClipView& c) {
    const Look look = lookOf(c);
    for (int k = 0; k < look.count; ++k) {
        const Layer& layer = look.layers[static_cast<std::size_t>(k)];
        p.save();
        // Takes back the caller's rotation for an upright layer: a clip at 30 degrees is turned by
        // -30. The save and restore around each layer keep this from reaching the next one, which
        // may have to turn.
        if (!layer.turns && c.rotation != 0) p.rotate(-c.rotation);
        drawLayer(p, layer, c);
        p.restore();
    }
}

}  // namespace gt::art
