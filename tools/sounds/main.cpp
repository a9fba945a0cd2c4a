// geartrain-sounds: writes every sound to <dir>/<name>.wav and prints its length, peak and
// loudness, so they can be listened to and checked with other tools.
//
//   geartrain-sounds [DIR]     (DIR is /tmp when left out)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "art/sound/sound.h"

namespace {

double dbfs(double x) {
    return x > 0.0 ? 20.0 * std::log10(x) : -200.0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : "/tmp";
    struct Entry {
        const char* name;
        gt::sound::Pcm (*make)();
    };
    const Entry sounds[] = {
        {"clickSound", gt::sound::clickSound}, {"cogSound", gt::sound::cogSound},
        {"cogSoundNo", gt::sound::cogSoundNo}, {"ropeSound", gt::sound::ropeSound},
        {"winSound", gt::sound::winSound},     {"loseSound", gt::sound::loseSound},
        {"mainSound", gt::sound::mainSound}};
    std::printf("%-11s %8s %9s %9s %10s %9s\n", "sound", "seconds", "peak dB", "rms dB", "loud dB",
                "render ms");
    for (const Entry& e : sounds) {
        const auto t0 = std::chrono::steady_clock::now();
        const gt::sound::Pcm pcm = e.make();
        const auto t1 = std::chrono::steady_clock::now();
        double peak = 0.0;
        double sum = 0.0;
        for (float x : pcm.samples) {
            peak = std::max(peak, static_cast<double>(std::abs(x)));
            sum += static_cast<double>(x) * x;
        }
        const double n = static_cast<double>(std::max<std::size_t>(1, pcm.samples.size()));
        // A rough loudness: RMS over 400 ms blocks, the loudest block counting, as a player
        // hears the loud part of a sound rather than its average.
        const std::size_t block = static_cast<std::size_t>(0.4 * pcm.rate);
        double loud = 0.0;
        for (std::size_t s = 0; s < pcm.samples.size(); s += block / 4) {
            const std::size_t end = std::min(pcm.samples.size(), s + block);
            double b = 0.0;
            for (std::size_t i = s; i < end; ++i)
                b += static_cast<double>(pcm.samples[i]) * pcm.samples[i];
            loud = std::max(loud, b / static_cast<double>(std::min(block, pcm.samples.size())));
        }
        const std::string path = dir + "/" + e.name + ".wav";
        if (!gt::sound::writeWav(path, pcm)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%-11s %8.3f %9.2f %9.2f %10.2f %9.1f\n", e.name, pcm.seconds(), dbfs(peak),
                    dbfs(std::sqrt(sum / n)), dbfs(std::sqrt(loud)),
                    std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return 0;
}
