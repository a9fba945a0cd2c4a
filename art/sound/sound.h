// The game's sounds, synthesised into sample buffers; playing them is the platform's business.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gt::sound {

// Mono samples in -1..1 at `rate` samples per second.
struct Pcm {
    int rate = 44100;
    std::vector<float> samples;
    double seconds() const {
        return rate > 0 ? static_cast<double>(samples.size()) / static_cast<double>(rate) : 0.0;
    }
};

Pcm clickSound();  // a soft button click
Pcm cogSound();    // a metallic ratchet: a drop that turns
Pcm cogSoundNo();  // a dull wooden knock: a drop that does not turn
Pcm ropeSound();   // the rope winding up on a win
Pcm winSound();    // a bright rising jingle for the score screen
Pcm loseSound();   // a gentle falling tone
Pcm mainSound();   // the looping tune; its last sample flows into its first

// The effect a clip asks for by name ("cogSound_mc", ...); empty samples for an unknown name.
Pcm effectByName(std::string_view clipName);

// Writes 16-bit mono PCM WAV; false if the file cannot be written.
bool writeWav(const std::string& path, const Pcm& pcm);

}  // namespace gt::sound
