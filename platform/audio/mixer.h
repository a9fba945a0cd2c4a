#pragma once
// The little a sound output needs from an audio mixer: sample buffers loaded once, voices that
// play them, one master volume, and word of voices ending or passing their loop point. The
// desktop fills it in with SDL_mixer; tests record it.

#include <cstdint>
#include <vector>

#include "art/sound/sound.h"

namespace gt::audio {

using ChunkId = int;
inline constexpr ChunkId kNoChunk = -1;

// One start of one chunk. Never reused, so news of an old voice cannot be taken for a newer one.
using Voice = std::int64_t;
inline constexpr Voice kNoVoice = 0;

struct MixerEvent {
    enum class Kind {
        Ended,   // the voice is over: it played out or was halted
        Looped,  // a looping voice went past its end into its start again
    };
    Kind kind = Kind::Ended;
    Voice voice = kNoVoice;
    bool operator==(const MixerEvent&) const = default;
};

class Mixer {
  public:
    virtual ~Mixer() = default;
    // False when there is no device to play on; every call then does nothing.
    virtual bool isOpen() const = 0;
    // Keeps its own copy of the samples. Unlike the rest, safe on any thread, so that slow
    // sounds can be rendered and loaded away from the game.
    virtual ChunkId load(const sound::Pcm& pcm) = 0;
    // A looping voice plays until halted. One loops at a time: a new one halts the one before.
    // kNoVoice when nothing could be started.
    virtual Voice start(ChunkId chunk, bool loop) = 0;
    // Stops the voice if it still sounds; an ended or unknown voice is left alone.
    virtual void halt(Voice voice) = 0;
    virtual void setMasterVolume(double volume) = 0;  // 0 silent .. 1 full
    // What happened since the last call, in order. Every voice started ends exactly once,
    // halted ones too.
    virtual std::vector<MixerEvent> takeEvents() = 0;
};

}  // namespace gt::audio
