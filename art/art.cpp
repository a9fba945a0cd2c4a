// Which picture each clip shows: its family from its row of the stage layout, found by its name
// and its parent's, and its look by its frame, text and box.
#include "art/art.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "art/gear_shape.h"
#include "art/palette.h"
#include "art/pictures.h"
#include "art/shapes.h"
#include "content/layout/board_geometry.h"
#include "content/layout/focus_rings.h"
#include "content/layout/stage_layout.h"
#include "content/timeline.h"
#include "core/board/pieces.h"

namespace gt::art {

using namespace detail;

namespace {

// FNV-1a over the bytes of `s`, starting from `h`, so passing an earlier result as `h` continues
// that hash as if the strings had been joined. An empty string gives `h` back unchanged.
std::uint64_t hashOf(std::string_view s, std::uint64_t h = 0xcbf29ce484222325ull) {
    for (char ch : s) {
        // The cast keeps a byte above 127 from being sign-extended where char is signed, which
        // would flip the upper bits of the hash and make it differ between platforms.
        h ^= static_cast<unsigned char>(ch);
        h *= 0x100000001b3ull;
    }
    return h;
}

// Clips of the same name under different parents look different (the score screen's texts,
// the two back buttons), so both names go into the key.
std::uint64_t nameKey(std::string_view name, std::string_view parent) {
    // Works from the inside out: the parent first, then "/", then the name. The separator keeps
    // "ab" under "c" apart from "b" under "ca". A clip with no parent name hashes as "/" and its
    // name.
    return hashOf(name, hashOf("/", hashOf(parent)));
}

// Continues a name key with "#" and the text, so the same clip gets a new key whenever its text
// changes. An empty text still mixes in the "#".
std::uint64_t textKey(std::uint64_t nameKey, std::string_view text) {
    return hashOf(text, hashOf("#", nameKey));
}

// Takes half sizes, not whole ones: around(72, 72) is the box {-72, -72, 144, 144}, centred on the
// clip's origin.
Rect around(double halfWidth, double halfHeight) {
    return {-halfWidth, -halfHeight, 2 * halfWidth, 2 * halfHeight};
}

// Moves every edge outward by `by`, so the centre stays put: a box of 100 by 40 grown by 8 becomes
// 116 by 56.
Rect grown(const Rect& r, double by) {
    return {r.left - by, r.top - by, r.width + 2 * by, r.height + 2 * by};
}

// The tile style a piece clip's name gives: its kind from the first letters, red gears fixed.
int tileStyle(std::string_view name) {
    // The two prefixes are tested first because they do not go through kindByLabel, which gets
    // just the first two letters. A name shorter than that is passed whole, since substr accepts a
    // start of 0 on any string.
    if (name.starts_with("RED")) return kFixedTile;
    if (name.starts_with("YL")) return BIG;
    return kindByLabel(name.substr(0, 2));  // the blank tiles give kNoKind
}

// The number in a name like "hint18_mc"; 0 when there is none.
int numberIn(std::string_view name) {
    // Reads the first run of digits only: "hint18_mc" starts at the 1 and stops at the underscore,
    // giving 18. A number too large for an int also gives 0, because from_chars then leaves `n` as
    // it was.
    const std::size_t at = name.find_first_of("0123456789");
    if (at == std::string_view::npos) return 0;
    int n = 0;
    std::from_chars(name.data() + at, name.data() + name.size(), n);
    return n;
}

// What the art reads once from a clip's names beside the family its row gives it.
LookRule ruleOf(LookFamily family, std::string_view name, std::string_view parent) {
    // Stays 0 for the families that read nothing from their names. The name is parsed here, when
    // the rule is made, so that lookOf can work from `a` alone.
    int a = 0;
    if (family == LookFamily::Tile) a = tileStyle(name);
    if (family == LookFamily::Tutorial) a = numberIn(name);
    return {family, a, nameKey(name, parent)};
}

// Each row's family by its clip's name and its parent's name, as a clip of the stage and a
// view of one are known.
class FamilyIndex {
  public:
    FamilyIndex(std::span<const ClipLayout> rows, std::span<const LookFamily> looks) {
        // The two lists are matched by position, so a difference in length would give rows the
        // wrong family or read past the end of the shorter list.
        if (rows.size() != looks.size()) {
            throw std::logic_error("the stage layout's rows and their looks do not pair up");
        }
        for (std::size_t k = 0; k < rows.size(); ++k) {
            // emplace leaves an existing entry alone and hands it back with `fresh` false. Two
            // rows with the same key are therefore accepted as long as they agree on the family,
            // and the check below compares the new row with the one stored first.
            const auto [at, fresh] =
                families_.emplace(keyOf(rows[k].name, parentName(rows[k])), looks[k]);
            if (!fresh && at->second != looks[k]) {
                throw std::logic_error("the stage layout gives the clips " + at->first +
                                       " two looks");
            }
        }
    }
    // Expects the parent's bare name, not its path, because the constructor cuts each row's parent
    // down to its last part before building the key.
    std::optional<LookFamily> find(std::string_view name, std::string_view parent) const {
        const auto at = families_.find(keyOf(name, parent));
        if (at == families_.end()) return std::nullopt;
        return at->second;
    }

