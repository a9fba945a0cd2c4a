// The start of the game: first values, the store, every handler, and the main menu.
#include "core/board/game_root.h"

namespace gt {

// Resets the game's fields, shows the main menu and ties buttons to their handlers. Each onClick
// pairs a handler id with the member function to run.
void GameRoot::startUp() {
    handOvers.emplace_back("startMonitor");
    handOvers.emplace_back("setUpAnalytics");
    handOvers.emplace_back("setUpAdverts");
    openStore();
    board = GearBoard{};
    thisMovie = kNoPiece;
    yPos = 0;
    currentCell = 0;
    moves = 0;
    one = 20;
    effectMute = false;
    musicMute = false;
    eps = 2;
    show(clips.mainMenu.clip);
    onClick(clips.mainMenu.play_btn, handlers::playClicked, &GameRoot::playClicked);
    registerPressHandlers();
    // The same id and method serve the restart button of subMenu below, so a change to
    // restartClicked affects both.
    onClick(clips.movesOut.restartLevel_btn, handlers::restartClicked, &GameRoot::restartClicked);
    faster3 = 0;
    orient = true;
    greenSmall_mcrotate = 0;
    greenSmall_mcshift = 0;
    onClick(clips.subMenu.restartLevel_btn, handlers::restartClicked, &GameRoot::restartClicked);
    levelX = 0;
    onClick(clips.go.next_btn, handlers::nextClicked, &GameRoot::nextClicked);
    onClick(clips.go.back_btn, handlers::backClicked, &GameRoot::backClicked);
    onClick(clips.minHearts.levelSelect_btn, handlers::levelSelectClicked,
            &GameRoot::levelSelectClicked);
    onClick(clips.score.menu_btn, handlers::levelSelectClicked, &GameRoot::levelSelectClicked);
    restart = false;
    stage.setPosition(clips.go.clip, 0, alignY);
    levelNumber = 1;
    // Level 1 gets its listener here, with the number fixed in the lambda rather than read from
    // levelNumber. The lambda holds this, so the GameRoot must outlive the listener.
    stage.listen(Event::Click, clips.go.level[1], handlers::levelEntry(1),
                 [this](const InputEvent&) { callLevel(1); });
    levelStatus();
    addListeners();
    // Raised after the main menu has been shown, so the splash starts out in front of it.
    stage.bringToFront(clips.splash_mc);
    stage.tween(clips.splash_mc, 1500, stage.y(clips.splash_mc), 0, Ease::Linear);
    // Nothing else closes the out-of-hints panel: a tap on it does.
    stage.listen(Event::Click, clips.purchase.clip, handlers::purchaseClosed,
                 [this](const InputEvent&) { stage.setX(clips.purchase.clip, -4000); });
    hintsUsed = false;
    onClick(clips.hints_btn, handlers::hintsClicked, &GameRoot::hintsClicked);
}

}  // namespace gt
