// The options screen, the music and its switches, and the progress reset.
#include "content/timeline.h"
#include "game/game_root.h"

namespace gt {

// The music loops through its own completion: the callback runs loopMainSound, which comes back
// here and stores a new channel. The mute flag is not looked at here, so callers such as onSplash
// must check it first.
void GameRoot::startMusic() {
    if (!services_.sound) return;
    services_.sound->setGlobalVolume(0.5);
    audio.soundChannel = services_.sound->play("MainSound");
    services_.sound->onComplete(audio.soundChannel, [this] { loopMainSound(); });
}

void GameRoot::stopMusic() {
    // A negative channel means that there is nothing to stop.
    if (!services_.sound || audio.soundChannel < 0) return;
    services_.sound->stop(audio.soundChannel);
    // The empty callback replaces the one from startMusic; with that one still in place, a
    // completion on this channel would start the music again.
    services_.sound->onComplete(audio.soundChannel, {});
}

void GameRoot::loopMainSound() {
    startMusic();
}

// The flag, the switch's frame and the sound change together. On the switches, frame 2 stands for
// off and frame 1 for on.
void GameRoot::musicOff() {
    audio.musicMute = true;
    stage.gotoAndStop(clips.options.music_mc, 2);
    stopMusic();
}

void GameRoot::musicOn() {
    audio.musicMute = false;
    stage.gotoAndStop(clips.options.music_mc, 1);
    startMusic();
}

void GameRoot::onSplash() {
    if (!audio.musicMute) startMusic();
}

void GameRoot::muteAllFrame() {
    // Shows off only when both are muted: with the music off and the effects on it stays on frame
    // 1.
    stage.gotoAndStop(clips.muteAll_mc, audio.effectMute && audio.musicMute ? 2 : 1);
}

// The names given here are the ones leaveOptions unlistens by, so a button added to one list needs
// its line in the other.
void GameRoot::optionsClicked() {
    show(clips.options.clip);
    onClick(clips.options.music_mc, "optionsMusicClicked", &GameRoot::optionsMusicClicked);
    onClick(clips.options.sound_mc, "optionsSoundClicked", &GameRoot::optionsSoundClicked);
    onClick(clips.options.resetGame_btn, "optionsResetGameClicked",
            &GameRoot::optionsResetGameClicked);
    onClick(clips.options.back_btn, "optionsBackClicked", &GameRoot::optionsBackClicked);
    onClick(clips.options.editor_btn, "editorClicked", &GameRoot::editorClicked);
    clickSound();
    blackFade();
}

void GameRoot::leaveOptions() {
    stage.setX(clips.options.clip, timeline::kParkedX);
    stage.unlisten(Event::Click, clips.options.music_mc, "optionsMusicClicked");
    stage.unlisten(Event::Click, clips.options.sound_mc, "optionsSoundClicked");
    stage.unlisten(Event::Click, clips.options.resetGame_btn, "optionsResetGameClicked");
    stage.unlisten(Event::Click, clips.options.back_btn, "optionsBackClicked");
    stage.unlisten(Event::Click, clips.options.editor_btn, "editorClicked");
}

void GameRoot::optionsBackClicked() {
    leaveOptions();
    clickSound();
    blackFade();
}

void GameRoot::optionsMusicClicked() {
    // The flag has to change before muteAllFrame, which reads it to choose its frame.
    audio.musicMute ? musicOn() : musicOff();
    clickSound();
    muteAllFrame();
}

void GameRoot::optionsSoundClicked() {
    audio.effectMute = !audio.effectMute;
    stage.gotoAndStop(clips.options.sound_mc, audio.effectMute ? 2 : 1);
    clickSound();  // heard only when the effects have just come on
    muteAllFrame();
}

// Looks at the music alone: it decides whether everything goes on or off.
void GameRoot::muteAllClicked() {
    // With the music playing and the effects muted, on is false and both end up off; with the
    // music muted and the effects on, both end up on. Since the two flags agree afterwards, the
    // frame can be set without muteAllFrame.
    const bool on = audio.musicMute;
    on ? musicOn() : musicOff();
    stage.gotoAndStop(clips.muteAll_mc, on ? 1 : 2);
    audio.effectMute = !on;
    stage.gotoAndStop(clips.options.sound_mc, on ? 1 : 2);
    clickSound();
}

// Nothing is reset yet: this only brings up the question and makes its two answers clickable.
// Either answer parks the question and removes both listeners.
void GameRoot::optionsResetGameClicked() {
    stage.setPosition(clips.options.sure_mc, -27, -61);
    clickSound();
    onClick(clips.options.yes_btn, "yesClicked", &GameRoot::yesClicked);
    onClick(clips.options.no_btn, "noClicked", &GameRoot::noClicked);
}

void GameRoot::yesClicked() {
    resetProgress();
    stage.setX(clips.options.sure_mc, timeline::kParkedX);
    stage.unlisten(Event::Click, clips.options.yes_btn, "yesClicked");
    stage.unlisten(Event::Click, clips.options.no_btn, "noClicked");
    clickSound();
}

void GameRoot::noClicked() {
    stage.setX(clips.options.sure_mc, timeline::kParkedX);
    stage.unlisten(Event::Click, clips.options.yes_btn, "yesClicked");
    stage.unlisten(Event::Click, clips.options.no_btn, "noClicked");
    clickSound();
}

// An advert covering the screen pauses the music; its dismissal resumes what was playing.
void GameRoot::onScreenPresented() {
    // The player's own setting is kept here because musicOff sets musicMute as well. If music was
    // playing, isMute is false and onScreenDismissed turns it on again; if the player had muted
    // it, isMute is true and it stays off.
    audio.isMute = audio.musicMute;
    if (!audio.isMute) musicOff();
}

void GameRoot::onScreenDismissed() {
    if (!audio.isMute) musicOn();
}

}  // namespace gt
