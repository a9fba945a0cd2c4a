// Building blocks shared by the effects and the music: noise, filters, envelopes, voices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

#include "art/sound/sound.h"

namespace gt::sound::synth {

constexpr int kRate = 44100;
constexpr double kTau = 2.0 * std::numbers::pi;

std::size_t samplesFor(double seconds);
double timeAt(std::size_t sample);
double fromDb(double db);
double midiToHz(double midi);

// Seeded so every render of a sound is the same.
class Noise {
  public:
    explicit Noise(std::uint64_t seed) : state_(seed != 0 ? seed : 1) {}
    double next();     // -1..1
    double uniform();  // 0..1

  private:
    std::uint64_t state_;
};

class Biquad {
  public:
    static Biquad bandPass(double hz, double q);
    static Biquad lowPass(double hz, double q);
    static Biquad highPass(double hz, double q);
    double operator()(double x);

  private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Attack, decay towards `sustain`, and a release that reaches zero exactly at `length`: no note
// starts or stops on a step.
struct Envelope {
    double attack = 0.005;
    double decay = 0.2;  // time constant
    double sustain = 0.0;
    double release = 0.05;
    double at(double t, double length) const;
};

enum class Wave { Sine, Triangle };

// One note, with a quieter second voice a few cents sharp to soften it.
struct Tone {
    double hz = 440;
    double amp = 0.5;
    Wave wave = Wave::Sine;
    double detuneCents = 6;
    double second = 0.35;
    Envelope env;
};

// Adds `tone` from `start` for `length` seconds; samples past the buffer's end are dropped.
void addTone(std::vector<double>& buf, double start, double length, const Tone& tone);

// Fades the edges (raised cosine), scales the peak to `peakDb` and hands back the samples.
Pcm finish(std::vector<double> buf, double peakDb, double fadeIn, double fadeOut);

}  // namespace gt::sound::synth
