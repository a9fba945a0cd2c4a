/*
 * Turns notes and noise into samples: voices are summed as doubles into a buffer the caller has
 * sized, and finish makes the playable result. The buffer needs its full length before addTone
 * runs, since nothing here grows it. Levels are only relative until finish, which comes last and
 * rescales everything to one peak. Noise and Biquad carry state from call to call, so the order of
 * calls shapes their output.
 */
#include "art/sound/synth.h"

#include <algorithm>
#include <cmath>

namespace gt::sound::synth {

// Rounds to the nearest sample, so 0.06 s gives 2646; negative times count as zero, which keeps
// the unsigned result from wrapping.
std::size_t samplesFor(double seconds) {
    return static_cast<std::size_t>(std::lround(std::max(0.0, seconds) * kRate));
}

double timeAt(std::size_t sample) {
    return static_cast<double>(sample) / kRate;
}

double fromDb(double db) {
    return std::pow(10.0, db / 20.0);
}

double midiToHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

double Noise::next() {
    return uniform() * 2.0 - 1.0;
}

// The state must not be zero, or the shifts would keep it there; the constructor swaps a zero seed
// for 1.
double Noise::uniform() {
    // xorshift64*: cheap, and the same on every platform.
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    const std::uint64_t r = state_ * 2685821657736338717ull;
    // The top 53 bits fit a double exactly, so the result can be 0 but never reaches 1.
    return static_cast<double>(r >> 11) * 0x1.0p-53;
}

namespace {

// The audio cookbook's biquads, normalised by a0.
struct Coeffs {
    double cosW, alpha;
};

Coeffs coeffsFor(double hz, double q) {
    // The clamp keeps w strictly between 0 and pi, so the sine, and alpha for a positive q, stay
    // above zero.
    const double w = kTau * std::clamp(hz, 10.0, 0.45 * kRate) / kRate;
    return {std::cos(w), std::sin(w) / (2.0 * q)};
}

}  // namespace

// The gain at the centre is 1 whatever q is; a higher q only narrows the band.
Biquad Biquad::bandPass(double hz, double q) {
    const auto [c, a] = coeffsFor(hz, q);
    const double a0 = 1.0 + a;
    Biquad f;
    f.b0_ = a / a0;
    f.b1_ = 0.0;
    f.b2_ = -a / a0;
    f.a1_ = -2.0 * c / a0;
    f.a2_ = (1.0 - a) / a0;
    return f;
}

Biquad Biquad::lowPass(double hz, double q) {
    const auto [c, a] = coeffsFor(hz, q);
    const double a0 = 1.0 + a;
    Biquad f;
    f.b0_ = (1.0 - c) / 2.0 / a0;
    f.b1_ = (1.0 - c) / a0;
    f.b2_ = f.b0_;
    f.a1_ = -2.0 * c / a0;
    f.a2_ = (1.0 - a) / a0;
    return f;
}

Biquad Biquad::highPass(double hz, double q) {
    const auto [c, a] = coeffsFor(hz, q);
    const double a0 = 1.0 + a;
    Biquad f;
    f.b0_ = (1.0 + c) / 2.0 / a0;
    f.b1_ = -(1.0 + c) / a0;
    f.b2_ = f.b0_;
    f.a1_ = -2.0 * c / a0;
    f.a2_ = (1.0 - a) / a0;
    return f;
}

double Biquad::operator()(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

// A release longer than the note is cut to the note's length. With length 1 and release 0.3, t =
// 0.85 leaves 0.15, half the release, which halves the level.
double Envelope::at(double t, double length) const {
    if (t <= 0.0 || t >= length) return 0.0;
    double level = 1.0;
    if (t < attack) {
        level = std::sin(0.5 * std::numbers::pi * t / attack);
        level *= level;
    } else {
        level = sustain + (1.0 - sustain) * std::exp(-(t - attack) / decay);
    }
    const double rel = std::min(release, length);
    const double left = length - t;
    if (left < rel) level *= 0.5 - 0.5 * std::cos(std::numbers::pi * left / rel);
    return level;
}

void addTone(std::vector<double>& buf, double start, double length, const Tone& tone) {
    const std::size_t first = samplesFor(start);
    // The inner min keeps the subtraction from wrapping when the note starts past the buffer's
    // end; count is then zero.
    const std::size_t count =
        std::min(samplesFor(length), buf.size() - std::min(buf.size(), first));
    const double step1 = tone.hz / kRate;
    const double step2 = step1 * std::pow(2.0, tone.detuneCents / 1200.0);
    // Dividing by the summed weights keeps the two voices together within amp, even where their
    // peaks meet.
    const double norm = tone.amp / (1.0 + tone.second);
    const Envelope& env = tone.env;
    const std::size_t attackEnd = std::min(count, samplesFor(env.attack));
    const std::size_t releaseStart =
        count - std::min(count, samplesFor(std::min(env.release, length)));
    // One multiplication per sample replaces std::exp: with decay 0.25, decayed falls to 1/e after
    // 11025 samples.
    const double fall = std::exp(-1.0 / (env.decay * kRate));
    // Sines by rotating a phasor: the tune has thousands of notes and std::sin per sample was
    // most of its render time.
    const double r1c = std::cos(kTau * step1), r1s = std::sin(kTau * step1);
    const double r2c = std::cos(kTau * step2), r2s = std::sin(kTau * step2);
    double c1 = 1.0, s1 = 0.0;
    double c2 = 0.0, s2 = 1.0;  // the second voice starts a quarter turn on, not adding at once
    double p1 = 0.0, p2 = 0.25;
    double decayed = 1.0;
    for (std::size_t i = 0; i < count; ++i) {
        double e = 1.0;
        if (i < attackEnd) {
            e = std::sin(0.5 * std::numbers::pi * static_cast<double>(i) /
                         static_cast<double>(attackEnd));
            e *= e;
        } else {
            e = env.sustain + (1.0 - env.sustain) * decayed;
            // Advances only once the attack is over, so the decay starts from full level, where
            // the attack ends.
            decayed *= fall;
        }
        if (i >= releaseStart) {
            const double left =
                static_cast<double>(count - i) / static_cast<double>(count - releaseStart);
            e *= 0.5 - 0.5 * std::cos(std::numbers::pi * left);
        }
        double v = 0.0;
        if (tone.wave == Wave::Sine) {
            v = s1 + tone.second * s2;
            // The new cosine waits in n1 because the sine's update still needs the old one.
            const double n1 = c1 * r1c - s1 * r1s;
            s1 = s1 * r1c + c1 * r1s;
            c1 = n1;
            const double n2 = c2 * r2c - s2 * r2s;
            s2 = s2 * r2c + c2 * r2s;
            c2 = n2;
        } else {
            v = 4.0 * std::abs(p1 - 0.5) - 1.0 + tone.second * (4.0 * std::abs(p2 - 0.5) - 1.0);
            p1 += step1;
            p2 += step2;
            // One subtraction is enough while the step is below 1, that is, for pitches under the
            // sample rate.
            if (p1 >= 1.0) p1 -= 1.0;
            if (p2 >= 1.0) p2 -= 1.0;
        }
        buf[first + i] += norm * e * v;
    }
}

Pcm finish(std::vector<double> buf, double peakDb, double fadeIn, double fadeOut) {
    const std::size_t n = buf.size();
    const std::size_t in = std::min(n, samplesFor(fadeIn));
    const std::size_t out = std::min(n, samplesFor(fadeOut));
    for (std::size_t i = 0; i < in; ++i)
        buf[i] *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) /
                                       static_cast<double>(in));
    for (std::size_t i = 0; i < out; ++i)
        buf[n - 1 - i] *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) /
                                               static_cast<double>(out));
    // Measured after the fades, so a peak they have lowered does not hold the gain down.
    double peak = 0.0;
    for (double x : buf) peak = std::max(peak, std::abs(x));
    // A silent buffer gets gain 0 instead of a division by zero.
    const double gain = peak > 0.0 ? fromDb(peakDb) / peak : 0.0;
    Pcm pcm;
    pcm.rate = kRate;
    pcm.samples.reserve(n);
    for (double x : buf) pcm.samples.push_back(static_cast<float>(x * gain));
    return pcm;
}

}  // namespace gt::sound::synth
