// The main menu's spin, the in-level menu, the ways back to the menus, and the lifecycle.
#include "content/timeline.h"
#include "game/game_root.h"

namespace gt {
namespace {

// Each name is the key under which menuClicked registers a click and leaveLevelMenu removes it.
// Both must use the same index for the same button, or a listener stays behind.
constexpr std::string_view kMenuHandlers[] = {"continueClicked", "levelSelectClickedSubMenu",
                                              "mainMenuClickedSubMenu"};

}  // namespace

void GameRoot::timerHandler() {
    spinMenu(1);
}

void GameRoot::spinMenu(double degrees) {
    const ClipId play = clips.mainMenu.play_btn;
    stage.setRotation(play, stage.rotation(play) + degrees);
    const double a = stage.rotation(play);
    stage.setRotation(clips.mainMenu.options_btn, -a);
    stage.setRotation(clips.mainMenu.facebook_btn, -3 * a);
    stage.setRotation(clips.mainMenu.twitter_btn, 3 * a);
}

// Out of sight the buttons rest; the turns they missed are made up as they come back, so they
// stand where an unbroken spin would have brought them (whole degrees add up exactly).
void GameRoot::listenMenuSpin() {
    stage.listen(Event::Tick, stage.root(), "timerHandler",
                 [this](const InputEvent&) { timerHandler(); },
                 {[this] { return menuOutOfSight(); },
                  [this](std::int64_t ticks) { spinMenu(static_cast<double>(ticks)); }});
}

bool GameRoot::menuOutOfSight() const {
    const ClipId menu = clips.mainMenu.clip, options = clips.options.clip;
    if (stage.x(menu) != 0 || !stage.shown(menu)) return true;
    return stage.x(options) == 0 && stage.y(options) == stage.y(menu) && stage.shown(options) &&
           stage.depth(options) > stage.depth(menu);
}

void GameRoot::menuClicked() {
    stopTutorials();
    show(clips.subMenu.clip);
    onClick(clips.subMenu.continue_btn, kMenuHandlers[0], &GameRoot::continueClicked);
    onClick(clips.subMenu.levelSelect_btn, kMenuHandlers[1], &GameRoot::levelSelectClickedSubMenu);
    onClick(clips.subMenu.mainMenu_btn, kMenuHandlers[2], &GameRoot::mainMenuClickedSubMenu);
    stage.unlisten(Event::Release, stage.root(), handlers::mouse_up);
    clickSound();
}

// Takes off the clicks only; moving the menu out of sight is left to the caller, as in
// continueClicked and levelSelectClicked.
void GameRoot::leaveLevelMenu() {
    stage.unlisten(Event::Click, clips.subMenu.continue_btn, kMenuHandlers[0]);
    stage.unlisten(Event::Click, clips.subMenu.levelSelect_btn, kMenuHandlers[1]);
    stage.unlisten(Event::Click, clips.subMenu.mainMenu_btn, kMenuHandlers[2]);
}

void GameRoot::continueClicked() {
    stage.setPosition(clips.subMenu.clip, 0, timeline::kMenuBelowY);
    leaveLevelMenu();
    listenForDrops();
    clickSound();
}

void GameRoot::levelSelectClickedSubMenu() {
    // Only the way out through the in-level menu arms this advert; levelSelectClicked by itself
    // shows none.
    stage.after(500, [this] { showInterstitialAd(); });
    levelSelectClicked();
}

void GameRoot::mainMenuSteps() {
    show(clips.mainMenu.clip);
    showDaily();
    listenMenuSpin();
    unregisterUpdate();
    leaveLevelMenu();
    blackFade();
    clickSound();
}

void GameRoot::mainMenuClicked() {
    mainMenuSteps();
}

void GameRoot::mainMenuClickedSubMenu() {
    stage.after(500, [this] { showInterstitialAd(); });
    mainMenuSteps();
}

void GameRoot::handleActivate() {
    refreshAd();
    if (services_.device) services_.device->keepAwake(false);
}

// Progress is written now because a mobile system may end an app in the background without another
// call.
void GameRoot::handleDeactivate() {
    writeStore();
}

// Back switches the music off and leaves the key to the system.
void GameRoot::handleKeys(int key) {
    if (key != kBackKey) return;
    audio.musicMute = true;
    stage.gotoAndStop(clips.options.music_mc, 2);
    stopMusic();
}

}  // namespace gt