  private:
    static std::string_view parentName(const ClipLayout& row) {
        // A row names its parent by path, and only what follows the last slash is kept: "a/b"
        // gives "b", and "a" stays "a". Rows under different paths that end in the same parent
        // name thus share a key when their own names match too.
        const std::size_t slash = row.parent.rfind('/');
        return slash == std::string_view::npos ? row.parent : row.parent.substr(slash + 1);
    }
    static std::string keyOf(std::string_view name, std::string_view parent) {
        // A clip at the top of the stage is keyed by its name alone, with no leading slash, so its
        // key differs in form from that of a clip under a named parent.
        return parent.empty() ? std::string(name) : std::string(parent) + "/" + std::string(name);
    }

    std::unordered_map<std::string, LookFamily> families_;
};

// The game's own, made once, when the first look is asked for.
const FamilyIndex& gameFamilies() {
    // A local static is built on the first call, even when several threads make it at once. If the
    // constructor throws, nothing is kept and the next call tries again.
    static const FamilyIndex index(stageLayout(), stageLooks());
    return index;
}

// Makes one rule for each clip in the order of the ids, so that LookTable can use an id directly
// as an index. Every path through the loop must push exactly one rule, or all later clips would
// get their neighbour's look.
std::vector<LookRule> rulesOf(const Stage& stage, const FamilyIndex& families) {
    std::vector<LookRule> rules;
    rules.reserve(stage.clipCount());
    std::string unknown;
    for (std::size_t i = 0; i < stage.clipCount(); ++i) {
        const auto id = static_cast<ClipId>(i);
        // The root has no look to find, but it still takes a default rule, whose family is
        // Nothing, to hold its place in the list.
        if (id == stage.root()) {
            rules.emplace_back();
            continue;
        }
        const ClipId parent = stage.parent(id);
        const std::string_view name = stage.name(id);
        // A child of the root is looked up with an empty parent, matching the keys of rows that
        // name no parent. The same empty name goes into its hash key.
        const std::string_view parentName = parent == stage.root() || parent == kNoClip
                                                ? std::string_view{}
                                                : std::string_view(stage.name(parent));
        const std::optional<LookFamily> family = families.find(name, parentName);
        // An unknown clip does not stop the loop: its path is added to the list and a default rule
        // fills its place, so the exception below names all of them at once.
        if (!family) unknown += (unknown.empty() ? "" : ", ") + stage.path(id);
        rules.push_back(family ? ruleOf(*family, name, parentName) : LookRule{});
    }
    if (!unknown.empty()) throw std::logic_error("the art has no look for the clips " + unknown);
    return rules;
}

// Builds a gear from three layers, back to front: the shadow, the gear and `over`. Only the gear
// turns. OutputGear changes the last one through layers[2], so this order must hold. Any size
// other than kSmall is treated as big.
Look gearLook(int size, int finish, Picture over) {
    const GearForm& g = size == kSmall ? kSmallGear : kBigGear;
    const double r = g.tip() + 1;
    Look l;
    // The shadow's box is the gear's moved 3 right and 5 down, with 8 to spare on each side. With
    // r = 60 it runs from -65 to 71 across and from -63 to 73 down.
    l.add(Picture::GearShadow, size, {-r + 3 - 8, -r + 5 - 8, 2 * r + 16, 2 * r + 16}, false)
        .add(size == kSmall ? Picture::SmallGear : Picture::BigGear, finish, around(r, r))
        .round()
        .add(over, finish, around(r, r), false);
    return l;
}

// The icon becomes the variant, which tells buttons with different icons apart. The extent has 8
// units to spare around the box, while drawLayer still takes the radius from the box itself.
Look roundButton(std::uint64_t key, const ClipView& c, Icon icon) {
    Look l;
    l.key = key;
    l.add(Picture::RoundButton, static_cast<int>(icon), grown(c.box, 8));
    return l;
}

// A ring that turns with its clip around an icon that stays upright.
Look spinningButton(std::uint64_t key, const ClipView& c, Icon icon) {
    Look l;
    l.key = key;
    // round() marks the layer added last, so it has to come before the icon is added; after it,
    // the icon would be marked instead of the ring.
    l.add(Picture::ButtonRing, 0, c.box)
        .round()
        .add(Picture::ButtonIcon, static_cast<int>(icon), c.box, false);
    return l;
}

// Shared by the editor's parts: the frame is the variant and the text goes into the key, so a
// change in either gives a different picture.
Look editorPart(std::uint64_t key, const ClipView& c, Picture picture) {
    Look l;
    l.key = textKey(key, c.text);
    l.add(picture, c.frame, grown(c.box, 22));
    return l;
}

// The radius of the largest circle that fits in the box: 120 by 80 gives 40.
double radiusOf(const Rect& box) {
    return std::min(box.width, box.height) / 2;
}

}  // namespace

std::optional<LookRule> ruleFor(std::string_view name, std::string_view parent) {
    const std::optional<LookFamily> family = gameFamilies().find(name, parent);
    if (!family) return std::nullopt;
    return ruleOf(*family, name, parent);
}

// Picks the layers for one clip. For a cacheable look, whatever changes the picture has to show in
// the picture, the variant or the key: frames mostly go into the variant and texts into the key
// through textKey. A case that begins to draw from something else must add it there or clear
// `cacheable`, or a renderer could go on showing an old image.
Look lookOf(const LookRule& r, const ClipView& c) {
    using namespace geometry;
    Look l;
    const Rect stage{0, 0, kStageWidth, kStageHeight};
    using enum LookFamily;
    switch (r.family) {
        case Nothing:
            return l;
        case Backdrop:
            return l.add(Picture::Backdrop, 0, stage).covering(stage), l;
        case Cell:
            // Frame 2 is the lit slot and every other frame counts as 1, so there are just two
            // variants. The extent goes 22 past the tile's half size to hold the glow, which
            // drawCell strokes outside the slot.
            return l.add(Picture::Cell, c.frame == 2 ? 2 : 1,
                         around(kTile / 2 + 22, kTile / 2 + 22)),
                   l;
        // The variant packs style and state into one number, and drawTile recovers the style with
        // `variant % kTileLift`. This needs every style to be below kTileLift and kTileGlow to be
        // a multiple of it. The extents differ by state: a lifted tile reaches 118 right and 126
        // down, a resting one 104 and 108, since the shadow falls that way.
        case Tile:
            // Lifted, its shadow falls further and wider; marked, a glow rings it.
            if (c.frame == 2)
                return l.add(Picture::Tile, r.a + kTileLift, {-104, -104, 222, 230}), l;
            if (c.frame == 3)
                return l.add(Picture::Tile, r.a + kTileGlow, {-106, -106, 212, 214}), l;
            return l.add(Picture::Tile, r.a, {-96, -96, 200, 204}), l;
        case BrassGear:
            return gearLook(kBig, kBrassFinish, Picture::GearLight);
        case FixedGear:
            return gearLook(kBig, kRedFinish, Picture::FixedLock);
        case BlueGear:
            return gearLook(kSmall, kBlueFinish, Picture::GearLight);
        case DriveGear:
            return gearLook(kBig, kCopperFinish, Picture::GearLight);
        case OutputGear: {
            // The third layer is the badge. On frame 2 it keeps its picture but takes the variant
            // kWrongWay, which drawLayer turns into the flag for drawOutputBadge, and a fixed box
            // of 144 by 144 in place of the gear's own.
            Look g = gearLook(kSmall, kGreenFinish, Picture::OutputBadge);
            // Turning the wrong way on a loss, the output gear says so with arrows around it.
            if (c.frame == 2) g.layers[2].variant = kWrongWay, g.layers[2].extent = around(72, 72);
            return g;
        }
        case Arrows:
            return l.add(Picture::Arrows, c.frame == 2 ? 2 : 1, around(70, 70)).round(), l;
        case OutputMachine:
            return l.add(Picture::OutputMachine, 0, {-96, -96, 200, 220}), l;
        // The character and her rope change every frame of their runs: drawn as they are.
        case Rope:
            l.cacheable = false;
            // The length follows the clip's box with 20 to spare at each end: a box from 0 to 200
            // gives an extent from -20 to 220. The width is fixed at 60.
            return l.add(Picture::Rope, 0, Rect{-30, c.box.top - 20, 60, c.box.height + 40}), l;
        case Character:
            l.cacheable = false;
            return l.add(Picture::Character, 0, Rect{-50, -130, 100, 290}), l;
        case Emotion:
            l.cacheable = false;
            // The variant 1 reaches drawEmotion as a true flag, where Character's 0 reaches
            // drawCharacter as false.
            return l.add(Picture::Emotion, 1, Rect{-40, -130, 80, 260}), l;
        case Boom:
            l.cacheable = false;
            return l.add(Picture::Boom, 0, Rect{-70, 60, 140, 120}), l;
        case Plaque:
            // The text is part of the key, so plaques with different texts, or one whose text
            // changes, do not share an image.
            l.key = textKey(r.key, c.text);
            return l.add(Picture::Plaque, 0, grown(c.box, 8)), l;
        case Badge:
            l.key = textKey(r.key, c.text);
            return l.add(Picture::Badge, 0, grown(c.box, 4)), l;
        case MenuButton:
            return roundButton(r.key, c, Icon::Menu);
        case RestartButton:
            return roundButton(r.key, c, Icon::Restart);
        case HintButton:
            return roundButton(r.key, c, Icon::Hint);
        case PageBackButton:
            return roundButton(r.key, c, Icon::Left);
        case PageNextButton:
            return roundButton(r.key, c, Icon::Right);
        case NextLevelButton:
            return roundButton(r.key, c, Icon::Next);
        case MuteButton:
            // The mute button has a single key for both states; the icon in the variant is what
            // separates them.
            return roundButton(r.key, c, c.frame == 2 ? Icon::SpeakerOff : Icon::Speaker);
        case Thermo:
            l.key = r.key;
            return l.add(Picture::Thermo, c.frame, grown(c.box, 8)), l;
        case PlayButton:
            return spinningButton(r.key, c, Icon::Play);
        case OptionsButton:
            return spinningButton(r.key, c, Icon::Cog);
        case TwitterButton:
            return spinningButton(r.key, c, Icon::LetterT);
        case FacebookButton:
            return spinningButton(r.key, c, Icon::LetterF);
        // The button's own frame is the variant, and the parent's frame goes into the key. Frame 1
        // leaves the rule's key as it is, while frame 3, for example, hashes the text "3" onto it.
        case LabelButton:
            // Some say what their parent's frame means: "Checking…" while the overlay waits.
            l.key = c.parentFrame == 1 ? r.key : hashOf(std::to_string(c.parentFrame), r.key);
            return l.add(Picture::LabelButton, c.frame, grown(c.box, 8)), l;
        case Toggle:
            l.key = r.key;
            return l.add(Picture::Toggle, c.frame, grown(c.box, 8)), l;
        case LevelButton:
            l.key = r.key;
            return l.add(Picture::LevelButton, c.frame, grown(c.box, 4)), l;
        case PageDots:
            return l.add(Picture::PageDots, c.frame, grown(c.box, 30)), l;
        case Hearts:
            return l.add(Picture::Hearts, c.frame, grown(c.box, 20)), l;
        case Banner:
            l.key = r.key;
            return l.add(Picture::Banner, c.frame, grown(c.box, 10)), l;
        case Screen:
            // The opaque area is measured from the top of the box but uses the stage's size, not
            // the box's: with a top of -100 it runs from -100 to kStageHeight - 100.
            l.key = r.key;
            // Every screen stands on the workshop's wall, a stage high from the top of its box.
            return l.add(Picture::Screen, 0, c.box)
                       .covering({0, c.box.top, kStageWidth, kStageHeight}),
                   l;
        case Panel:
            l.key = r.key;
            return l.add(Picture::Panel, c.frame, c.box), l;
        case Story: {
            // Its pages wait for a press, the runs between them move every frame; each page
            // shows once a story, so none is kept past the time it shows.
            const int f = c.frame;
            const bool rest = std::find(timeline::kStoryRests.begin(), timeline::kStoryRests.end(),
                                        f) != timeline::kStoryRests.end();
            // On a resting frame the look has no layers, so drawClip paints nothing for this clip.
            if (rest) return l;
            l.cacheable = false;
            l.key = r.key;
            return l.add(Picture::Story, f, c.box), l;
        }
        case Tutorial:
            l.cacheable = false;
            // `a` is the number ruleOf read from the clip's name. It selects both the picture and
            // its extent, so the two must be kept in step.
            return l.add(Picture::Tutorial, r.a, detail::tutorialExtent(r.a)), l;
        case BlackFade:
        case WhiteFade:
            l.cacheable = false;
            // Both fades share one picture, and the variant gives the colour: drawLayer passes `v
            // == 1` on, which is true only for the white one.
            return l.add(Picture::Fade, r.family == WhiteFade ? 1 : 0, stage), l;
        case JamMark:
            l.key = r.key;
            return l.add(Picture::JamMark, c.frame, grown(c.box, 10)), l;
        case Notice:
            // With no text there is nothing to show, so the look stays empty and no image is made
            // for it. Lesson, ScoreNote and Text do the same.
            if (c.text.empty()) return l;
            l.key = textKey(r.key, c.text);
            return l.add(Picture::Notice, 0, grown(c.box, 8)), l;
        case Lesson:
            if (c.text.empty()) return l;
            l.key = textKey(r.key, c.text);
            return l.add(Picture::Lesson, 0, grown(c.box, 16)), l;
        case ScoreNote:
            if (c.text.empty()) return l;
            l.key = textKey(r.key, c.text);
            return l.add(Picture::ScoreNote, 0, grown(c.box, 8)), l;
        case Text:
            if (c.text.empty()) return l;
            l.key = textKey(r.key, c.text);
            return l.add(Picture::Text, 0, grown(c.box, 8)), l;
        case Focus: {
            // ringOn gives null for a frame without a ring, and the look is then empty. Otherwise
            // the ring's box gets 18 to spare on each side: a ring 100 wide has an extent 136
            // wide.
            const focus::Ring* ring = focus::ringOn(c.frame);
            if (!ring) return l;
            return l.add(Picture::FocusRing, c.frame,
                         around(ring->width / 2 + 18, ring->height / 2 + 18)),
                   l;
        }
        case DailyButton:
            // Unlike the notices and texts above, this button is still drawn when its text is
            // empty.
            l.key = textKey(r.key, c.text);
            return l.add(Picture::DailyButton, 0, grown(c.box, 8)), l;
        case EditorScreen:
            l.key = r.key;
            return l.add(Picture::EditorScreen, 0, c.box)
                       .covering({0, c.box.top, kStageWidth, kStageHeight}),
                   l;
        case EditorSlot:
            return editorPart(r.key, c, Picture::EditorSlot);
        case EditorTray:
            return editorPart(r.key, c, Picture::EditorTray);
        case EditorHeld:
            return editorPart(r.key, c, Picture::EditorHeld);
        case EditorOutput:
            return editorPart(r.key, c, Picture::EditorOutput);
        case EditorDrive:
            return editorPart(r.key, c, Picture::EditorDrive);
        case EditorVerdict:
            return editorPart(r.key, c, Picture::EditorVerdict);
        case EditorButton:
            return editorPart(r.key, c, Picture::EditorButton);
        case EditorEntry:
            return editorPart(r.key, c, Picture::EditorEntry);
    }
    // Reached only by a family that no case handles, which then draws nothing. Leaving out a
    // default lets compilers that check switches over enums point to a family added without a
    // case.
    return l;
}

// Finds the rule by names on every call, which costs string building and hashing. LookTable does
// that work once per clip, so code that draws each frame can use the other overload with a stored
// rule.
Look lookOf(const ClipView& c) {
    const std::optional<LookRule> rule = ruleFor(c.name, c.parent);
    if (!rule) throw std::logic_error("the art has no look for the clip " + std::string(c.name));
    return lookOf(*rule, c);
}

// Gathers the clip's present state. The name, parent and text are string_views that borrow their
// characters, so a view should be made afresh for each use and not kept while the stage changes.
ClipView viewOf(const Stage& stage, ClipId id) {
    const ClipId parent = stage.parent(id);
    ClipView v;
    v.name = stage.name(id);
    v.parent = parent == kNoClip ? std::string_view{} : std::string_view(stage.name(parent));
    v.frame = stage.currentFrame(id);
    v.frames = stage.totalFrames(id);
    // A clip without a parent reports parent frame 1, the value for which LabelButton leaves its
    // key unchanged.
    v.parentFrame = parent == kNoClip ? 1 : stage.currentFrame(parent);
    v.text = stage.text(id);
    v.box = stage.layoutOf(id).box;
    v.rotation = stage.rotation(id);
    return v;
}

LookTable::LookTable(const Stage& stage) : rules_(rulesOf(stage, gameFamilies())) {}

// The index is a temporary that goes away once the rules are made. That is fine because a LookRule
// holds only plain values and no reference to the rows or their names.
LookTable::LookTable(const Stage& stage, std::span<const ClipLayout> rows,
                     std::span<const LookFamily> looks)
    : rules_(rulesOf(stage, FamilyIndex(rows, looks))) {}

// Passes each picture to its drawing function with only what that function needs: the variant, the
// clip view or both. A function that takes just the variant cannot see the text or box, so
// anything new it must show has to be put into the variant by lookOf.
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
        // Both gear pictures end in the same call, which receives the finish but not the size.
        case Picture::SmallGear:
            return drawGear(p, v);
        case Picture::GearLight:
            return drawGearLight(p, v);
        case Picture::FixedLock:
            return drawFixedLock(p);
        case Picture::OutputBadge:
            // Compares with kWrongWay because in the ordinary case the variant is a finish, passed
            // on by gearLook; that finish must stay different from kWrongWay.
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
            // The radius comes from the clip's box, not from the layer's extent, which is larger.
            // Using the extent would draw the button too big by its margin.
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
        case Picture::Lesson:
            return drawLesson(p, c);
        case Picture::ScoreNote:
            return drawScoreNote(p, c);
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

// Draws the layers in the order they were added, so the first lies at the back. An empty look
// draws nothing. Unlike a renderer that caches, this paints every layer anew on each call.
void drawClip(Painter& p, const ClipView& c) {
    const Look look = lookOf(c);
    for (int k = 0; k < look.count; ++k) {
        const Layer& layer = look.layers[static_cast<std::size_t>(k)];
        // Each layer gets its own save and restore, so turning one back upright does not carry
        // over to the next. For a gear at 30 degrees the shadow is turned by -30, the gear is left
        // alone and the light is turned by -30 again.
        p.save();
        if (!layer.turns && c.rotation != 0) p.rotate(-c.rotation);
        drawLayer(p, layer, c);
        p.restore();
    }
}

}  // namespace gt::art
