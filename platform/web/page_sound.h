#pragma once
// The game's Sound on WebAudio: the six effects by name and the looping tune, from the samples
// the sound worker made. Browsers let a page sound only after a touch or a click, so until then
// effects are not heard and a tune asked for starts once it can. The tune loops without a seam;
// each pass of its loop point completes the game's channel, and the replay that the completion
// asks for takes over the running loop instead of restarting it, as on the desktop.

#include <functional>
#include <string_view>

#include "services/services.h"

namespace gt::web {

class PageSound final : public Sound {
  public:
    PageSound();

    Channel play(std::string_view librarySound) override;
    void stop(Channel channel) override;
    void onComplete(Channel channel, std::function<void()> handler) override;
    void setGlobalVolume(double volume) override;
    void playEffect(std::string_view effect) override;

    // Once a frame: starts a tune that can start now and runs the completions of loop passes.
    void pump();
    // Milliseconds until the playing tune next passes its loop point, whose completion pump()
    // runs; negative while no completion waits on the clock.
    double nextPassMs() const;
    // The page was hidden or shown again: the audio is suspended meanwhile.
    void hidden(bool hidden);

  private:
    Channel nextChannel_ = 1;
    Channel owner_ = 0;  // the channel the tune plays in, or waits to play in; 0 for none
    bool playing_ = false;
    int passes_ = 0;
    std::function<void()> handler_;
    bool completing_ = false;
    bool retaken_ = false;  // a play() during the completion took the running tune over
};

}  // namespace gt::web
