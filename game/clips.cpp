/*
 * Turns the stage's clip paths into the ids that the game's logic works with, filling one Clips
 * value in a single pass. Lookups go through a small function object that throws on a path the
 * stage does not know, so the caller gets either a complete set or an exception, not a half-filled
 * one. A slash in a path steps from a parent clip to its child, which keeps clips of equal name
 * apart, such as level_txt and score_mc/level_txt.
 */
#include "game/clips.h"

#include <stdexcept>
#include <string>

namespace gt {
namespace {

// Holds the stage by reference, so it may not outlive the stage it was given; resolveClips keeps
// its one on the stack.
class Resolver {
  public:
    explicit Resolver(const Stage& s) : stage_(s) {}
    ClipId operator()(std::string_view path) const {
        const ClipId id = stage_.find(path);
        // kNoClip is also a proper value in Clips, for the second gear of a big piece. Passing it
        // on here would make a misspelt path look like an intended gap, so the path is named in
        // the exception instead.
        if (id == kNoClip) throw std::logic_error("stage layout lacks " + std::string(path));
        return id;
    }

  private:
    const Stage& stage_;
};

}  // namespace

Clips resolveClips(const Stage& stage) {
    const Resolver at(stage);
    Clips c;
    // The index is the cell's own number, so "cell9" lands in c.cell[9]; the entries that
    // kPlayableCells skips keep their initial value.
    for (int cell : kPlayableCells) c.cell[cell] = at("cell" + std::to_string(cell));
    for (int p = 0; p < kGearPieces; ++p) {
        const std::string name(kPieces[p].name);
        c.piece[p] = at(name);
        // A piece named DR01_mc has its hit area at "DR01_mc/hit" and, being small, its gears at
        // "DR01_mc/blueSmallDown_mc" and "DR01_mc/blueSmallLeft_mc".
        c.hit[p] = at(name + "/hit");
        const bool big = kPieces[p].kind == BIG;
        c.firstGear[p] = at(name + (big ? "/yellowLarge_mc" : "/blueSmallDown_mc"));
        // A big piece has one gear, so this is set without a lookup, which would throw for a clip
        // the layout does not have.
        c.secondGear[p] = big ? kNoClip : at(name + "/blueSmallLeft_mc");
    }
    // spareTile has room for 10 ids and the index is not checked, so kSpareTiles must not grow
    // past that without it.
    for (std::size_t s = 0; s < kSpareTiles.size(); ++s) c.spareTile[s] = at(kSpareTiles[s]);
    c.redLarge_mc = at("redLarge_mc");
    c.arrows_mc = at("redLarge_mc/arrows_mc");
    c.end_mc = at("end_mc");
    c.greenSmall_mc = at("end_mc/greenSmall_mc");
    c.rope_mc = at("end_mc/rope_mc");
    c.female_mc = at("end_mc/female_mc");
    c.femaleEmotion_mc = at("end_mc/female_mc/femaleEmotion_mc");
    c.boom_mc = at("end_mc/female_mc/boom_mc");
    c.animation_mc = at("animation_mc");
    c.block_mc = at("block_mc");
    c.focus_mc = at("focus_mc");
    c.saveNotice_txt = at("saveNotice_txt");
    c.jam_mc = at("jam_mc");

    c.clickSound_mc = at("clickSound_mc");
    c.cogSound_mc = at("cogSound_mc");
    c.cogSoundNo_mc = at("cogSoundNo_mc");
    c.ropeSound_mc = at("ropeSound_mc");
    c.winSound_mc = at("winSound_mc");
    c.loseSound_mc = at("loseSound_mc");

    c.level_txt = at("level_txt");
    c.moves_txt = at("moves_txt");
    c.hints_txt = at("hints_txt");
    c.thermo_mc = at("thermo_mc");
    c.menu_btn = at("menu_btn");
    c.restart_btn = at("restart_btn");
    c.hints_btn = at("hints_btn");
    c.muteAll_mc = at("muteAll_mc");
    c.hint01_mc = at("hint01_mc");
    c.hint02_mc = at("hint02_mc");
    c.hint18_mc = at("hint18_mc");
    c.story_mc = at("story_mc");
    c.black_mc = at("black_mc");
    c.white_mc = at("white_mc");
    c.splash_mc = at("splash_mc");
    for (int page = 1; page <= 6; ++page) {
        // The zero is part of the literal, so this naming holds for pages 1 to 9 only: page 6
        // gives "story_mc/page06_btn".
        c.storyPage[page] = at("story_mc/page0" + std::to_string(page) + "_btn");
    }

    // The panels from here on are filled by position. All their fields are ClipId, so a change of
    // field order in clips.h still compiles but puts ids into the wrong fields; change both
    // together.
    c.movesOut = {at("movesOut_mc"), at("movesOut_mc/restartLevel_btn")};
    c.purchase = {at("purchase_mc"), at("purchase_mc/hints_txt")};
    c.minHearts = {at("minHearts_mc"), at("minHearts_mc/min_mc"),
                   at("minHearts_mc/levelSelect_btn")};
    c.subMenu = {at("subMenu_mc"), at("subMenu_mc/continue_btn"), at("subMenu_mc/restartLevel_btn"),
                 at("subMenu_mc/levelSelect_btn"), at("subMenu_mc/mainMenu_btn")};
    c.score = {at("score_mc"),
               at("score_mc/level_txt"),
               at("score_mc/moves_txt"),
               at("score_mc/thermo_mc"),
               at("score_mc/rate_mc"),
               at("score_mc/congrats_mc"),
               at("score_mc/nextLevel_btn"),
               at("score_mc/restartLevel_btn"),
               at("score_mc/menu_btn")};
    c.go.clip = at("go_mc");
    c.go.levels_mc = at("go_mc/levels_mc");
    c.go.levelPage_mc = at("go_mc/levelPage_mc");
    c.go.hearts_txt = at("go_mc/hearts_txt");
    c.go.next_btn = at("go_mc/next_btn");
    c.go.back_btn = at("go_mc/back_btn");
    c.go.mainMenu_btn = at("go_mc/mainMenu_btn");
    for (int level = 1; level <= 54; ++level) {
        // Level numbers carry no leading zero, unlike the story pages: "level1_mc" up to
        // "level54_mc".
        c.go.level[level] = at("go_mc/levels_mc/level" + std::to_string(level) + "_mc");
    }
    c.mainMenu = {at("mainMenu_mc"), at("mainMenu_mc/play_btn"), at("mainMenu_mc/options_btn"),
                  at("mainMenu_mc/twitter_btn"), at("mainMenu_mc/facebook_btn")};
    // Has to follow the braced assignment above, which replaces the whole struct and so sets
    // daily_btn back to kNoClip. The same goes for options.editor_btn below.
    c.mainMenu.daily_btn = at("mainMenu_mc/daily_btn");
    c.options = {at("options_mc"),
                 at("options_mc/music_mc"),
                 at("options_mc/sound_mc"),
                 at("options_mc/resetGame_btn"),
                 at("options_mc/back_btn"),
                 at("options_mc/sure_mc"),
                 at("options_mc/sure_mc/yes_btn"),
                 at("options_mc/sure_mc/no_btn")};
    c.options.editor_btn = at("options_mc/editor_btn");
    c.editor.clip = at("editor_mc");
    c.editor.drive_mc = at("editor_mc/drive_mc");
    c.editor.verdict_mc = at("editor_mc/verdict_mc");
    c.editor.held_mc = at("editor_mc/held_mc");
    c.editor.back_btn = at("editor_mc/back_btn");
    c.editor.try_btn = at("editor_mc/try_btn");
    c.editor.share_btn = at("editor_mc/share_btn");
    for (int cell : kPlayableCells) {
        c.editor.slot[cell] = at("editor_mc/slot" + std::to_string(cell) + "_mc");
    }
    for (int look = 1; look < 9; ++look) {
        // The tray number is the numeric value of the Look, as the editor indexes this array by
        // look.
        c.editor.tray[look] = at("editor_mc/tray" + std::to_string(look) + "_mc");
    }
    c.noInternet = {at("noInternetConnection_mc"),
                    at("noInternetConnection_mc/retryConnection_btn"),
                    at("noInternetConnection_mc/getGame_btn")};
    return c;
}

}  // namespace gt
