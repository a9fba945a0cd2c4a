/*
 * Renders the game's sounds on a worker thread and plays them through a Mixer from the game
 * thread. The worker hands its results over as atomic chunk ids, and learns of the device through
 * device_ under its mutex; channel, voice and handler stay with the game thread. A play() of the
 * tune claims owner_ and starts it at once or, if it is not rendered yet, from a later pump().
 * pump() also turns the mixer's events into completions, whose handlers may call play() again.
 */
#include "platform/audio/mixer_sound.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace gt::audio {

namespace {

// Runs on the worker, where an escaping exception would end the program, so a failed rendering
// gives kNoChunk just as an empty one does. That id is negative like kPending, so the one test
// chunk >= 0 rules out both.
ChunkId loadSafely(Mixer& mixer, const std::function<sound::Pcm()>& make) {
    try {
        const sound::Pcm pcm = make();
        if (pcm.samples.empty()) return kNoChunk;
        return mixer.load(pcm);
    } catch (const std::exception&) {
        // Out of memory while rendering: the sound stays silent, the game goes on.
        return kNoChunk;
    }
}

}  // namespace

MixerSound::MixerSound(Mixer& mixer, LogSink log, SoundSources sources)
    : mixer_(mixer), log_(std::move(log)) {
    // A default atomic holds 0, which is a valid chunk id, so kPending must be in place before
    // anything can look.
    for (std::atomic<ChunkId>& c : effectChunks_) c.store(kPending);
    if (!mixer_.isOpen()) {
        closed_ = true;
        rendered_.store(true);  // nothing to render for
        return;
    }
    worker_ = std::thread([this, s = std::move(sources)]() mutable { render(std::move(s)); });
}

// With device_ Unknown the worker parks in awaitDevice() until deviceOpened() or shutdown()
// decides.
MixerSound::MixerSound(Mixer& mixer, LogSink log, SoundSources sources, DeviceLater)
    : mixer_(mixer), log_(std::move(log)), waiting_(true), device_(Device::Unknown) {
    for (std::atomic<ChunkId>& c : effectChunks_) c.store(kPending);
    worker_ = std::thread([this, s = std::move(sources)]() mutable { render(std::move(s)); });
}

// Only the first answer counts; after it, or after shutdown(), waiting_ is false. device_ changes
// under the mutex so that the worker cannot miss the wake-up between its check and its wait.
void MixerSound::deviceOpened(bool open) {
    if (!waiting_) return;
    waiting_ = false;
    {
        const std::lock_guard lock(deviceMutex_);
        device_ = open ? Device::Open : Device::Missing;
    }
    deviceDecided_.notify_all();
    if (open) {
        // A volume set while waiting was only remembered; the mixer hears of it here.
        mixer_.setMasterVolume(volume_);
        return;
    }
    closed_ = true;
    owner_ = 0;
    handler_ = {};
}

bool MixerSound::awaitDevice() {
    std::unique_lock lock(deviceMutex_);
    deviceDecided_.wait(lock, [this] { return device_ != Device::Unknown; });
    return device_ == Device::Open;
}

MixerSound::~MixerSound() {
    shutdown();
}

void MixerSound::shutdown() {
    {
        // A worker still waiting for the device waits no more.
        const std::lock_guard lock(deviceMutex_);
        if (device_ == Device::Unknown) device_ = Device::Missing;
    }
    deviceDecided_.notify_all();
    waiting_ = false;
    // The worker may still be inside mixer_.load(), so it is joined before the caller can go on to
    // close the mixer.
    if (worker_.joinable()) worker_.join();
    if (!closed_) haltTune();
    closed_ = true;
    owner_ = 0;
    handler_ = {};
}

// The effects first: they are quick and a click may come any moment, the tune can wait.
void MixerSound::render(SoundSources sources) {
    if (!awaitDevice()) {
        rendered_.store(true);
        return;
    }
    for (std::size_t i = 0; i < kEffectNames.size(); ++i) {
        const std::string_view name = kEffectNames[i];
        effectChunks_[i].store(loadSafely(mixer_, [&] { return sources.effect(name); }));
    }
    tuneChunk_.store(loadSafely(mixer_, sources.tune));
    // Stored last, so that whoever sees it true reads final chunk ids.
    rendered_.store(true);
}

