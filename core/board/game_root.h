#pragma once
// GameRoot: the one object that owns the game's state and its handlers for the whole run.
// Fields keep the game's names; pieces and cells live in arrays indexed by piece and by cell.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/board/gear_board.h"
#include "core/board/walk.h"
#include "core/runtime/stage.h"

namespace gt {

// Handler names, as they are registered on the stage.
namespace handlers {
inline constexpr std::string_view update = "update";
inline constexpr std::string_view mouse_up = "mouse_up";
}  // namespace handlers

// Clips that the board's logic moves, resolved once at start-up.
struct BoardClips {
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
    ClipId ropeSound_mc = kNoClip, loseSound_mc = kNoClip;
};

class GameRoot {
  public:
    GameRoot();
    GameRoot(const GameRoot&) = delete;
    GameRoot& operator=(const GameRoot&) = delete;

    Stage stage;
    BoardClips clips;

    // --- game state ---------------------------------------------------------------------
    int levelNumber = 1;
    std::optional<int> two;  // the level's par; no value until the first level start
    int one = 20;
    int eps = 2;
    int moves = 0;
    bool orient = true;
    GearBoard board;  // cells, pieces' gear fields and `jammed`
    double greenSmall_mcrotate = 0;
    double greenSmall_mcshift = 0;
    double faster3 = 0;
    bool effectMute = false;
    bool musicMute = false;
    double levelX = 0;
    bool restart = false;
    bool hintsUsed = false;
    PieceId thisMovie = kNoPiece;  // the piece being dragged
    int currentCell = 0;
    double xPos = 0, yPos = 0;

    bool isEmpty(int cell) const { return board.isEmpty(cell); }
    std::string_view contentCell(int cell) const;  // the piece's name, "" for none
    GearState& piece(PieceId p) { return board.pieces[p]; }

    // --- the board ------------------------------------------------------------------------
    void clearGrid();
    void clearGrid_001();
    void putContent();
    void putContent_001();

    // --- the gear train -------------------------------------------------------------------
    void checkGame();
    void checkWin();
    void update();
    void registerUpdate();
    void unregisterUpdate();

    // --- hand-overs to the rest of the game -------------------------------------------------
    void refreshAd();
    void showSmartBanner();
    void playEffect(ClipId effect);
    void unlockLevel();
    void jumpToLevels();
    void restartGame();

    // What the hand-overs were asked to do, in order; read by tests.
    std::vector<std::string> handOvers;
    int evaluations = 0;  // evaluations that ran past the budget guard, for tests

  private:
    void resolveClips();
    void bindCharacterFrames();
    void placePiece(int cell, PieceId p, bool glide);
};

}  // namespace gt
