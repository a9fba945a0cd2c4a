#pragma once
// The desktop program's sound: SDL_mixer's device and the game's sounds on it, as one object.
// Without an audio device it says so once and the game runs silent.

#include <utility>

#include "platform/audio/mixer_sound.h"
#include "platform/audio/sdl_mixer.h"
#include "services/progress_store.h"
#include "services/services.h"

namespace gt::audio {

class DesktopSound {
  public:
    explicit DesktopSound(const LogSink& log, SoundSources sources = {})
        : mixer_(log), sound_(mixer_, log, std::move(sources)) {}
    // The device waits for openDevice(): opening one can take a tenth of a second, which the
    // window's first picture should not wait for. The game may use the sound meanwhile.
    struct DeviceLater {};
    DesktopSound(const LogSink& log, DeviceLater)
        : mixer_(log, {}, SdlMixer::Later{}),
          sound_(mixer_, log, SoundSources{}, MixerSound::DeviceLater{}) {}
    // On the game's thread; once is enough, later calls do nothing.
    void openDevice() {
        if (std::exchange(deviceAsked_, true)) return;
        sound_.deviceOpened(mixer_.open());
    }
    ~DesktopSound() { close(); }
    DesktopSound(const DesktopSound&) = delete;
    DesktopSound& operator=(const DesktopSound&) = delete;

    Sound& sound() { return sound_; }
    bool hasDevice() const { return mixer_.isOpen(); }
    // Once a frame on the game's thread.
    void pump() { sound_.pump(); }
    // Waits for the rendering, stops everything and lets the device go; the game's sound then
    // stays silent. Before SDL_Quit; the destructor does it too.
    void close() {
        sound_.shutdown();
        mixer_.close();
    }

  private:
    SdlMixer mixer_;
    MixerSound sound_;
    bool deviceAsked_ = false;
};

}  // namespace gt::audio
