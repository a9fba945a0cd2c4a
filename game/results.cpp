// The score screen after a win, the ways back to the level select, and the restarts.
#include "content/level_tables.h"
#include "content/timeline.h"
#include "core/rules/budget.h"
#include "game/game_root.h"

namespace gt {
namespace {

// The restart button has two places. Beside the next button it stands at 228 and 412; alone it
// stands at 320, the midpoint of the two.
constexpr double kNextLevelX = 412, kRestartX = 228, kLastRestartX = 320;
constexpr double kShareX = 420;  // clear of the restart button beside it

// Beside the moves made: the par, and the moves that earn three hearts (one fewer).
std::string parLine(int par) {
    const int best = par - 1;
    // A par of 3 reads "three hearts in 2 moves", a par of 2 "three hearts in 1 move".
    return "Par " + std::to_string(par) + " \u2014 three hearts in " + std::to_string(best) +
           (best == 1 ? " move" : " moves");
}

}  // namespace

// Runs on each score screen, so a button shown for a daily puzzle is parked and loses its click
// handler at the next win that is not one.
void GameRoot::showDailyShare(bool shown) {
    stage.gotoAndStop(clips.score.share_btn, 1);
    if (shown) {
        stage.setX(clips.score.share_btn, kShareX);
        onClick(clips.score.share_btn, handlers::dailyShareClicked, &GameRoot::dailyShareClicked);
    } else {
        stage.setX(clips.score.share_btn, timeline::kParkedX);
        stage.unlisten(Event::Click, clips.score.share_btn, handlers::dailyShareClicked);
    }
}

void GameRoot::levelSelectClicked() {
    stage.setX(clips.minHearts.clip, timeline::kPanelParkedX);
    // The finale's score screen parks the next button and centres restart. This puts both back
    // while levelNumber still names the finale.
    if (level.levelNumber == kFinaleLevel) {
        stage.setX(clips.score.nextLevel_btn, kNextLevelX);
        stage.setX(clips.score.restartLevel_btn, kRestartX);
        stage.gotoAndStop(clips.score.congrats_mc, 1);
    }
    stage.setPosition(clips.subMenu.clip, timeline::kParkedX, timeline::kMenuBelowY);
    stage.setX(clips.score.clip, timeline::kParkedX);
    unregisterUpdate();
    leaveLevelMenu();
    // A board of the editor's, tried, goes back to the editor.
    if (tryingEditorBoard()) return openEditor();
    enterLevelSelect();
    blackFade();
    clickSound();
}

void GameRoot::stopTutorials() {
    // Frame 1 is the resting frame; levelStart plays these overlays from frame 2.
    for (ClipId overlay : {clips.hint01_mc, clips.hint02_mc, clips.hint18_mc}) {
        stage.gotoAndStop(overlay, 1);
    }
}

// True only while the score screen stands exactly where jumpToLevels puts it, is shown, and lies
// above both the scene and the end clip. Moving it anywhere else in jumpToLevels means changing
// the position test here too.
bool GameRoot::sceneCovered() const {
    const ClipId score = clips.score.clip;
    if (stage.x(score) != 0 || stage.y(score) != timeline::kAlignY || !stage.shown(score)) {
        return false;
    }
    const int over = stage.depth(score);
    return over > stage.depth(clips.animation_mc) && over > stage.depth(clips.end_mc);
}

// Turns a finished win into the score screen. It reads moves, par and limit before a restart or
// next level resets them, and takes update off; nextLevelClicked and restartLevelClicked register
// it again.
void GameRoot::jumpToLevels() {
    playEffect(clips.winSound_mc);
    stopTutorials();
    stage.setX(clips.block_mc, timeline::kParkedX);
    stage.bringToFront(clips.score.clip);
    stage.setPosition(clips.score.clip, 0, timeline::kAlignY);
    stage.setText(clips.score.level_txt,
                  playingOutside() ? outside.title : std::to_string(level.levelNumber));
    stage.setText(clips.score.moves_txt, std::to_string(level.moves));
    stage.setText(clips.score.par_txt, parLine(*level.two));
    // The two clips count in opposite directions: three hearts is thermo frame 1 with rate frame
    // 3, one heart is thermo frame 3 with rate frame 1.
    switch (rating(level.moves, *level.two, level.one)) {
        case 3:
            stage.gotoAndStop(clips.score.thermo_mc, 1);
            stage.gotoAndStop(clips.score.rate_mc, 3);
            break;
        case 2:
            stage.gotoAndStop(clips.score.thermo_mc, 2);
            stage.gotoAndStop(clips.score.rate_mc, 2);
            break;
        case 1:
            stage.gotoAndStop(clips.score.thermo_mc, 3);
            stage.gotoAndStop(clips.score.rate_mc, 1);
            break;
        default:
            break;  // the frames stay as the last win set them
    }
    onClick(clips.score.nextLevel_btn, handlers::nextLevelClicked, &GameRoot::nextLevelClicked);
    onClick(clips.score.restartLevel_btn, handlers::restartLevelClicked,
            &GameRoot::restartLevelClicked);
    unregisterUpdate();
    // A restart before the win leaves this true, and nextLevelClicked does not touch it. Left set,
    // it would make levelStart skip the story on reaching the finale.
    level.restart = false;
    showDailyShare(playingOutside() && outside.origin == OutsideLevel::Origin::Daily);
    if (level.levelNumber == kFinaleLevel) {
        stage.gotoAndPlay(clips.story_mc, timeline::kStoryEnding);
        stage.bringToFront(clips.story_mc);
        stage.setX(clips.score.nextLevel_btn, timeline::kParkedX);
        stage.setX(clips.score.restartLevel_btn, kLastRestartX);
        stage.gotoAndStop(clips.score.congrats_mc, 2);
    } else if (playingOutside()) {
        // No next level: it can only be played again, and a daily's result passed on.
        const bool daily = outside.origin == OutsideLevel::Origin::Daily;
        stage.setX(clips.score.nextLevel_btn, timeline::kParkedX);
        // A daily needs restart at 228 to leave room for the share button at 420; other outside
        // levels have restart alone, so it is centred.
        stage.setX(clips.score.restartLevel_btn, daily ? kRestartX : kLastRestartX);
        stage.gotoAndStop(clips.score.congrats_mc, 1);
    } else {
        // Every other level shows the normal layout, even after the finale's score screen was
        // left through the main menu, which does not restore it.
        stage.setX(clips.score.nextLevel_btn, kNextLevelX);
        stage.setX(clips.score.restartLevel_btn, kRestartX);
        stage.gotoAndStop(clips.score.congrats_mc, 1);
    }
    // Level 1 asks for the smart banner. Levels 3, 6, 9 and so on drop the ad and bring an
    // interstitial half a second later; the rest only refresh it.
    if (level.levelNumber == 1) {
        refreshAd();
        showSmartBanner();
    } else if (level.levelNumber % 3 != 0) {
        refreshAd();
    } else {
        destroyAd();
        stage.after(500, [this] { showInterstitialAd(); });
    }
}

void GameRoot::nextLevelClicked() {
    // The finale has no successor, so nothing is touched, not even the click handler.
    if (level.levelNumber >= kFinaleLevel) return;
    levelStart(level.levelNumber + 1);
    showMovesLeft();
    stage.gotoAndStop(clips.thermo_mc, 1);
    level.moves = 0;
    level.greenSmall_mcrotate = 0;
    stage.setX(clips.score.clip, timeline::kParkedX);
    blackFade();
    clickSound();
    registerUpdate();
    stage.unlisten(Event::Click, clips.score.nextLevel_btn, handlers::nextLevelClicked);
}

void GameRoot::restartSteps(bool clearBoard) {
    // Must be set before levelStart, which reads it to keep the story of the first and last levels
    // from playing again.
    level.restart = true;
    stage.setX(clips.block_mc, timeline::kParkedX);
    if (clearBoard) clearGrid();
    levelStart(level.levelNumber);
    showMovesLeft();
    stage.gotoAndStop(clips.thermo_mc, 1);
    level.moves = 0;
    stage.gotoAndPlay(clips.animation_mc, timeline::kSceneRest);
    stage.gotoAndStop(clips.rope_mc, 1);
    stage.gotoAndStop(clips.female_mc, 1);
    board.jammed = false;
    level.greenSmall_mcrotate = 0;
    stage.setX(clips.score.clip, timeline::kParkedX);
    whiteFade();
    clickSound();
}

// Restarts from the panels of play, so both are parked first. Update is not registered here,
// unlike after the score screen, where jumpToLevels has taken it off.
void GameRoot::restartClicked() {
    stage.setX(clips.movesOut.clip, timeline::kPanelParkedX);
    stage.setX(clips.subMenu.clip, timeline::kPanelParkedX);
    restartSteps(false);
}

// endLoss comes here when the loss has played out; checkWin had stopped listening for releases.
void GameRoot::restartGame() {
    listenForDrops();
    restartSteps(false);
}

void GameRoot::restartLevelClicked() {
    restartSteps(true);
    registerUpdate();
    // The next win's jumpToLevels attaches this handler again.
    stage.unlisten(Event::Click, clips.score.restartLevel_btn, handlers::restartLevelClicked);
}

}  // namespace gt
