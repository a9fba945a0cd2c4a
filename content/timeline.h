#pragma once
// The timelines of the authored clips: every frame number the game and the art rely on, and
// the places where clips are parked out of sight. Frames count from 1. This is the one place
// they are named; the logic jumps to them, the art draws by them, the layout sizes the clips.

#include <array>

namespace gt::timeline {

// --- animation_mc: the scene around the board ------------------------------------------------
inline constexpr int kSceneFrames = 2129;
inline constexpr int kSceneRest = 1;  // the resting run, 1 to 1450, loops
inline constexpr int kSceneRestLast = 1450;
inline constexpr int kSceneLoss = 1451;        // the losing run
inline constexpr int kSceneWin = 1560;         // the winning run
inline constexpr int kSceneDriveStops = 1771;  // the drive gear stops as she reaches the top
inline constexpr int kSceneScore = 2129;       // the win is recorded and the score screen shown

// --- female_mc: the character on her rope --------------------------------------------------
inline constexpr int kCharacterFrames = 344;
inline constexpr int kCharacterRest = 1;
inline constexpr int kCharacterWin = 2;  // 2 to 200 the win winds her up
inline constexpr int kCharacterWinLast = 200;
inline constexpr int kCharacterLoss = 201;      // 201 to 344 the loss lets her down
inline constexpr int kCharacterLands = 303;     // on the winch drum, and the boom goes off
inline constexpr int kCharacterLossLast = 344;  // the level starts again

// --- rope_mc: one frame behind the character on a loss ------------------------------------
inline constexpr int kRopeWin = 2;
inline constexpr int kRopeWinLast = 201;
inline constexpr int kRopeLoss = 202;

// --- femaleEmotion_mc: her face ------------------------------------------------------------
inline constexpr int kEmotionHappy = 372;  // from here on she smiles

// --- greenSmall_mc: the output gear ------------------------------------------------------
inline constexpr int kOutputFrames = 2;
inline constexpr int kOutputPlain = 1;
inline constexpr int kOutputWrongWay = 2;  // on a loss: arrows show the way it turns

// --- jam_mc: the mark where a jammed loop closes -------------------------------------------
inline constexpr int kJamFrames = 30;
inline constexpr int kJamHidden = 1;
inline constexpr int kJamAppears = 2;       // 2 to 30 it pops up, then it stays while jammed
inline constexpr int kJamShakeFrames = 24;  // the two gears at the contact shake this long

// --- boom_mc, the fades and the sound effects ---------------------------------------------
inline constexpr int kBoomBurst = 2;
inline constexpr int kFadeFrames = 6;  // 1 rests out of sight, 2 to 6 fade
inline constexpr int kFadeRun = 2;
inline constexpr int kEffectFrames = 12;
inline constexpr int kEffectSounds = 2;  // an effect clip sounds when it plays from here

// --- story_mc: three segments of pages ---------------------------------------------------
inline constexpr int kStoryFrames = 242;
inline constexpr int kStoryOpening = 2;   // chapter one, before level 1: 2 to 103
inline constexpr int kStoryFinale = 105;  // chapter two, before level 54: 105 to 208
inline constexpr int kStoryEnding = 210;  // the end, after level 54: 210 to 241
// Frames where it rests, showing nothing; they close the segments.
inline constexpr std::array<int, 4> kStoryRests{1, 104, 209, 242};
// A page of the story, which waits for a press on its button; `next` is where that press
// takes the story, and `plays` whether it runs on from there.
struct StoryPage {
    int frame, button, next;
    bool plays;
};
inline constexpr std::array<StoryPage, 6> kStoryPages{{
    {73, 3, 74, false},
    {74, 4, 75, true},
    {178, 1, 179, false},
    {179, 2, 180, true},
    {210, 5, 211, false},
    {211, 6, 212, true},
}};
constexpr bool isStoryPage(int frame) {
    for (const StoryPage& p : kStoryPages) {
        if (p.frame == frame) return true;
    }
    return false;
}

// --- where clips are parked out of sight --------------------------------------------------
inline constexpr double kAlignY = 61.15;             // y of every full screen while it is shown
inline constexpr double kParkedX = 1500;             // screens, fades and the board's block, right
inline constexpr double kPanelParkedX = -4000;       // panels, left of the stage
inline constexpr double kOverlayParkedX = 4000;      // the connectivity overlay
inline constexpr double kLevelSelectInPlayX = 4500;  // the level select while a level is played
inline constexpr double kMenuBelowY = 1200;
// A tile's frames: at rest, lifted by a press, and marked as moved by a hint.
inline constexpr int kTileRest = 1, kTileLifted = 2, kTileMarked = 3, kTileFrames = 3;
// A lifted tile is drawn this much larger, as if nearer; a finger carries it this far above
// the touch, about a finger's width on a phone, so that the finger does not hide it.
inline constexpr double kTileLiftScale = 1.06;
inline constexpr double kFingerLift = 130;
// How long a hint's moved tiles stay marked, counted from the hint: the glide and a second.
inline constexpr double kHintMarkMs = 1300;

// Where the line that tells the player why a level was lost, or why the train jammed, stands:
// below the board, right of the drive gear, clear of what it explains.
inline constexpr double kLessonX = 438, kLessonY = 893;
// Frames the first loss stays on the board with its line after the loss has played: 3 s.
inline constexpr int kLessonHoldFrames = 180;
inline constexpr double kNoticeX =
    320;  // the save notice while it is shown          // the in-level menu below the stage

// The connectivity overlay's frame while its "Try again" waits for the answer.
inline constexpr int kOverlayChecking = 2;

}  // namespace gt::timeline
