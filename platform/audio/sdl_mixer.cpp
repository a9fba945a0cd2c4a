/*
 * Plays 16-bit chunks through SDL_mixer and keeps track of which voice sounds on which channel.
 * open() claims the process-wide openMixer before it touches SDL, and close() gives it back once
 * the device is closed. load() may run on another thread and shares only the chunk list, under
 * chunksMutex_. The callbacks put raw news into raw_ under eventsMutex_, and takeEvents() matches
 * it on the game thread with the voices start() noted in started_. Those lists shrink only in
 * takeEvents(), so it has to be called regularly.
 */
#include "platform/audio/sdl_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "platform/audio/alsa_quiet.h"
#include "services/services.h"

namespace gt::audio {

namespace {

constexpr int kLoopChannel = 0;  // kept out of SDL's own choice of a free channel

// SDL_mixer's channel-finished callback takes no user data, and there is one SDL_mixer.
std::atomic<SdlMixer*> openMixer{nullptr};

}  // namespace

// SDL_mixer keeps a pointer to the chunk while it plays, and the chunk points into samples. Each
// Loaded therefore lives on the heap, where a growing chunks_ does not move it.
struct SdlMixer::Loaded {
    std::vector<Sint16> samples;
    Mix_Chunk chunk{};
};

SdlMixer::SdlMixer(const LogSink& log, SdlMixerSettings settings)
    : SdlMixer(log, settings, Later{}) {
    open();
}

SdlMixer::SdlMixer(const LogSink& log, SdlMixerSettings settings, Later)
    : log_(log), settings_(settings) {}

// A failure undoes the steps already taken and gives up the claim on openMixer, so open() can be
// tried again later.
bool SdlMixer::open() {
    if (open_) return true;
    const LogSink& log = log_;
    const SdlMixerSettings& settings = settings_;
    auto silent = [&](const std::string& why) {
        if (log)
            log("geartrain: no audio device (" + escapeForLog(why) + "): playing without sound");
        return false;
    };
    SdlMixer* none = nullptr;
    if (!openMixer.compare_exchange_strong(none, this)) {
        return silent("the audio mixer is already in use");
    }
    // The program handles SIGINT and SIGTERM itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        openMixer.store(nullptr);
        return silent(SDL_GetError());
    }
    audioSubsystem_ = true;
    // No changes allowed: SDL converts for the hardware, and the chunks stay in one known form.
    if (Mix_OpenAudioDevice(settings.frequency, AUDIO_S16SYS, 2, settings.bufferFrames, nullptr,
                            0) != 0) {
        // Copied before the subsystem is shut down, as further SDL calls may overwrite the error
        // text.
        const std::string why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioSubsystem_ = false;
        openMixer.store(nullptr);
        return silent(why);
    }
    // load() goes by what the device reports: its rate check uses frequency_, and its buffers get
    // outputChannels_ samples a frame.
    Uint16 format = 0;
    Mix_QuerySpec(&frequency_, &format, &outputChannels_);
    frameBytes_ = outputChannels_ * static_cast<int>(sizeof(Sint16));
    // At least two, one for the loop and one for effects. With 16, channel 0 is reserved and
    // SDL_mixer picks among the other 15; when all of those are busy, start() gives kNoVoice.
    const int voices = Mix_AllocateChannels(std::max(settings.voices, 2));
    Mix_ReserveChannels(1);
    started_.assign(static_cast<std::size_t>(voices), {});
    Mix_ChannelFinished(&SdlMixer::channelFinished);
    open_ = true;
    return true;
}

SdlMixer::~SdlMixer() {
    close();
}

void SdlMixer::close() {
    if (open_) {
        // The callback goes first, so the halt below queues nothing.
        Mix_ChannelFinished(nullptr);
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        open_ = false;
        openMixer.store(nullptr);
    }
    if (audioSubsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioSubsystem_ = false;
    }
    // Only now: until the device closed, its thread could still be reading them.
    const std::lock_guard lock(chunksMutex_);
    chunks_.clear();
}

// Refuses samples at any rate but the device's, since nothing here resamples. The id is an index
// into chunks_, which only grows until close(), so it stays valid that long.
ChunkId SdlMixer::load(const sound::Pcm& pcm) {
    if (!open_ || pcm.samples.empty() || pcm.rate != frequency_) return kNoChunk;
    auto loaded = std::make_unique<Loaded>();
    loaded->samples.reserve(pcm.samples.size() * static_cast<std::size_t>(outputChannels_));
    for (const float s : pcm.samples) {
        // Clamping first keeps the product within 16 bits: 2.0 gives 32767, -1.0 gives -32767 and
        // 0.5 gives 16384. The one sample then goes to every output channel.
        const auto v = static_cast<Sint16>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        for (int c = 0; c < outputChannels_; ++c) loaded->samples.push_back(v);
    }
    const std::size_t bytes = loaded->samples.size() * sizeof(Sint16);
    // alen has 32 bits; a longer buffer would wrap round to a wrong length.
    if (bytes > UINT32_MAX) return kNoChunk;
    loaded->chunk.allocated = 0;  // the buffer is ours
    loaded->chunk.abuf = reinterpret_cast<Uint8*>(loaded->samples.data());
    loaded->chunk.alen = static_cast<Uint32>(bytes);
    loaded->chunk.volume = MIX_MAX_VOLUME;
    // Taken only now, so the slow conversion above does not hold up a start() on the game thread.
    const std::lock_guard lock(chunksMutex_);
    chunks_.push_back(std::move(loaded));
    return static_cast<ChunkId>(chunks_.size() - 1);
}

