/*
 * Answers from compile-time macros which processor the build is for, and passes the wishes on
 * screen saver and scaling to SDL.
 */
#include "platform/sdl/desktop_device.h"

#include <SDL.h>

namespace gt::sdl {

std::string buildArchitecture() {
#if defined(__aarch64__) || defined(__arm__) || defined(_M_ARM) || defined(_M_ARM64)
    return "ARM";
#elif defined(__x86_64__) || defined(_M_X64)
    return "x86_64";
#elif defined(__i386__) || defined(_M_IX86)
    return "x86";
#elif defined(__riscv)
    return "riscv";
#elif defined(__powerpc64__)
    return "ppc64";
#else
    return "unknown";
#endif
}

void DesktopDevice::keepAwake(bool awake) {
    if (awake) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

void DesktopDevice::setRenderQuality(std::string_view quality) {
    // Any word but exactly "low", an empty one included, means smooth. SDL reads the hint when a
    // texture is created, so existing textures keep their scaling.
    smooth_ = quality != "low";
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, smooth_ ? "linear" : "nearest");
}

}  // namespace gt::sdl
