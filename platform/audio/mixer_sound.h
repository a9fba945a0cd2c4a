#pragma once
// The game's Sound over a Mixer: the looping tune in game channels of its own, the six effects
// by name, one volume for everything.
//
// The tune takes long to render, so a worker renders every sound at start-up and a tune asked
// for before it is ready starts as soon as it is. On the mixer the tune loops endlessly; each
// pass of its loop point completes the game's channel, and the replay that the completion asks
// for takes over the running loop instead of restarting it, so the seam is never heard.

#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>

#include "art/sound/sound.h"
#include "platform/audio/mixer.h"
#include "services/progress_store.h"
#include "services/services.h"

namespace gt::audio {

inline constexpr std::string_view kTuneName = "MainSound";
inline constexpr std::array<std::string_view, 6> kEffectNames = {
    "clickSound_mc", "cogSound_mc", "cogSoundNo_mc", "ropeSound_mc", "winSound_mc", "loseSound_mc"};

// Where the samples come from; tests hand in small ones.
struct SoundSources {
    std::function<sound::Pcm()> tune = sound::mainSound;
    std::function<sound::Pcm(std::string_view)> effect = sound::effectByName;
};

class MixerSound final : public Sound {
  public:
    // The mixer must outlive this. On a closed mixer nothing is rendered and all stays silent.
    MixerSound(Mixer& mixer, LogSink log, SoundSources sources = {});
    // For a mixer whose device is opened afterwards: until deviceOpened() the game's calls are
    // kept (a tune asked for starts once it can, the volume holds), effects are not heard.
    struct DeviceLater {};
    MixerSound(Mixer& mixer, LogSink log, SoundSources sources, DeviceLater);
    // Whether the mixer's device did open; the sounds are rendered from now on, or never.
    void deviceOpened(bool open);
    ~MixerSound() override;
    MixerSound(const MixerSound&) = delete;
    MixerSound& operator=(const MixerSound&) = delete;

    Channel play(std::string_view librarySound) override;
    void stop(Channel channel) override;
    void onComplete(Channel channel, std::function<void()> handler) override;
    void setGlobalVolume(double volume) override;
    void playEffect(std::string_view effect) override;

    // Once a frame on the game's thread: starts a tune that has become ready and runs the
    // completions the mixer reported. Completion handlers run only from here.
    void pump();
    // True once every sound is rendered and loaded (or found not to load).
    bool ready() const { return rendered_.load(); }
    // Waits for the worker and silences the tune; afterwards every call does nothing. The
    // destructor does it too.
    void shutdown();

  private:
    static constexpr ChunkId kPending = -2;

    bool live() const { return !closed_ && (waiting_ || mixer_.isOpen()); }
    // On the worker: false when there is no device to render for.
    bool awaitDevice();
    void render(SoundSources sources);
    void startTuneIfReady();
    void haltTune();
    void complete(bool stillRunning);
    void reportUnknown(std::string_view name);
    void reportFailedLoads();

    Mixer& mixer_;
    LogSink log_;
    bool closed_ = false;
    bool waiting_ = false;  // for the device
    double volume_ = 1;

    std::mutex deviceMutex_;
    std::condition_variable deviceDecided_;
    enum class Device { Unknown, Open, Missing } device_ = Device::Open;

    // Written by the worker, read on the game thread.
    std::atomic<ChunkId> tuneChunk_{kPending};
    std::array<std::atomic<ChunkId>, kEffectNames.size()> effectChunks_;
    std::atomic<bool> rendered_{false};
    bool failuresReported_ = false;
    std::thread worker_;

    Channel nextChannel_ = 1;
    Channel owner_ = 0;  // the channel the tune plays in, or waits to play in; 0 for none
    Voice voice_ = kNoVoice;
    std::function<void()> handler_;  // the owner's completion
    // While a completion runs, the tune plays on for whichever play() comes to take it over.
    bool orphaned_ = false;
    std::set<std::string, std::less<>> reported_;
};

}  // namespace gt::audio
