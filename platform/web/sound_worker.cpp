// The sounds for the page, made in a worker: sound-worker.js asks for each by its number and
// copies the samples out before asking for the next.
#include <emscripten.h>

#include "art/sound/sound.h"

namespace {

gt::sound::Pcm made;

}  // namespace

extern "C" {

// 0..5 the effects in the order of sound-worker.js, 6 the tune; the number of samples made.
EMSCRIPTEN_KEEPALIVE int gt_render(int which) {
    using namespace gt::sound;
    switch (which) {
        case 0:
            made = clickSound();
            break;
        case 1:
            made = cogSound();
            break;
        case 2:
            made = cogSoundNo();
            break;
        case 3:
            made = ropeSound();
            break;
        case 4:
            made = winSound();
            break;
        case 5:
            made = loseSound();
            break;
        default:
            made = mainSound();
            break;
    }
    return static_cast<int>(made.samples.size());
}

EMSCRIPTEN_KEEPALIVE const float* gt_samples() {
    return made.samples.data();
}

EMSCRIPTEN_KEEPALIVE int gt_rate() {
    return made.rate;
}

}  // extern "C"

int main() {
    return 0;
}
