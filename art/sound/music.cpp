// The workshop tune: 32 bars of I-V-vi-IV in C at 100 BPM, made to loop without a seam.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "art/sound/sound.h"
#include "art/sound/synth.h"

namespace gt::sound {

using namespace synth;

namespace {

constexpr double kBeat = 60.0 / 100.0;
constexpr double kEighth = kBeat / 2.0;
constexpr int kBars = 32;
constexpr double kBar = 4.0 * kBeat;
constexpr double kLoop = kBars * kBar;
// Long enough for the last notes' release and the echoes after them.
constexpr double kTail = 4.0;

struct Chord {
    int root;                        // the bass note, MIDI
    std::array<int, 3> triad;        // the pad, MIDI
    std::array<int, 3> melodyTones;  // pitch classes of the chord found in the pentatonic
};

// I V vi IV. G and F have only two of their tones in C major pentatonic; the third slot repeats.
constexpr std::array<Chord, 4> kChords{{{48, {60, 64, 67}, {0, 4, 7}},
                                        {43, {59, 62, 67}, {7, 2, 7}},
                                        {45, {57, 60, 64}, {9, 0, 4}},
                                        {41, {57, 60, 65}, {9, 0, 9}}}};

constexpr std::array<int, 5> kPentatonic{0, 2, 4, 7, 9};

// Melody positions count steps of the pentatonic upwards from C4.
int pitchOf(int step) {
    return 60 + 12 * (step / 5) + kPentatonic[static_cast<std::size_t>(step % 5)];
}

bool inChord(int step, const Chord& chord) {
    const int pc = pitchOf(step) % 12;
    return std::find(chord.melodyTones.begin(), chord.melodyTones.end(), pc) !=
           chord.melodyTones.end();
}

struct Note {
    double start, length;  // seconds
    int midi;
};

struct Rhythm {
    std::array<std::pair<int, int>, 6> notes;  // (start, length) in eighths; length 0 ends
};

constexpr std::array<Rhythm, 5> kRhythms{{
    {{{{0, 2}, {2, 2}, {4, 2}, {6, 2}, {0, 0}, {0, 0}}}},
    {{{{0, 3}, {3, 1}, {4, 2}, {6, 2}, {0, 0}, {0, 0}}}},
    {{{{0, 2}, {2, 1}, {3, 1}, {4, 4}, {0, 0}, {0, 0}}}},
    {{{{0, 4}, {4, 2}, {6, 2}, {0, 0}, {0, 0}, {0, 0}}}},
    {{{{0, 1}, {1, 1}, {2, 2}, {4, 2}, {6, 1}, {7, 1}}}},
}};

// An eight-bar phrase: a walk along the pentatonic that lands on a chord tone on each strong
// beat, and holds a chord tone for its last bar.
std::vector<Note> phrase(std::uint64_t seed, int firstBar, int home) {
    Noise pick(seed);
    std::vector<Note> notes;
    int step = home;
    for (int bar = 0; bar < 8; ++bar) {
        const Chord& chord = kChords[static_cast<std::size_t>((firstBar + bar) % 4)];
        const double barStart = (firstBar + bar) * kBar;
        if (bar == 7) {
            while (!inChord(step, chord)) --step;
            notes.push_back({barStart, 6 * kEighth, pitchOf(step)});
            continue;
        }
        const auto& rhythm = kRhythms[static_cast<std::size_t>(pick.uniform() * kRhythms.size())];
        for (const auto& [at, len] : rhythm.notes) {
            if (len == 0) break;
            constexpr std::array<int, 7> moves{-2, -1, -1, 0, 1, 1, 2};
            step += moves[static_cast<std::size_t>(pick.uniform() * moves.size())];
            step = std::clamp(step, home - 3, home + 4);
            if (at % 4 == 0 && !inChord(step, chord)) {
                // Nearest chord tone, leaning back towards home.
                const int toward = step > home ? -1 : 1;
                for (int d = 1; d < 5; ++d) {
                    if (inChord(step + toward * d, chord)) {
                        step += toward * d;
                        break;
                    }
                    if (inChord(step - toward * d, chord)) {
                        step -= toward * d;
                        break;
                    }
                }
            }
            notes.push_back({barStart + at * kEighth, len * kEighth, pitchOf(step)});
        }
    }
    return notes;
}

std::vector<Note> melody() {
    // A A' B A: the second A answers differently in its last two bars.
    std::vector<Note> a = phrase(0x5EED1, 0, 7);
    std::vector<Note> notes;
    for (const Note& n : a) notes.push_back(n);
    for (const Note& n : a)
        if (n.start < 6 * kBar) notes.push_back({n.start + 8 * kBar, n.length, n.midi});
    for (const Note& n : phrase(0x5EED2, 8, 7))
        if (n.start >= 14 * kBar) notes.push_back(n);
    for (const Note& n : phrase(0x5EED3, 16, 8)) notes.push_back(n);
    for (const Note& n : a) notes.push_back({n.start + 24 * kBar, n.length, n.midi});
    return notes;
}

// A feedback echo run round the loop twice, so the echoes of the end land on the start.
void circularEcho(std::vector<double>& buf, double delay, double feedback, double wet) {
    const std::size_t n = buf.size();
    const std::size_t d = samplesFor(delay);
    std::vector<float> y(n, 0.0f);  // only an echo: single precision holds it, at half the memory
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < n; ++i)
            y[i] = static_cast<float>(buf[i] + feedback * y[(i + n - d) % n]);
    for (std::size_t i = 0; i < n; ++i) buf[i] += wet * y[(i + n - d) % n];
}

// Folds what rings past the loop's end back onto its start.
void fold(std::vector<double>& buf, std::size_t loop) {
    for (std::size_t i = loop; i < buf.size(); ++i) buf[i - loop] += buf[i];
    buf.resize(loop);
}

}  // namespace