Voice SdlMixer::start(ChunkId chunk, bool loop) {
    if (!open_ || chunk < 0) return kNoVoice;
    Mix_Chunk* c = nullptr;
    {
        const std::lock_guard lock(chunksMutex_);
        if (static_cast<std::size_t>(chunk) >= chunks_.size()) return kNoVoice;
        c = &chunks_[static_cast<std::size_t>(chunk)]->chunk;
    }
    // Never call SDL_mixer holding one of our locks: its callbacks take them under its own.
    const Voice voice = nextVoice_++;
    int channel = -1;
    if (loop) {
        // The old loop must be over before the fields below change, because its counter reads them
        // on the audio thread. Halting also removes that counter.
        if (!started_[kLoopChannel].empty()) halt(started_[kLoopChannel].back());
        // The counter is in place before the first sample plays; SDL_mixer drops it when the
        // channel ends.
        loopVoice_ = voice;
        loopBytes_ = 0;
        // In bytes, the unit in which countLoop() is told of progress.
        loopAt_ = c->alen;
        if (Mix_RegisterEffect(kLoopChannel, &SdlMixer::countLoop, nullptr, this) == 0) {
            return kNoVoice;
        }
        channel = Mix_PlayChannel(kLoopChannel, c, -1);
        // A counter left behind would join the next loop's own and count every buffer twice.
        if (channel < 0) Mix_UnregisterAllEffects(kLoopChannel);
    } else {
        channel = Mix_PlayChannel(-1, c, 0);
    }
    if (channel < 0 || static_cast<std::size_t>(channel) >= started_.size()) return kNoVoice;
    // The voice's end may already be queued by now. That does no harm, as takeEvents() runs on
    // this same thread and finds the entry in place.
    started_[static_cast<std::size_t>(channel)].push_back(voice);
    return voice;
}

// Leaves started_ as it is: the halt queues an end like any other, and takeEvents() removes the
// voice when it gets there.
void SdlMixer::halt(Voice voice) {
    if (!open_ || voice == kNoVoice) return;
    for (std::size_t channel = 0; channel < started_.size(); ++channel) {
        // An older voice of a channel has already ended: the channel sounds a newer one now.
        if (!started_[channel].empty() && started_[channel].back() == voice) {
            Mix_HaltChannel(static_cast<int>(channel));
            return;
        }
    }
}

void SdlMixer::setMasterVolume(double volume) {
    if (!open_) return;
    const double v = std::clamp(volume, 0.0, 1.0);
    // SDL_mixer counts volume in whole steps up to 128, so 0.5 becomes 64.
    Mix_MasterVolume(static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
}

std::vector<MixerEvent> SdlMixer::takeEvents() {
    std::vector<Raw> raw;
    {
        const std::lock_guard lock(eventsMutex_);
        // Swapped out whole, so the audio thread waits for the lock only briefly.
        raw.swap(raw_);
    }
    std::vector<MixerEvent> events;
    events.reserve(raw.size());
    for (const Raw& r : raw) {
        if (!r.ended) {
            events.push_back({MixerEvent::Kind::Looped, r.looped});
            continue;
        }
        if (r.channel < 0 || static_cast<std::size_t>(r.channel) >= started_.size()) continue;
        std::deque<Voice>& voices = started_[static_cast<std::size_t>(r.channel)];
        if (voices.empty()) continue;
        // If a channel holds voices 5 and 9 because it was reused before its first end was taken,
        // the first end goes to 5 and the next to 9.
        events.push_back({MixerEvent::Kind::Ended, voices.front()});
        voices.pop_front();
    }
    return events;
}

void SdlMixer::post(Raw raw) {
    const std::lock_guard lock(eventsMutex_);
    raw_.push_back(raw);
}

// On the audio thread, or inside Mix_HaltChannel: only queue.
void SdlMixer::channelFinished(int channel) {
    // Null once the mixer has closed; the news is then dropped.
    if (SdlMixer* m = openMixer.load()) m->post({true, channel, kNoVoice});
}

// Registered as an effect only to see how many bytes go by; it leaves the samples untouched. With
// loopAt_ at 10000 and calls of 4096 bytes, the third brings the count to 12288, so one Looped is
// posted and 2288 carry over.
void SdlMixer::countLoop(int, void*, int len, void* self) {
    auto* m = static_cast<SdlMixer*>(self);
    // With a length of zero the loop below would never end.
    if (m->loopAt_ <= 0) return;
    m->loopBytes_ += len;
    // A loop, not a single test, because a chunk shorter than the buffer can pass its end several
    // times in one call.
    while (m->loopBytes_ >= m->loopAt_) {
        m->loopBytes_ -= m->loopAt_;
        m->post({false, kLoopChannel, m->loopVoice_});
    }
}

}  // namespace gt::audio
