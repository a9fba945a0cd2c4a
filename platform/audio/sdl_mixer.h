#pragma once
// The Mixer on SDL_mixer: 44.1 kHz 16-bit stereo, a buffer of 1024 frames (23 ms), sixteen
// voices of which one is kept for the looping one. SDL_mixer tells of ended voices and loop
// passes on its audio thread; they wait in a queue here until the game thread takes them.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/mixer.h"
#include "services/progress_store.h"

namespace gt::audio {

struct SdlMixerSettings {
    int frequency = 44100;
    int bufferFrames = 1024;
    int voices = 16;
};

class SdlMixer final : public Mixer {
  public:
    // Opens SDL's audio and the mixer on the default device. Without one, logs one line and
    // stays closed. SDL_mixer is one per process: a second open mixer stays closed too.
    explicit SdlMixer(const LogSink& log, SdlMixerSettings settings = {});
    // Leaves the device for open(): opening it may take a while, and a window's first picture
    // should not wait for it.
    struct Later {};
    SdlMixer(const LogSink& log, SdlMixerSettings settings, Later);
    // What the first constructor does; true when the device is open.
    bool open();
    ~SdlMixer() override;
    SdlMixer(const SdlMixer&) = delete;
    SdlMixer& operator=(const SdlMixer&) = delete;

    // Stops every voice and lets the device go; afterwards the mixer is closed. Call it before
    // SDL_Quit when the mixer outlives the rest of SDL.
    void close();

    bool isOpen() const override { return open_; }
    ChunkId load(const sound::Pcm& pcm) override;
    Voice start(ChunkId chunk, bool loop) override;
    void halt(Voice voice) override;
    void setMasterVolume(double volume) override;
    std::vector<MixerEvent> takeEvents() override;

  private:
    struct Loaded;
    // As the audio thread reports it; ended voices are known only by their SDL channel.
    struct Raw {
        bool ended;
        int channel;
        Voice looped;
    };

    static void channelFinished(int channel);
    static void countLoop(int channel, void* stream, int len, void* self);
    void post(Raw raw);

    LogSink log_;
    SdlMixerSettings settings_;
    bool open_ = false;
    bool audioSubsystem_ = false;
    int frequency_ = 0;
    int frameBytes_ = 0;
    int outputChannels_ = 0;

    std::mutex chunksMutex_;
    std::vector<std::unique_ptr<Loaded>> chunks_;

    std::mutex eventsMutex_;
    std::vector<Raw> raw_;

    // Game thread only. Each SDL channel's voices in the order they started: SDL ends them in
    // that order, so the oldest one is always the one an end belongs to.
    std::vector<std::deque<Voice>> started_;
    Voice nextVoice_ = 1;

    // The looping voice's place in its chunk: set before its start, then the audio thread's.
    Voice loopVoice_ = kNoVoice;
    std::int64_t loopBytes_ = 0;
    std::int64_t loopAt_ = 0;
};

}  // namespace gt::audio
