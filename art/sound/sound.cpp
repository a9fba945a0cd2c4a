// The effects: each built from a few decaying modes and a little filtered noise, so they sit
// with the soft music rather than over it.
#include "art/sound/sound.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>

#include "art/sound/synth.h"

namespace gt::sound {

using namespace synth;

namespace {

// A struck body rings in a handful of modes, each fading at its own rate.
struct Mode {
    double hz, amp, tau;
};

template <std::size_t N>
void strike(std::vector<double>& buf, double start, double gain, const std::array<Mode, N>& modes,
            double attack) {
    const std::size_t first = samplesFor(start);
    for (const Mode& m : modes) {
        const std::size_t count = samplesFor(m.tau * 9.0);
        for (std::size_t i = 0; i < count && first + i < buf.size(); ++i) {
            const double t = timeAt(i);
            const double rise = t < attack ? t / attack : 1.0;
            buf[first + i] +=
                gain * m.amp * rise * std::exp(-t / m.tau) * std::sin(kTau * m.hz * t);
        }
    }
}

// A burst of filtered noise: the scrape of the impact itself.
void burst(std::vector<double>& buf, double start, double gain, double tau, Biquad filter,
           Noise& noise) {
    const std::size_t first = samplesFor(start);
    const std::size_t count = samplesFor(tau * 8.0);
    for (std::size_t i = 0; i < count && first + i < buf.size(); ++i) {
        const double t = timeAt(i);
        const double rise = std::min(1.0, t / 0.0005);
        buf[first + i] += gain * rise * std::exp(-t / tau) * filter(noise.next());
    }
}

}  // namespace

Pcm clickSound() {
    std::vector<double> buf(samplesFor(0.06), 0.0);
    Noise noise(0xC11C);
    strike(buf, 0.0, 1.0, std::array<Mode, 2>{{{1650, 0.6, 0.006}, {420, 0.5, 0.012}}}, 0.0008);
    burst(buf, 0.0, 1.2, 0.003, Biquad::bandPass(2400, 1.5), noise);
    return finish(std::move(buf), -10.0, 0.002, 0.01);
}

Pcm cogSound() {
    std::vector<double> buf(samplesFor(0.32), 0.0);
    Noise noise(0xC06);
    // The pawl drops over four teeth, the first the hardest; each tooth rings a little off the
    // last so the ratchet does not sound like one sample repeated.
    constexpr std::array<double, 4> at{0.002, 0.070, 0.136, 0.200};
    constexpr std::array<double, 4> gain{1.0, 0.7, 0.6, 0.75};
    for (std::size_t k = 0; k < at.size(); ++k) {
        const double shift =
            1.0 + 0.02 * static_cast<double>(k % 2) - 0.01 * static_cast<double>(k);
        strike(buf, at[k], gain[k],
               std::array<Mode, 4>{{{1870 * shift, 1.0, 0.030},
                                    {2950 * shift, 0.55, 0.020},
                                    {4330 * shift, 0.3, 0.012},
                                    {6100 * shift, 0.12, 0.008}}},
               0.0004);
        burst(buf, at[k], 0.8 * gain[k], 0.0015, Biquad::bandPass(3200, 1.2), noise);
    }
    // The weight of the gear landing, under the first tooth.
    strike(buf, at[0], 0.5, std::array<Mode, 1>{{{240, 1.0, 0.02}}}, 0.002);
    return finish(std::move(buf), -4.0, 0.002, 0.02);
}

Pcm cogSoundNo() {
    std::vector<double> buf(samplesFor(0.2), 0.0);
    Noise noise(0x7000D);
    strike(buf, 0.0, 1.0,
           std::array<Mode, 4>{
               {{190, 1.0, 0.035}, {455, 0.55, 0.018}, {780, 0.3, 0.010}, {1240, 0.12, 0.006}}},
           0.001);
    burst(buf, 0.0, 0.5, 0.004, Biquad::lowPass(1200, 0.7), noise);
    return finish(std::move(buf), -4.0, 0.002, 0.03);
}

Pcm ropeSound() {
    constexpr double length = 2.5;
    std::vector<double> buf(samplesFor(length), 0.0);
    Noise noise(0x209E);
    Biquad band = Biquad::bandPass(500, 3.0);
    Biquad smooth = Biquad::lowPass(3000, 0.7);
    double tick = 0.0;  // the drum's ratchet, in teeth
    double hum = 0.0;   // the drum's turning, in cycles
    for (std::size_t i = 0; i < buf.size(); ++i) {
        const double t = timeAt(i);
        const double u = t / length;
        // Winding speeds up as the rope takes the load: every pitch and rate rises together.
        if (i % 64 == 0) band = Biquad::bandPass(500.0 + 1000.0 * u, 3.0);
        tick += (10.0 + 18.0 * u) / kRate;
        hum += (90.0 + 90.0 * u) / kRate;
        const double phase = tick - std::floor(tick);
        const double pulse = 0.35 + 0.65 * std::exp(-phase / 0.15);
        const double tri = 4.0 * std::abs(hum - std::floor(hum) - 0.5) - 1.0;
        const double whirr = band(noise.next()) * pulse * 2.5;
        const double swell = std::min(1.0, t / 0.25) * std::min(1.0, (length - t) / 0.35);
        buf[i] = smooth(swell * (whirr + 0.25 * tri + 0.1 * std::sin(kTau * 2.0 * hum)));
    }
    return finish(std::move(buf), -6.0, 0.01, 0.02);
}

Pcm winSound() {
    constexpr double length = 1.3;
    std::vector<double> buf(samplesFor(length), 0.0);
    // C5 E5 G5 C6 E6: up the C major triad, the top note left to ring.
    constexpr std::array<double, 5> notes{72, 76, 79, 84, 88};
    for (std::size_t k = 0; k < notes.size(); ++k) {
        const double start = 0.09 * static_cast<double>(k);
        const double hz = midiToHz(notes[k]);
        const double last = k + 1 == notes.size() ? 1.0 : 0.0;
        Envelope env{0.004, 0.25 + 0.3 * last, 0.0, 0.15};
        // A bell: the fundamental with weaker, quicker upper partials.
        addTone(buf, start, length - start, {hz, 0.5 + 0.15 * last, Wave::Sine, 5, 0.35, env});
        env.decay = 0.12;
        addTone(buf, start, length - start, {2 * hz, 0.15, Wave::Sine, 3, 0.2, env});
        env.decay = 0.06;
        addTone(buf, start, length - start, {3 * hz, 0.06, Wave::Sine, 0, 0.0, env});
    }
    return finish(std::move(buf), -3.0, 0.002, 0.02);
}

Pcm loseSound() {
    constexpr double length = 1.0;
    std::vector<double> buf(samplesFor(length), 0.0);
    const Envelope env{0.03, 0.8, 0.3, 0.3};
    double phase = 0.0;
    for (std::size_t i = 0; i < buf.size(); ++i) {
        const double t = timeAt(i);
        // G4 down to G3, slowing as it sinks, with a slight wobble to keep it from sounding
        // like a test tone.
        const double hz = 392.0 * std::pow(0.5, std::min(1.0, t / 0.8)) *
                          (1.0 + 0.003 * std::sin(kTau * 5.0 * t));
        phase += hz / kRate;
        phase -= std::floor(phase);
        const double tri = 4.0 * std::abs(phase - 0.5) - 1.0;
        buf[i] = env.at(t, length) * (std::sin(kTau * phase) + 0.3 * tri);
    }
    return finish(std::move(buf), -8.0, 0.002, 0.02);
}

Pcm effectByName(std::string_view clipName) {
    struct Entry {
        std::string_view name;
        Pcm (*make)();
    };
    static constexpr std::array<Entry, 6> table{{{"clickSound_mc", clickSound},
                                                 {"cogSound_mc", cogSound},
                                                 {"cogSoundNo_mc", cogSoundNo},
                                                 {"ropeSound_mc", ropeSound},
                                                 {"winSound_mc", winSound},
                                                 {"loseSound_mc", loseSound}}};
    for (const Entry& e : table)
        if (e.name == clipName) return e.make();
    return {};
}

namespace {

void put(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

bool writeWav(const std::string& path, const Pcm& pcm) {
    if (pcm.rate <= 0) return false;
    const auto data = static_cast<std::uint32_t>(pcm.samples.size() * 2);
    const auto rate = static_cast<std::uint32_t>(pcm.rate);
    std::string bytes = "RIFF";
    bytes.reserve(44 + data);
    put(bytes, 36 + data, 4);
    bytes += "WAVEfmt ";
    put(bytes, 16, 4);  // fmt chunk size
    put(bytes, 1, 2);   // integer PCM
    put(bytes, 1, 2);   // mono
    put(bytes, rate, 4);
    put(bytes, rate * 2, 4);  // bytes per second
    put(bytes, 2, 2);         // bytes per frame
    put(bytes, 16, 2);        // bits per sample
    bytes += "data";
    put(bytes, data, 4);
    for (float x : pcm.samples) {
        const long v = std::lround(std::clamp(static_cast<double>(x), -1.0, 1.0) * 32767.0);
        put(bytes, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)), 2);
    }
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace gt::sound
