// Which picture each clip shows, by its name, its parent and its frame.
#include "content/art/art.h"

#include <algorithm>

#include "content/art/gear_shape.h"
#include "content/art/palette.h"
#include "content/art/pictures.h"
#include "content/art/shapes.h"
#include "content/layout/board_geometry.h"
#include "core/board/pieces.h"

namespace gt::art {

using namespace detail;

namespace {

// Each byte is xored in before the multiply. The optional h is the running value, so calls chain:
// hashOf("b", hashOf("a")) equals hashOf("ab"). Chained strings therefore run together unless the
// caller puts a separator between them.
std::uint64_t hashOf(std::string_view s, std::uint64_t h = 0xcbf29ce484222325ull) {
    for (char ch : s) {
        // Plain char may be signed; without the cast a byte above 127 would be sign-extended into
        // the upper bits, and the hash would differ between platforms.
        h ^= static_cast<unsigned char>(ch);
        h *= 0x100000001b3ull;
    }
    return h;
}

// Clips of the same name under different parents look different (the score screen's texts,
// the two back buttons), so both names go into the key.
std::uint64_t nameKey(const ClipView& c) {
    // Runs from the inside out: parent, slash, name. The slash keeps parent "ab" with name "c"
    // apart from parent "a" with name "bc".
    return hashOf(c.name, hashOf("/", hashOf(c.parent)));
}

// For clips whose picture depends on their words: when the text changes the key changes too, where
// nameKey alone would stay the same.
std::uint64_t textKey(const ClipView& c) {
    return hashOf(c.text, hashOf("#", nameKey(c)));
}

// Centred on the clip's origin and given in half sizes: around(70, 70) is {-70, -70, 140, 140}.
Rect around(double halfWidth, double halfHeight) {
    return {-halfWidth, -halfHeight, 2 * halfWidth, 2 * halfHeight};
}

// The margin goes on all four sides, so each dimension gains twice as much: {0, 0, 100, 40} grown
// by 8 is {-8, -8, 116, 56}.
Rect grown(const Rect& r, double by) {
    return {r.left - by, r.top - by, r.width + 2 * by, r.height + 2 * by};
}

// The tile style a piece clip's name gives: its kind from the first letters, red gears fixed.
int tileStyle(std::string_view name) {
    // RED and YL are settled before the lookup, which sees just two letters: DR01_mc is looked up
    // as "DR".
    if (name.starts_with("RED")) return kFixedTile;
    if (name.starts_with("YL")) return BIG;
    return kindByLabel(name.substr(0, 2));  // the blank tiles give kNoKind
}

// A piece clip: letters naming its kind, a number, "_mc" (DR01_mc, RED02_mc, Blank03_mc).
bool isTile(const ClipView& c) {
    // The name is peeled from the back: DR01_mc loses its suffix, the first digit of "DR01" is
    // found at 2, and "DR" is left as the kind.
    std::string_view n = c.name;
    // A tile must have no parent; a clip inside another never counts as one, whatever its name.
    if (!c.parent.empty() || !n.ends_with("_mc")) return false;
    n.remove_suffix(3);
    const std::size_t digits = n.find_first_of("0123456789");
    // A number at the very start would leave an empty kind, and a letter after the number, as in
    // "DR1a_mc", breaks the pattern; both are turned down.
    if (digits == std::string_view::npos || digits == 0 ||
        n.find_first_not_of("0123456789", digits) != std::string_view::npos) {
        return false;
    }
    const std::string_view kind = n.substr(0, digits);
    // The four names listed pass without the lookup; the blanks need that, since a result of
    // kNoKind would turn them down.
    return kind == "RED" || kind == "YL" || kind == "BL" || kind == "Blank" ||
           kindByLabel(kind) != kNoKind;
}

// drawScreen tells these names apart again. A name added here without a branch there would get the
// card titled "Paused".
bool isScreen(std::string_view n) {
    return n == "mainMenu_mc" || n == "go_mc" || n == "score_mc" || n == "subMenu_mc" ||
           n == "options_mc" || n == "splash_mc";
}

// drawPanel has a branch for each of these names; one added here alone would show the dark scrim
// and no card.
bool isPanel(std::string_view n) {
    return n == "movesOut_mc" || n == "purchase_mc" || n == "minHearts_mc" || n == "sure_mc" ||
           n == "noInternetConnection_mc";
}

Look gearLook(int size, int finish, Picture over) {
    // Any size other than kSmall takes the big gear's form.
    const GearForm& g = size == kSmall ? kSmallGear : kBigGear;
    const double r = g.tip() + 1;
    Look l;
    // Layers are drawn in the order they are added: shadow, gear, then light, lock or badge. The
    // shadow's rectangle is centred on (3, 5) and is 8 wider than the gear's on every side. The
    // first and last layers are added as not turning, so they keep still while the gear spins.
    l.add(Picture::GearShadow, size, {-r + 3 - 8, -r + 5 - 8, 2 * r + 16, 2 * r + 16}, false)
        .add(size == kSmall ? Picture::SmallGear : Picture::BigGear, finish, around(r, r))
        .round()
        .add(over, finish, around(r, r), false);
    return l;
}

// The icon travels as the layer's variant and is not part of the key. That is what tells the two
// faces of muteAll_mc apart, since their names are the same.
Look roundButton(const ClipView& c, Icon which) {
    Look l;
    l.key = nameKey(c);
    l.add(Picture::RoundButton, static_cast<int>(which), grown(c.box, 8));
    return l;
}

// Ring and icon are separate layers so that the ring can turn while the icon stays upright.
Look spinningButton(const ClipView& c, Icon which) {
    Look l;
    l.key = nameKey(c);
    l.add(Picture::ButtonRing, 0, c.box)
        .round()
        .add(Picture::ButtonIcon, static_cast<int>(which), c.box, false);
    return l;
}

// Half the shorter side, so the circle fits a box that is not square: 120 by 100 gives 50.
double radiusOf(const Rect& box) {
    return std::min(box.width, box.height) / 2;
}

}  // namespace

// The first test that matches decides, so the order matters: particular names come before the
// general "_btn" and text cases near the end. A clip that matches nothing gets a look without
// layers, and drawClip then draws nothing.
Look lookOf(const ClipView& c) {
    using namespace geometry;
    const std::string_view n = c.name;
    Look l;
    const Rect stage{0, 0, kStageWidth, kStageHeight};

    if (n == "animation_mc") return l.add(Picture::Backdrop, 0, stage).covering(stage), l;
    if (n.starts_with("cell") && c.parent.empty()) {
        return l.add(Picture::Cell, c.frame == 2 ? 2 : 1, around(kTile / 2 + 22, kTile / 2 + 22)),
               l;
    }
    if (isTile(c)) return l.add(Picture::Tile, tileStyle(n), {-96, -96, 200, 204}), l;
    // The same gear clip sits in fixed and movable tiles; its parent's name decides between the
    // red finish with a lock and the brass one with a light.
    if (n == "yellowLarge_mc") {
        return c.parent.starts_with("RED") ? gearLook(kBig, kRedFinish, Picture::FixedLock)
                                           : gearLook(kBig, kBrassFinish, Picture::GearLight);
    }
    if (n == "blueSmallDown_mc" || n == "blueSmallLeft_mc") {
        return gearLook(kSmall, kBlueFinish, Picture::GearLight);
    }
    if (n == "redLarge_mc") return gearLook(kBig, kCopperFinish, Picture::GearLight);
    if (n == "greenSmall_mc") {
        Look g = gearLook(kSmall, kGreenFinish, Picture::OutputBadge);
        // Turning the wrong way on a loss, it says so with arrows around it.
        if (c.frame == 2) g.layers[2].variant = kWrongWay, g.layers[2].extent = around(72, 72);
        return g;
    }
    if (n == "arrows_mc")
        return l.add(Picture::Arrows, c.frame == 2 ? 2 : 1, around(70, 70)).round(), l;
    if (n == "end_mc") return l.add(Picture::OutputMachine, 0, {-96, -96, 200, 220}), l;

    // The character and her rope change every frame of their runs: drawn as they are.
    if (n == "rope_mc" || n == "female_mc" || n == "femaleEmotion_mc" || n == "boom_mc") {
        l.cacheable = false;
        const Picture p = n == "rope_mc"     ? Picture::Rope
                          : n == "female_mc" ? Picture::Character
                          : n == "boom_mc"   ? Picture::Boom
                                             : Picture::Emotion;
        // The rope's area follows its box because drawRope hangs it from 10 below the box's top;
        // the pulley of radius 13 there reaches 3 above the box.
        const Rect reach = n == "rope_mc"     ? Rect{-30, c.box.top - 20, 60, c.box.height + 40}
                           : n == "boom_mc"   ? Rect{-70, 60, 140, 120}
                           : n == "female_mc" ? Rect{-50, -130, 100, 290}
                                              : Rect{-40, -130, 80, 260};
        return l.add(p, 0, reach), l;
    }

    // These names mean something else inside a screen: a menu_btn with a parent falls through to
    // the labelled buttons and reads "Levels".
    if (c.parent.empty()) {
        if (n == "level_txt" || n == "moves_txt") {
            l.key = textKey(c);
            return l.add(Picture::Plaque, 0, grown(c.box, 8)), l;
        }
        if (n == "hints_txt") {
            l.key = textKey(c);
            return l.add(Picture::Badge, 0, grown(c.box, 4)), l;
        }
        if (n == "menu_btn") return roundButton(c, Icon::Menu);
        if (n == "restart_btn") return roundButton(c, Icon::Restart);
        if (n == "hints_btn") return roundButton(c, Icon::Hint);
        if (n == "muteAll_mc")
            return roundButton(c, c.frame == 2 ? Icon::SpeakerOff : Icon::Speaker);
    }
    if (n == "thermo_mc") {
        l.key = nameKey(c);
        return l.add(Picture::Thermo, c.frame, grown(c.box, 8)), l;
    }
    if (c.parent == "mainMenu_mc") {
        if (n == "play_btn") return spinningButton(c, Icon::Play);
        if (n == "options_btn") return spinningButton(c, Icon::Cog);
        if (n == "twitter_btn") return spinningButton(c, Icon::LetterT);
        if (n == "facebook_btn") return spinningButton(c, Icon::LetterF);
    }
    if (c.parent == "go_mc" && n == "back_btn") return roundButton(c, Icon::Left);
    if (c.parent == "go_mc" && n == "next_btn") return roundButton(c, Icon::Right);
    if (c.parent == "score_mc" && n == "restartLevel_btn") return roundButton(c, Icon::Restart);
    if (c.parent == "score_mc" && n == "nextLevel_btn") return roundButton(c, Icon::Next);
    // Must stay below the icon buttons, which would otherwise all match here. The back_btn of
    // go_mc is an arrow, while one under another parent gets the word "Back".
    if (n.ends_with("_btn")) {
        l.key = nameKey(c);
        return l.add(Picture::LabelButton, 0, grown(c.box, 8)), l;
    }
    // drawToggle reads the frame from the clip itself; passing it as the variant as well makes the
    // looks of the two frames differ, since the key holds names only.
    if (n == "music_mc" || n == "sound_mc") {
        l.key = nameKey(c);
        return l.add(Picture::Toggle, c.frame, grown(c.box, 8)), l;
    }
    // Every child of levels_mc not matched above counts as a level button. Its number is read from
    // its name, so the name has to be in the key.
    if (c.parent == "levels_mc") {
        l.key = nameKey(c);
        return l.add(Picture::LevelButton, c.frame, grown(c.box, 4)), l;
    }
    if (n == "levelPage_mc") return l.add(Picture::PageDots, c.frame, grown(c.box, 30)), l;
    if (n == "rate_mc") return l.add(Picture::Hearts, c.frame, grown(c.box, 20)), l;
    if (n == "congrats_mc" || n == "min_mc") {
        l.key = nameKey(c);
        return l.add(Picture::Banner, c.frame, grown(c.box, 10)), l;
    }
    if (isScreen(n)) {
        l.key = nameKey(c);
        // Every screen stands on the workshop's wall, a stage high from the top of its box.
        return l.add(Picture::Screen, 0, c.box)
                   .covering({0, c.box.top, geometry::kStageWidth, geometry::kStageHeight}),
               l;
    }
    if (isPanel(n)) {
        l.key = nameKey(c);
        return l.add(Picture::Panel, 0, c.box), l;
    }
    if (n == "story_mc") {
        // Its pages wait for a press and are kept; the runs between them move every frame.
        const int f = c.frame;
        const bool page = f == 73 || f == 74 || f == 178 || f == 179 || f == 210 || f == 211;
        // The gaps are deliberate limits of the runs: frames 1, 104, 209 and those past 241 get no
        // layer and show nothing.
        const bool run = (f >= 2 && f <= 103) || (f >= 105 && f <= 208) || (f >= 210 && f <= 241);
        if (!run) return l;
        l.cacheable = page;
        l.key = nameKey(c);
        return l.add(Picture::Story, f, c.box), l;
    }
    if (n == "hint01_mc" || n == "hint02_mc" || n == "hint18_mc") {
        l.cacheable = false;
        return l.add(Picture::Tutorial, 0, stage), l;
    }
    if (n == "black_mc" || n == "white_mc") {
        l.cacheable = false;
        return l.add(Picture::Fade, 0, stage), l;
    }
    // Comes last, so texts with a plaque or badge of their own have already been taken.
    if (!c.text.empty()) {
        l.key = textKey(c);
        return l.add(Picture::Text, 0, grown(c.box, 8)), l;
    }
    // The input blocker, the level strip, the hit areas and the sound clips show nothing.
    return l;
}

// Functions given only the variant draw the same for equal variants; those given the clip also
// depend on its frame, text or box. There is no default case, so a compiler that checks enums can
// warn when a new picture is not handled.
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
            return drawGear(p, v);
        case Picture::GearLight:
            return drawGearLight(p, v);
        case Picture::FixedLock:
            return drawFixedLock(p);
        case Picture::OutputBadge:
            return drawOutputBadge(p, v == kWrongWay);
        case Picture::Arrows:
            return drawArrows(p, v);
        case Picture::OutputMachine:
            return drawOutputMachine(p);
        case Picture::Rope:
            return drawRope(p, c);
        case Picture::Character:
            return drawCharacter(p, c);
        case Picture::Emotion:
            return drawEmotion(p, c);
        case Picture::Boom:
            return drawBoom(p, c);
        case Picture::Plaque:
            return drawPlaque(p, c);
        case Picture::Badge:
            return drawBadge(p, c);
        case Picture::Thermo:
            return drawThermo(p, c);
        case Picture::RoundButton:
            // The radius comes from the clip's own box, not from the layer's extent, so the margin
            // of 8 added in roundButton does not enlarge the button.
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
            return drawStory(p, c, v);
        case Picture::Tutorial:
            return drawTutorial(p, c);
        case Picture::Fade:
            return drawFade(p, c);
        case Picture::Text:
            return drawText(p, c);
    }
}

// Expects a painter already placed and turned by the clip's rotation; the still layers rely on
// that.
void drawClip(Painter& p, const ClipView& c) {
    const Look look = lookOf(c);
    for (int k = 0; k < look.count; ++k) {
        const Layer& layer = look.layers[static_cast<std::size_t>(k)];
        // Saved and restored for each layer, so the counter-turn and opacity of one do not carry
        // over to the next.
        p.save();
        // Undoes the clip's turn: on a clip at 45 degrees, a still layer is turned back by 45 and
        // stands upright.
        if (!layer.turns && c.rotation != 0) p.rotate(-c.rotation);
        if (look.opacity < 1) p.setOpacity(look.opacity);
        drawLayer(p, layer, c);
        p.restore();
    }
}

}  // namespace gt::art
