#pragma once
// Every clip that the game's logic moves, resolved from the stage by name once at start-up.
// A field bears its clip's name, and its group's clip is `clip`: clips.cpp resolves each by that
// name, never by its place in the struct.

#include <array>

#include "core/board/pieces.h"
#include "core/runtime/stage.h"

namespace gt {

struct Clips {
    // The board.
    std::array<ClipId, 10> cell{};  // cell1 ... cell9; index 0 and 3 unused
    std::array<ClipId, kGearPieces> piece{};
    std::array<ClipId, kGearPieces> hit{};
    std::array<ClipId, kGearPieces> firstGear{};   // blueSmallDown_mc, or yellowLarge_mc
    std::array<ClipId, kGearPieces> secondGear{};  // blueSmallLeft_mc; kNoClip for big gears
    std::array<ClipId, 10> spareTile{};
    ClipId redLarge_mc = kNoClip, arrows_mc = kNoClip;
    ClipId end_mc = kNoClip, greenSmall_mc = kNoClip, rope_mc = kNoClip;
    ClipId female_mc = kNoClip, femaleEmotion_mc = kNoClip, boom_mc = kNoClip;
    ClipId animation_mc = kNoClip, block_mc = kNoClip;
    ClipId saveNotice_txt = kNoClip;  // the progress cannot be saved
    ClipId jam_mc = kNoClip;          // where a jammed loop closes
    ClipId lesson_txt = kNoClip;      // why the first loss was lost, or the first jam jammed
    ClipId focus_mc = kNoClip;        // the keyboard's focus ring and board cursor

    // Effects: each sounds when played from its frame 2.
    ClipId clickSound_mc = kNoClip, cogSound_mc = kNoClip, cogSoundNo_mc = kNoClip;
    ClipId ropeSound_mc = kNoClip, winSound_mc = kNoClip, loseSound_mc = kNoClip;

    // The in-level controls and overlays.
    ClipId level_txt = kNoClip, moves_txt = kNoClip, hints_txt = kNoClip, thermo_mc = kNoClip;
    ClipId menu_btn = kNoClip, restart_btn = kNoClip, hints_btn = kNoClip, muteAll_mc = kNoClip;
    ClipId hint01_mc = kNoClip, hint02_mc = kNoClip, hint18_mc = kNoClip;
    ClipId story_mc = kNoClip, black_mc = kNoClip, white_mc = kNoClip, splash_mc = kNoClip;
    std::array<ClipId, 7> storyPage{};  // page01_btn ... page06_btn; index 0 unused

    struct {
        ClipId clip = kNoClip, restartLevel_btn = kNoClip;
    } movesOut;
    struct {
        ClipId clip = kNoClip, hints_txt = kNoClip;
    } purchase;
    struct {
        ClipId clip = kNoClip, min_mc = kNoClip, levelSelect_btn = kNoClip;
    } minHearts;
    struct {
        ClipId clip = kNoClip, continue_btn = kNoClip, restartLevel_btn = kNoClip;
        ClipId levelSelect_btn = kNoClip, mainMenu_btn = kNoClip;
    } subMenu;
    struct {
        ClipId clip = kNoClip, level_txt = kNoClip, moves_txt = kNoClip, thermo_mc = kNoClip;
        ClipId par_txt = kNoClip;
        ClipId rate_mc = kNoClip, congrats_mc = kNoClip, nextLevel_btn = kNoClip;
        ClipId restartLevel_btn = kNoClip, menu_btn = kNoClip;
        ClipId share_btn = kNoClip;  // a daily puzzle's only
    } score;
    struct {
        ClipId clip = kNoClip, levels_mc = kNoClip, levelPage_mc = kNoClip, hearts_txt = kNoClip;
        ClipId next_btn = kNoClip, back_btn = kNoClip, mainMenu_btn = kNoClip;
        std::array<ClipId, 55> level{};  // level1_mc ... level54_mc; index 0 unused
    } go;
    struct {
        ClipId clip = kNoClip, play_btn = kNoClip, options_btn = kNoClip;
        ClipId twitter_btn = kNoClip, facebook_btn = kNoClip;
        ClipId daily_btn = kNoClip;
    } mainMenu;
    struct {
        ClipId clip = kNoClip, music_mc = kNoClip, sound_mc = kNoClip, resetGame_btn = kNoClip;
        ClipId back_btn = kNoClip, sure_mc = kNoClip, yes_btn = kNoClip, no_btn = kNoClip;
        ClipId editor_btn = kNoClip;
    } options;
    struct {
        ClipId clip = kNoClip, drive_mc = kNoClip, verdict_mc = kNoClip, held_mc = kNoClip;
        ClipId back_btn = kNoClip, try_btn = kNoClip, share_btn = kNoClip;
        std::array<ClipId, 10> slot{};  // slot1_mc ... slot9_mc; index 0 and 3 unused
        std::array<ClipId, 9> tray{};   // tray1_mc ... tray8_mc, by look; index 0 unused
    } editor;
    struct {
        ClipId clip = kNoClip, retryConnection_btn = kNoClip, getGame_btn = kNoClip;
    } noInternet;
};

// Throws std::logic_error naming the first clip the layout lacks.
Clips resolveClips(const Stage& stage);

}  // namespace gt
