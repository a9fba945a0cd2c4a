// The start of the game: first values, the store, every handler, and the main menu.
#include <utility>

#include "content/timeline.h"
#include "game/game_root.h"

namespace gt {

// Fills in the starting state, then wires the buttons. The order matters where steps feed each
// other: levelStatus and addListeners read the level statuses, so they stay after openStore.
void GameRoot::startUp() {
    // Without a monitor no status event arrives from here, and retryConnectionClicked returns at
    // once.
    if (services_.monitor) {
        services_.monitor->start(services_.settings.monitoredUrl,
                                 [this] { onUrlMonitorStatusEvent(); });
    }
    setUpServices();
    audio.isMute = audio.musicMute;
    openStore();
    board = GearBoard{};
    drag.thisMovie = kNoPiece;
    drag.yPos = 0;
    drag.currentCell = 0;
    board.jammed = false;
    level.moves = 0;
    level.one = 20;
    audio.effectMute = false;
    audio.musicMute = false;
    level.eps = 2;
    show(clips.mainMenu.clip);
    showDaily();
    onClick(clips.mainMenu.daily_btn, "dailyClicked", &GameRoot::dailyClicked);
    listenMenuSpin();
    if (services_.device) services_.device->setRenderQuality("medium");
    audio.soundChannel = -1;
    onClick(clips.mainMenu.play_btn, handlers::playClicked, &GameRoot::playClicked);
    onClick(clips.muteAll_mc, "muteAllClicked", &GameRoot::muteAllClicked);
    onClick(clips.mainMenu.options_btn, "optionsClicked", &GameRoot::optionsClicked);
    // The social buttons are wired but do nothing, not even the click sound.
    stage.listen(Event::Click, clips.mainMenu.twitter_btn, "twitterClicked",
                 [](const InputEvent&) {});
    stage.listen(Event::Click, clips.mainMenu.facebook_btn, "facebookClicked",
                 [](const InputEvent&) {});
    registerPressHandlers();
    onClick(clips.movesOut.restartLevel_btn, handlers::restartClicked, &GameRoot::restartClicked);
    level.faster3 = 0;
    // True makes update turn the drive gear by +1 degree a call, and a win then needs a positive
    // greenSmall_mcrotate.
    level.orient = true;
    // Zero means that the output gear is not driven: update returns before the win and loss steps,
    // and winning() is false.
    level.greenSmall_mcrotate = 0;
    level.greenSmall_mcshift = 0;
    onClick(clips.restart_btn, "menuClicked", &GameRoot::menuClicked);
    onClick(clips.subMenu.restartLevel_btn, handlers::restartClicked, &GameRoot::restartClicked);
    onClick(clips.menu_btn, "menuClicked", &GameRoot::menuClicked);
    onClick(clips.go.mainMenu_btn, "mainMenuClicked", &GameRoot::mainMenuClicked);
    levelX = 0;
    onClick(clips.go.next_btn, handlers::nextClicked, &GameRoot::nextClicked);
    onClick(clips.go.back_btn, handlers::backClicked, &GameRoot::backClicked);
    onClick(clips.minHearts.levelSelect_btn, handlers::levelSelectClicked,
            &GameRoot::levelSelectClicked);
    onClick(clips.score.menu_btn, handlers::levelSelectClicked, &GameRoot::levelSelectClicked);
    level.restart = false;
    stage.setPosition(clips.go.clip, 0, timeline::kAlignY);
    level.levelNumber = 1;
    // Level 1 is wired here without a status test, because addListeners and removeListeners start
    // at level 2. A progress reset therefore leaves this button working.
    stage.listen(Event::Click, clips.go.level[1], handlers::levelEntry(1),
                 [this](const InputEvent&) { callLevel(1); });
    // Each status doubles as the frame number of its level button.
    levelStatus();
    addListeners();
    stage.bringToFront(clips.splash_mc);
    stage.tween(clips.splash_mc, timeline::kParkedX, stage.y(clips.splash_mc), 0, Ease::Linear,
                [this] { onSplash(); });
    // The match is exact: with no device, or with any other architecture string, activation,
    // deactivation and key events are dropped below.
    lifecycle_ = services_.device && services_.device->processorArchitecture() == "ARM";
    // Both buttons of the offline overlay start the same connection check.
    for (ClipId button : {clips.noInternet.retryConnection_btn, clips.noInternet.getGame_btn}) {
        onClick(button, "retryConnectionClicked", &GameRoot::retryConnectionClicked);
    }
    // Nothing else closes the out-of-hints panel: a tap on it does.
    stage.listen(
        Event::Click, clips.purchase.clip, handlers::purchaseClosed,
        [this](const InputEvent&) { stage.setX(clips.purchase.clip, timeline::kPanelParkedX); });
    level.hintsUsed = false;
    onClick(clips.hints_btn, handlers::hintsClicked, &GameRoot::hintsClicked);
    // Runs the start hook last, when the handlers above are in place. Exchanging it for an empty
    // one first makes it run once, and lets the hook set atStart_ anew without destroying itself
    // during the call.
    if (atStart_) std::exchange(atStart_, {})();
}

// The application's own events reach the game only where its lifecycle handlers exist.
void GameRoot::appActivated() {
    if (lifecycle_) handleActivate();
}
void GameRoot::appDeactivated() {
    if (lifecycle_) handleDeactivate();
}
void GameRoot::keyPressed(int key) {
    if (lifecycle_) handleKeys(key);
}

}  // namespace gt
