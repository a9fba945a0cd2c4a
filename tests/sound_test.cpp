// The synthesised sounds: each one audible, the length it is meant to be, clear of clipping,
// free of clicks, and the same on every render; the tune loops without a seam.
#include "art/sound/sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace {

using gt::sound::Pcm;

struct Case {
    const char* name;
    Pcm (*make)();
    double minSeconds, maxSeconds;
    bool effect;  // effects start and end in silence; the tune loops instead
};

const Case kCases[] = {
    {"clickSound", gt::sound::clickSound, 0.04, 0.08, true},
    {"cogSound", gt::sound::cogSound, 0.25, 0.40, true},
    {"cogSoundNo", gt::sound::cogSoundNo, 0.15, 0.25, true},
    {"ropeSound", gt::sound::ropeSound, 2.0, 3.0, true},
    {"winSound", gt::sound::winSound, 1.0, 1.5, true},
    {"loseSound", gt::sound::loseSound, 0.8, 1.2, true},
    // 32 bars of 4 beats at 100 BPM.
    {"mainSound", gt::sound::mainSound, 76.8, 76.8, false},
};

// Renders once per sound; the tune takes a while under the sanitizers.
const Pcm& rendered(const Case& c) {
    static std::map<std::string, Pcm> cache;
    auto it = cache.find(c.name);
    if (it == cache.end()) it = cache.emplace(c.name, c.make()).first;
    return it->second;
}

double rms(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

double peak(const std::vector<float>& s) {
    double p = 0.0;
    for (float x : s) p = std::max(p, static_cast<double>(std::abs(x)));
    return p;
}

// The biggest step between neighbouring samples: a click shows up as a step far larger than any
// the sound's own frequencies make.
double largestStep(const std::vector<float>& s) {
    double step = 0.0;
    for (std::size_t i = 1; i < s.size(); ++i)
        step = std::max(step, static_cast<double>(std::abs(s[i] - s[i - 1])));
    return step;
}

// Crossings of zero per second over [from, to) seconds: a rough pitch.
double crossingRate(const Pcm& pcm, double from, double to) {
    const auto a = static_cast<std::size_t>(from * pcm.rate);
    const auto b = std::min(pcm.samples.size(), static_cast<std::size_t>(to * pcm.rate));
    int crossings = 0;
    for (std::size_t i = a + 1; i < b; ++i)
        if ((pcm.samples[i - 1] < 0.0f) != (pcm.samples[i] < 0.0f)) ++crossings;
    return crossings / (to - from);
}

class EverySound : public testing::TestWithParam<Case> {};

TEST_P(EverySound, IsAudibleInItsLengthAndUnclipped) {
    const Case& c = GetParam();
    const Pcm& pcm = rendered(c);
    EXPECT_EQ(pcm.rate, 44100);
    EXPECT_GE(pcm.seconds(), c.minSeconds - 1e-9);
    EXPECT_LE(pcm.seconds(), c.maxSeconds + 1e-9);
    EXPECT_TRUE(std::all_of(pcm.samples.begin(), pcm.samples.end(),
                            [](float x) { return std::isfinite(x); }));
    EXPECT_GT(rms(pcm.samples), 0.02) << "quieter than -34 dBFS";
    EXPECT_LT(peak(pcm.samples), 0.891) << "peaks above -1 dBFS";
}

TEST_P(EverySound, HasNoClicks) {
    const Case& c = GetParam();
    const std::vector<float>& s = rendered(c).samples;
    ASSERT_GT(s.size(), 2u);
    EXPECT_LT(largestStep(s), 0.3);
    if (c.effect) {
        EXPECT_LT(std::abs(s.front()), 1e-3);
        EXPECT_LT(std::abs(s.back()), 1e-3);
    }
}

TEST_P(EverySound, RendersTheSameEveryTime) {
    const Case& c = GetParam();
    EXPECT_EQ(c.make().samples, rendered(c).samples);
}

INSTANTIATE_TEST_SUITE_P(Sounds, EverySound, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param) {
                             return std::string(param.param.name);
                         });

TEST(MainSound, LoopsWithoutASeam) {
    const std::vector<float>& s = rendered(kCases[6]).samples;
    const long n = static_cast<long>(s.size());
    ASSERT_GT(n, 1000);
    // Read round the loop, the sample after the last is the first.
    const auto at = [&](long i) {
        return static_cast<double>(s[static_cast<std::size_t>((i + n) % n)]);
    };
    // How much the slope turns at i. A seam, even one too small to hear as a step, turns the
    // slope far more sharply than the music does around it.
    const auto turn = [&](long i) { return std::abs(at(i + 1) - 2.0 * at(i) + at(i - 1)); };
    double sum = 0.0;
    int count = 0;
    for (long i = 2; i < 400; ++i, count += 2)
        sum += turn(i) * turn(i) + turn(-1 - i) * turn(-1 - i);
    const double typical = std::sqrt(sum / count);
    EXPECT_LT(std::abs(at(0) - at(-1)), 0.02);
    EXPECT_LT(turn(-1), 2.0 * typical);
    EXPECT_LT(turn(0), 2.0 * typical);
    // Loud at the seam as elsewhere: the loop does not fade out and back in.
    const std::size_t half = static_cast<std::size_t>(0.5 * 44100);
    const double whole = rms(s);
    EXPECT_GT(rms(s, 0, half), 0.3 * whole);
    EXPECT_GT(rms(s, s.size() - half, s.size()), 0.3 * whole);
}

