#include "platform/audio/alsa_quiet.h"

#include <alsa/asoundlib.h>

namespace {

extern "C" void ignoreAlsa(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

namespace gt::audio {

// SDL opens the same libasound that this links to, so the handler holds for its attempts too.
void quietAlsa() {
    snd_lib_error_set_handler(ignoreAlsa);
}

}  // namespace gt::audio
