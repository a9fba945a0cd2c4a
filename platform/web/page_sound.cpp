/*
 * Runs one looping tune for the game and hands effects and volume straight to the page's script.
 * play() makes a new channel the tune's owner; pump() watches the loop's pass count and, when it
 * has grown, runs the owner's handler, which may call play() again to keep the loop going.
 */
#include "platform/web/page_sound.h"

#include <emscripten.h>

#include <string>
#include <utility>

// clang-format off
EM_JS(void, gt_audio_worker, (), { GT.audioWorker(); });
EM_JS(void, gt_audio_effect, (const char* name), { GT.audioEffect(UTF8ToString(name)); });
EM_JS(int, gt_audio_tune_start, (), { return GT.audioTuneStart(); });
EM_JS(void, gt_audio_tune_stop, (), { GT.audioTuneStop(); });
EM_JS(int, gt_audio_tune_passes, (), { return GT.audioTunePasses(); });
EM_JS(void, gt_audio_volume, (double v), { GT.audioVolume(v); });
EM_JS(double, gt_audio_next_pass_ms, (), { return GT.audioNextPassMs(); });
EM_JS(void, gt_audio_hide, (int hidden), { GT.audioHide(hidden !== 0); });
// clang-format on

namespace gt::web {

PageSound::PageSound() {
    gt_audio_worker();
}

Channel PageSound::play(std::string_view librarySound) {
    if (librarySound != "MainSound") return -1;
    const Channel channel = nextChannel_++;
    owner_ = channel;
    // The old channel's handler must not fire for the new one, so onComplete() has to follow
    // play().
    handler_ = {};
    if (completing_) {
        retaken_ = true;  // the loop runs on under the new channel
    } else if (!playing_) {
        // A zero answer leaves playing_ false, and pump() then retries the start for as long as a
        // channel owns the tune.
        playing_ = gt_audio_tune_start() != 0;
        passes_ = 0;
    }
    return channel;
}

void PageSound::stop(Channel channel) {
    if (channel != owner_ || owner_ == 0) return;
    owner_ = 0;
    handler_ = {};
    if (playing_) gt_audio_tune_stop();
    playing_ = false;
}

void PageSound::onComplete(Channel channel, std::function<void()> handler) {
    if (channel == owner_ && owner_ != 0) handler_ = std::move(handler);
}

void PageSound::setGlobalVolume(double volume) {
    gt_audio_volume(volume);
}

void PageSound::playEffect(std::string_view effect) {
    gt_audio_effect(std::string(effect).c_str());
}

double PageSound::nextPassMs() const {
    return owner_ != 0 && playing_ ? gt_audio_next_pass_ms() : -1;
}

void PageSound::hidden(bool hidden) {
    gt_audio_hide(hidden ? 1 : 0);
}

void PageSound::pump() {
    if (owner_ == 0) return;
    if (!playing_) {
        playing_ = gt_audio_tune_start() != 0;
        passes_ = 0;
        return;
    }
    const int passes = gt_audio_tune_passes();
    if (passes <= passes_) return;
    // Passes missed between two calls merge: a count going from 2 to 5 runs the handler once.
    passes_ = passes;
    // The channel is complete; whatever its handler asks for next takes the loop over.
    std::function<void()> handler = std::exchange(handler_, {});
    const Channel was = owner_;
    completing_ = true;
    retaken_ = false;
    if (handler) handler();
    completing_ = false;
    // A handler that called stop() has already cleared the owner and ended the tune, so neither is
    // done twice.
    if (!retaken_ && owner_ == was) {
        owner_ = 0;
        gt_audio_tune_stop();
        playing_ = false;
    }
}

}  // namespace gt::web