// Hands out a fresh number even when nothing will sound; stop() and onComplete() ignore such a
// channel because it never becomes owner_.
Channel MixerSound::play(std::string_view librarySound) {
    const Channel channel = nextChannel_++;
    if (!live()) return channel;
    if (librarySound != kTuneName) {
        reportUnknown(librarySound);
        return channel;
    }
    // Reached from a handler that complete(true) is running. If channel 1 loops and its handler
    // plays the tune again, channel 2 becomes the owner of the voice already sounding, and the
    // cleared orphaned_ tells complete() not to halt it.
    if (orphaned_ && voice_ != kNoVoice) {
        orphaned_ = false;
        owner_ = channel;
        handler_ = {};
        return channel;
    }
    // Anything still in the tune's channel is pushed out: the tune starts again from its start.
    haltTune();
    orphaned_ = false;
    owner_ = channel;
    handler_ = {};
    startTuneIfReady();
    return channel;
}

void MixerSound::stop(Channel channel) {
    // owner_ is 0 when there is no tune, so without the first test a channel of 0 would match it.
    if (channel <= 0 || channel != owner_) return;
    haltTune();
    owner_ = 0;
    handler_ = {};
}

void MixerSound::onComplete(Channel channel, std::function<void()> handler) {
    // A channel that is not the tune's never completes; holding its handler would only leak.
    if (channel <= 0 || channel != owner_) return;
    handler_ = std::move(handler);
}

void MixerSound::setGlobalVolume(double volume) {
    if (!live()) return;
    // Written so that NaN fails the comparison and becomes 0; 1.5 becomes 1.
    volume_ = volume >= 0 ? std::min(volume, 1.0) : 0.0;
    if (!waiting_) mixer_.setMasterVolume(volume_);
}

void MixerSound::playEffect(std::string_view effect) {
    if (!live()) return;
    const auto it = std::find(kEffectNames.begin(), kEffectNames.end(), effect);
    if (it == kEffectNames.end()) {
        reportUnknown(effect);
        return;
    }
    // Not rendered yet: a late effect would be worse than none.
    const ChunkId chunk = effectChunks_[static_cast<std::size_t>(it - kEffectNames.begin())];
    if (chunk >= 0) mixer_.start(chunk, false);
}

void MixerSound::pump() {
    if (!live()) return;
    reportFailedLoads();
    startTuneIfReady();
    for (const MixerEvent& e : mixer_.takeEvents()) {
        // Tested anew for each event, since a handler may have changed voice_. Ends of effects and
        // of halted tunes match nothing here.
        if (voice_ == kNoVoice || e.voice != voice_) continue;
        if (e.kind == MixerEvent::Kind::Looped) {
            complete(true);
        } else {
            voice_ = kNoVoice;
            complete(false);
        }
    }
}

// Does nothing while the tune is pending or failed to load. If the mixer cannot start it, voice_
// stays kNoVoice and the next pump() tries again.
void MixerSound::startTuneIfReady() {
    if (owner_ == 0 || voice_ != kNoVoice) return;
    const ChunkId chunk = tuneChunk_.load();
    if (chunk >= 0) voice_ = mixer_.start(chunk, true);
}

void MixerSound::haltTune() {
    if (voice_ == kNoVoice) return;
    mixer_.halt(voice_);
    voice_ = kNoVoice;
}

void MixerSound::complete(bool stillRunning) {
    // The handler is moved out and the channel released first, because the handler may itself call
    // play() and onComplete(), which write these same fields.
    std::function<void()> handler = std::move(handler_);
    handler_ = {};
    owner_ = 0;
    orphaned_ = stillRunning;
    if (handler) handler();
    if (orphaned_) {
        // Nobody took the tune over: it ends here.
        orphaned_ = false;
        haltTune();
    }
}

void MixerSound::reportUnknown(std::string_view name) {
    if (reported_.contains(name)) return;
    reported_.emplace(name);
    if (log_) log_("geartrain: no sound named \"" + escapeForLog(name) + "\"; it stays silent");
}

void MixerSound::reportFailedLoads() {
    // Before rendered_ is set, sounds still pending would count as failed, as their ids are
    // negative too.
    if (failuresReported_ || !rendered_.load()) return;
    failuresReported_ = true;
    if (!log_) return;
    std::string failed;
    for (std::size_t i = 0; i < kEffectNames.size(); ++i) {
        if (effectChunks_[i].load() < 0) failed.append(" ").append(kEffectNames[i]);
    }
    if (tuneChunk_.load() < 0) failed.append(" ").append(kTuneName);
    if (!failed.empty())
        log_("geartrain: these sounds could not be loaded and stay silent:" + failed);
}

}  // namespace gt::audio