Pcm mainSound() {
    const std::size_t loop = samplesFor(kLoop);
    const std::size_t total = loop + samplesFor(kTail);

    std::vector<double> lead(total, 0.0);
    for (const Note& n : melody()) {
        const Envelope env{0.012, 0.45, 0.45, std::min(0.12, 0.4 * n.length)};
        const double hz = midiToHz(n.midi);
        addTone(lead, n.start, n.length, {hz, 0.30, Wave::Sine, 7, 0.35, env});
        addTone(lead, n.start, n.length, {hz, 0.07, Wave::Triangle, -5, 0.3, env});
    }
    fold(lead, loop);
    circularEcho(lead, 3 * kEighth, 0.3, 0.3);

    // The pad and the bass repeat every four bars, so one cycle is rendered and laid end to end.
    const std::size_t cycleLength = samplesFor(4 * kBar);
    std::vector<double> cycle(cycleLength + samplesFor(kTail), 0.0);
    for (int bar = 0; bar < 4; ++bar) {
        const Chord& chord = kChords[static_cast<std::size_t>(bar)];
        const double start = bar * kBar;
        const Envelope pad{0.3, 1.5, 0.6, 0.4};
        for (int midi : chord.triad)
            addTone(cycle, start, kBar + 0.2, {midiToHz(midi), 0.05, Wave::Sine, 8, 0.5, pad});
        const Envelope bass{0.01, 0.5, 0.35, 0.1};
        for (int half = 0; half < 2; ++half)
            addTone(cycle, start + half * 2 * kBeat, 1.85 * kBeat,
                    {midiToHz(chord.root), 0.28, Wave::Triangle, 4, 0.3, bass});
    }
    // The bed goes straight into the folded tune, what rings past the end onto its start.
    std::vector<double>& bed = lead;
    for (std::size_t at = 0; at < loop; at += cycleLength)
        for (std::size_t i = 0; i < cycle.size() && at + i < total; ++i)
            bed[(at + i) % loop] += cycle[i];

    // The shaker on the off-beats: bright noise, each hit a little different.
    Noise noise(0x5BA4E);
    for (int k = 0; k < kBars * 8; ++k) {
        if (k % 2 == 0) continue;
        Biquad high = Biquad::highPass(5000, 0.7);
        Biquad band = Biquad::bandPass(8000, 0.8);
        const double amp = (k % 4 == 3 ? 0.06 : 0.04) * (0.85 + 0.3 * noise.uniform());
        const std::size_t first = samplesFor(k * kEighth);
        const std::size_t count = samplesFor(0.09);
        const Envelope env{0.003, 0.025, 0.0, 0.02};
        for (std::size_t i = 0; i < count; ++i)
            bed[(first + i) % loop] += amp * env.at(timeAt(i), 0.09) * band(high(noise.next()));
    }
    // No edge fades: the loop has no edges.
    return finish(std::move(lead), -3.0, 0.0, 0.0);
}

}  // namespace gt::sound
