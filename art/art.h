#pragma once
// The pictures of the clips. Each clip draws only its own picture, at its origin, for its
// current frame and text; the renderer places it and draws its children.
//
// A clip's look is one to three layers. A layer that turns follows the clip's own rotation; one
// that does not stays upright while the clip turns (the light on a gear's hub, the shadow under
// it, the lock on a fixed gear), so the room's light does not spin with the gears. A look that
// is `cacheable` depends on nothing but its pictures, variants and key, so a renderer may draw
// each layer once into an image and composite it every frame.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "art/painter.h"
#include "content/layout/look_family.h"
#include "core/runtime/geometry.h"
#include "core/runtime/stage.h"

namespace gt::art {

// What the art may read of a clip.
struct ClipView {
    std::string_view name;
    std::string_view parent;  // the parent's name; "" for a clip at the top of the stage
    int frame = 1;
    int frames = 1;
    int parentFrame = 1;
    std::string_view text;
    Rect box;
    double rotation = 0;  // the clip's own, in degrees clockwise
};

// What the art sees of a clip of the stage as it stands now.
ClipView viewOf(const Stage& stage, ClipId id);

enum class Picture : std::uint8_t {
    None,
    Backdrop,
    Cell,
    Tile,
    GearShadow,
    BigGear,
    SmallGear,
    GearLight,
    FixedLock,
    OutputBadge,
    Arrows,
    OutputMachine,
    Rope,
    Character,
    Emotion,
    Boom,
    Plaque,
    Badge,
    Thermo,
    RoundButton,
    ButtonRing,
    ButtonIcon,
    LabelButton,
    Toggle,
    LevelButton,
    PageDots,
    Hearts,
    Banner,
    Screen,
    Panel,
    Story,
    Tutorial,
    Fade,
    Text,
    FocusRing,
    Notice,
    Lesson,
    ScoreNote,
    JamMark,
    DailyButton,
    EditorScreen,
    EditorSlot,
    EditorOutput,
    EditorDrive,
    EditorTray,
    EditorHeld,
    EditorVerdict,
    EditorButton,
    EditorEntry,
};

struct Layer {
    Picture picture = Picture::None;
    int variant = 0;
    Rect extent;  // where it paints, around the clip's origin
    bool turns = true;
    Rect cover{};        // where it paints every pixel opaque, around the clip's origin; often none
    bool round = false;  // it paints only inside the circle inscribed in its extent
};

struct Look {
    std::array<Layer, 3> layers{};
    int count = 0;
    bool cacheable = true;
    std::uint64_t key = 0;  // what else the pictures depend on: the clip's name, its text

    Look& add(Picture p, int variant, Rect extent, bool turns = true) {
        if (count < static_cast<int>(layers.size())) {
            layers[static_cast<std::size_t>(count++)] = {p, variant, extent, turns, {}, false};
        }
        return *this;
    }
    // The last layer added hides all behind it inside `area`.
    Look& covering(Rect area) {
        if (count > 0) layers[static_cast<std::size_t>(count - 1)].cover = area;
        return *this;
    }
    // The last layer added is a disc (a gear, a ring): however it turns, it stays in its box.
    Look& round() {
        if (count > 0) layers[static_cast<std::size_t>(count - 1)].round = true;
        return *this;
    }
    bool empty() const { return count == 0; }
};

// A clip's look family, as its row of the stage layout gives it, with what the art reads once
// from its names.
struct LookRule {
    LookFamily family = LookFamily::Nothing;
    int a = 0;              // a tile's style; the level a tutorial teaches
    std::uint64_t key = 0;  // the clip's name and its parent's, hashed
};

// The rule for a clip of this name under a parent of that name ("" at the top of the stage), by
// the family the stage layout's row gives it; std::nullopt for a clip no row gives a look.
// Throws std::logic_error when two rows of the same two names give their clips different
// families, since neither could then be told by its names.
std::optional<LookRule> ruleFor(std::string_view name, std::string_view parent);

// The look of a clip under its rule, for the frame, text and box it shows now.
Look lookOf(const LookRule& rule, const ClipView& clip);

// For tools and tests: the rule by the view's names; throws std::logic_error for a clip the art
// does not know.
Look lookOf(const ClipView& clip);

// Every clip's rule by its id, resolved when the table is built, so a frame compares no names.
class LookTable {
  public:
    // By the game's stage layout. Throws std::logic_error naming every clip of the stage that no
    // row of the layout gives a look, or for rows that give one clip two, as ruleFor does.
    explicit LookTable(const Stage& stage);
    // By another layout's rows and the look family of each, row by row.
    LookTable(const Stage& stage, std::span<const ClipLayout> rows,
              std::span<const LookFamily> looks);
    const LookRule& operator[](ClipId id) const { return rules_[id]; }
    std::size_t size() const { return rules_.size(); }

  private:
    std::vector<LookRule> rules_;
};

// One layer, upright at the origin (the caller has applied the clip's rotation or not, as the
// layer wants), at full opacity.
void drawLayer(Painter& p, const Layer& layer, const ClipView& clip);

// Where a window is wider or taller than the stage, the room goes on beyond its edges: the
// wall, its panelling and faint gears over `area` (stage units: the whole window), darkening
// outward as the stage's wall darkens toward its edges.
void drawSurround(Painter& p, const Rect& area);

// The tint that a layer lying over the whole stage (a panel's scrim, a fade, the story's dusk)
// lays on the room beyond the stage as well; transparent for every other layer.
Color veilBeyond(const Layer& layer, const ClipView& clip);

// The whole look of the clip at its origin, with the clip's rotation already applied by the
// caller: the layers that do not turn are turned back upright here.
void drawClip(Painter& p, const ClipView& clip);

}  // namespace gt::art
