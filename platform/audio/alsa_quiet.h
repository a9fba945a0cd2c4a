#pragma once
// ALSA prints to stderr on its own whenever a device it looks for is missing; the game says
// once, itself, that it plays without sound.

namespace gt::audio {

void quietAlsa();

}  // namespace gt::audio
