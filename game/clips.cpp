/*
 * Turns the stage's clip names into one Clips value, so that the game's logic can hold ids instead
 * of looking up paths. resolveClips wraps the stage in a Resolver, fills the named fields in one
 * initializer, then fills the arrays in loops that build each path from a number or a table. A
 * path the stage does not know throws at once, so no half-filled Clips is returned. The stage must
 * therefore have its whole layout before the call.
 */
#include "game/clips.h"

#include <stdexcept>
#include <string>

namespace gt {
namespace {

// Turns the stage's kNoClip answer into an exception, so an id returned from here stands for a
// clip that was found. A clip that may rightly be absent must not be asked for through it.
class Resolver {
  public:
    explicit Resolver(const Stage& s) : stage_(s) {}
    ClipId operator()(std::string_view path) const {
        const ClipId id = stage_.find(path);
        // The whole path goes into the message, so a missing child such as "end_mc/rope_mc" is
        // told apart from a clip of the same name elsewhere.
        if (id == kNoClip) throw std::logic_error("stage layout lacks " + std::string(path));
        return id;
    }

  private:
    // Held by reference: the stage must outlive the resolver, which here lasts for one call of
    // resolveClips.
    const Stage& stage_;
};

}  // namespace

// A field that bears its clip's name, under the path `in` ("" at the top of the stage): the
// name is written once, so no field can be handed another's clip, and a field moved in Clips
// stops this from compiling instead of swapping two clips.
#define GT_NAMED(in, field) .field = at(in #field)

Clips resolveClips(const Stage& stage) {
    // GT_NAMED expands to a call of `at`, so this variable must keep that name.
    const Resolver at(stage);
    // GT_NAMED("end_mc/", rope_mc) becomes .rope_mc = at("end_mc/rope_mc"), the two literals
    // joined by the compiler. Entries must follow the order of the fields in Clips. A field left
    // out still compiles and silently keeps kNoClip, so a new field needs its entry here too.
    Clips c{
        GT_NAMED("", redLarge_mc),
        GT_NAMED("redLarge_mc/", arrows_mc),
        GT_NAMED("", end_mc),
        GT_NAMED("end_mc/", greenSmall_mc),
        GT_NAMED("end_mc/", rope_mc),
        GT_NAMED("end_mc/", female_mc),
        GT_NAMED("end_mc/female_mc/", femaleEmotion_mc),
        GT_NAMED("end_mc/female_mc/", boom_mc),
        GT_NAMED("", animation_mc),
        GT_NAMED("", block_mc),
        GT_NAMED("", saveNotice_txt),
        GT_NAMED("", jam_mc),
        GT_NAMED("", lesson_txt),
        GT_NAMED("", focus_mc),

        GT_NAMED("", clickSound_mc),
        GT_NAMED("", cogSound_mc),
        GT_NAMED("", cogSoundNo_mc),
        GT_NAMED("", ropeSound_mc),
        GT_NAMED("", winSound_mc),
        GT_NAMED("", loseSound_mc),

        GT_NAMED("", level_txt),
        GT_NAMED("", moves_txt),
        GT_NAMED("", hints_txt),
        GT_NAMED("", thermo_mc),
        GT_NAMED("", menu_btn),
        GT_NAMED("", restart_btn),
        GT_NAMED("", hints_btn),
        GT_NAMED("", muteAll_mc),
        GT_NAMED("", hint01_mc),
        GT_NAMED("", hint02_mc),
        GT_NAMED("", hint18_mc),
        GT_NAMED("", story_mc),
        GT_NAMED("", black_mc),
        GT_NAMED("", white_mc),
        GT_NAMED("", splash_mc),

        .movesOut = {.clip = at("movesOut_mc"), GT_NAMED("movesOut_mc/", restartLevel_btn)},
        .purchase = {.clip = at("purchase_mc"), GT_NAMED("purchase_mc/", hints_txt)},
        .minHearts = {.clip = at("minHearts_mc"),
                      GT_NAMED("minHearts_mc/", min_mc),
                      GT_NAMED("minHearts_mc/", levelSelect_btn)},
        .subMenu = {.clip = at("subMenu_mc"),
                    GT_NAMED("subMenu_mc/", continue_btn),
                    GT_NAMED("subMenu_mc/", restartLevel_btn),
                    GT_NAMED("subMenu_mc/", levelSelect_btn),
                    GT_NAMED("subMenu_mc/", mainMenu_btn)},
        .score = {.clip = at("score_mc"),
                  GT_NAMED("score_mc/", level_txt),
                  GT_NAMED("score_mc/", moves_txt),
                  GT_NAMED("score_mc/", thermo_mc),
                  GT_NAMED("score_mc/", par_txt),
                  GT_NAMED("score_mc/", rate_mc),
                  GT_NAMED("score_mc/", congrats_mc),
                  GT_NAMED("score_mc/", nextLevel_btn),
                  GT_NAMED("score_mc/", restartLevel_btn),
                  GT_NAMED("score_mc/", menu_btn),
                  GT_NAMED("score_mc/", share_btn)},
        .go = {.clip = at("go_mc"),
               GT_NAMED("go_mc/", levels_mc),
               GT_NAMED("go_mc/", levelPage_mc),
               GT_NAMED("go_mc/", hearts_txt),
               GT_NAMED("go_mc/", next_btn),
               GT_NAMED("go_mc/", back_btn),
               GT_NAMED("go_mc/", mainMenu_btn)},
        .mainMenu = {.clip = at("mainMenu_mc"),
                     GT_NAMED("mainMenu_mc/", play_btn),
                     GT_NAMED("mainMenu_mc/", options_btn),
                     GT_NAMED("mainMenu_mc/", twitter_btn),
                     GT_NAMED("mainMenu_mc/", facebook_btn),
                     GT_NAMED("mainMenu_mc/", daily_btn)},
        .options = {.clip = at("options_mc"),
                    GT_NAMED("options_mc/", music_mc),
                    GT_NAMED("options_mc/", sound_mc),
                    GT_NAMED("options_mc/", resetGame_btn),
                    GT_NAMED("options_mc/", back_btn),
                    GT_NAMED("options_mc/", sure_mc),
                    GT_NAMED("options_mc/sure_mc/", yes_btn),
                    GT_NAMED("options_mc/sure_mc/", no_btn),
                    GT_NAMED("options_mc/", editor_btn)},
        .editor = {.clip = at("editor_mc"),
                   GT_NAMED("editor_mc/", drive_mc),
                   GT_NAMED("editor_mc/", verdict_mc),
                   GT_NAMED("editor_mc/", held_mc),
                   GT_NAMED("editor_mc/", back_btn),
                   GT_NAMED("editor_mc/", try_btn),
                   GT_NAMED("editor_mc/", share_btn)},
        .noInternet = {.clip = at("noInternetConnection_mc"),
                       GT_NAMED("noInternetConnection_mc/", retryConnection_btn),
                       GT_NAMED("noInternetConnection_mc/", getGame_btn)},
    };

    // The numbered clips, by the number in their names.
    for (int cell : kPlayableCells) c.cell[cell] = at("cell" + std::to_string(cell));
    // One index p serves kPieces and all four arrays, so a piece's tile, hit area and gears are
    // found under the same PieceId.
    for (int p = 0; p < kGearPieces; ++p) {
        const std::string name(kPieces[p].name);
        c.piece[p] = at(name);
        c.hit[p] = at(name + "/hit");
        const bool big = kPieces[p].kind == BIG;
        // A big piece has one gear and the others two. A piece DR01_mc that is not BIG gives
        // "DR01_mc/blueSmallDown_mc" here and "DR01_mc/blueSmallLeft_mc" below.
        c.firstGear[p] = at(name + (big ? "/yellowLarge_mc" : "/blueSmallDown_mc"));
        // For a big piece kNoClip is stored without asking `at`, which would throw. Code that uses
        // secondGear must allow for it.
        c.secondGear[p] = big ? kNoClip : at(name + "/blueSmallLeft_mc");
    }
    // The table holds the full names. It may have at most ten, the size of spareTile.
    for (std::size_t s = 0; s < kSpareTiles.size(); ++s) c.spareTile[s] = at(kSpareTiles[s]);
    // The zero is part of the literal, so this pattern fits one-digit pages only: page 6 gives
    // "story_mc/page06_btn".
    for (int page = 1; page <= 6; ++page) {
        c.storyPage[page] = at("story_mc/page0" + std::to_string(page) + "_btn");
    }
    // Level numbers index the array directly, and the names carry no leading zero: level 7 is
    // "level7_mc".
    for (int level = 1; level <= 54; ++level) {
        c.go.level[level] = at("go_mc/levels_mc/level" + std::to_string(level) + "_mc");
    }
    for (int cell : kPlayableCells) {
        c.editor.slot[cell] = at("editor_mc/slot" + std::to_string(cell) + "_mc");
    }
    // The bound is the size of tray: looks 1 to 8 are filled and index 0 keeps kNoClip.
    for (int look = 1; look < 9; ++look) {
        c.editor.tray[look] = at("editor_mc/tray" + std::to_string(look) + "_mc");
    }
    return c;
}

#undef GT_NAMED

}  // namespace gt