// Energy of the signal at one frequency over its first `seconds` (Goertzel).
double energyAt(const Pcm& pcm, double hz, double seconds) {
    const auto n = std::min(pcm.samples.size(), static_cast<std::size_t>(seconds * pcm.rate));
    const double k = 2.0 * std::cos(2.0 * std::numbers::pi * hz / pcm.rate);
    double s1 = 0.0, s2 = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double s0 = pcm.samples[i] + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - k * s1 * s2;
}

TEST(MainSound, StaysInCMajor) {
    const Pcm& tune = rendered(kCases[6]);
    double inKey = 0.0, outOfKey = 0.0;
    for (int midi = 36; midi < 96; ++midi) {
        const double hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
        const int pc = midi % 12;
        const bool major =
            pc == 0 || pc == 2 || pc == 4 || pc == 5 || pc == 7 || pc == 9 || pc == 11;
        (major ? inKey : outOfKey) += energyAt(tune, hz, 19.2);  // the first eight bars
    }
    EXPECT_LT(outOfKey, 0.002 * inKey);
}

TEST(Effects, MoveInPitchTheWayTheyShould) {
    const Pcm rope = gt::sound::ropeSound();
    EXPECT_GT(crossingRate(rope, 2.0, 2.3), 1.3 * crossingRate(rope, 0.2, 0.5)) << "rope rises";
    const Pcm win = gt::sound::winSound();
    EXPECT_GT(crossingRate(win, 0.4, 0.8), 1.5 * crossingRate(win, 0.0, 0.08)) << "win rises";
    const Pcm lose = gt::sound::loseSound();
    EXPECT_LT(crossingRate(lose, 0.75, 0.95), 0.65 * crossingRate(lose, 0.03, 0.2)) << "lose falls";
}

TEST(Effects, AreFoundByTheirClipNames) {
    const std::pair<const char*, Pcm (*)()> clips[] = {
        {"clickSound_mc", gt::sound::clickSound}, {"cogSound_mc", gt::sound::cogSound},
        {"cogSoundNo_mc", gt::sound::cogSoundNo}, {"ropeSound_mc", gt::sound::ropeSound},
        {"winSound_mc", gt::sound::winSound},     {"loseSound_mc", gt::sound::loseSound}};
    for (const auto& [name, make] : clips)
        EXPECT_EQ(gt::sound::effectByName(name).samples, make().samples) << name;
    for (const char* unknown : {"", "cogSound", "mainSound_mc", "cogSound_mc "})
        EXPECT_TRUE(gt::sound::effectByName(unknown).samples.empty()) << '"' << unknown << '"';
}

std::uint32_t readLE(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

TEST(WriteWav, WritesSixteenBitMonoThatReadsBack) {
    Pcm pcm;
    pcm.rate = 22050;
    pcm.samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 2.0f};  // the last one is clamped
    const std::string path = testing::TempDir() + "sound_test.wav";
    ASSERT_TRUE(gt::sound::writeWav(path, pcm));
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    ASSERT_EQ(b.size(), 44u + 2u * pcm.samples.size());
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(readLE(b, 4, 4), b.size() - 8);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(readLE(b, 20, 2), 1u);  // PCM
    EXPECT_EQ(readLE(b, 22, 2), 1u);  // mono
    EXPECT_EQ(readLE(b, 24, 4), 22050u);
    EXPECT_EQ(readLE(b, 28, 4), 44100u);
    EXPECT_EQ(readLE(b, 34, 2), 16u);
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(readLE(b, 40, 4), 2u * pcm.samples.size());
    const std::int16_t expected[] = {0, 16384, -16384, 32767, -32767, 32767};
    for (std::size_t i = 0; i < pcm.samples.size(); ++i)
        EXPECT_EQ(static_cast<std::int16_t>(readLE(b, 44 + 2 * i, 2)), expected[i]) << i;
}

TEST(WriteWav, FailsOnAPathItCannotWrite) {
    EXPECT_FALSE(gt::sound::writeWav("/nonexistent-dir/x.wav", gt::sound::clickSound()));
}

}  // namespace
