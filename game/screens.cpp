// Showing screens and panels, the fades, the main menu's play button and the level select.
#include <string>

#include "content/timeline.h"
#include "game/game_root.h"

namespace gt {

// Sets both coordinates, so a screen lands in its place wherever it was parked.
void GameRoot::show(ClipId screen) {
    stage.setPosition(screen, 0, timeline::kAlignY);
    stage.bringToFront(screen);
}

// Moves the panel in x alone; its y stays as it was, unlike in show().
void GameRoot::showPanel(ClipId panel) {
    stage.setX(panel, 0);
    stage.bringToFront(panel);
}

void GameRoot::blackFade() {
    stage.setPosition(clips.black_mc, 0, 0);
    stage.bringToFront(clips.black_mc);
    stage.gotoAndPlay(clips.black_mc, timeline::kFadeRun);
}

void GameRoot::whiteFade() {
    stage.setPosition(clips.white_mc, 0, 0);
    stage.bringToFront(clips.white_mc);
    stage.gotoAndPlay(clips.white_mc, timeline::kFadeRun);
}

// A later unlisten has to repeat the name to take the listener off, as playClicked does with
// "timerHandler".
void GameRoot::onClick(ClipId button, std::string_view name, void (GameRoot::*handler)()) {
    stage.listen(Event::Click, button, name,
                 [this, handler](const InputEvent&) { (this->*handler)(); });
}

void GameRoot::playClicked() {
    stage.unlisten(Event::Tick, stage.root(), "timerHandler");
    stage.setX(clips.mainMenu.clip, timeline::kParkedX);
    stage.setX(clips.subMenu.clip, timeline::kParkedX);
    enterLevelSelect();
    // The fade comes after enterLevelSelect because both bring a clip to the front; the other way
    // round the level select would cover the fade.
    blackFade();
    clickSound();
}

void GameRoot::enterLevelSelect() {
    show(clips.go.clip);
    stage.setText(clips.go.hearts_txt, std::to_string(hearts()));
    stage.listen(Event::Swipe, stage.root(), handlers::onSwipe,
                 [this](const InputEvent& e) { onSwipe(e.offsetX); });
}

}  // namespace gt
