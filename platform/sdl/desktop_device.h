#pragma once
// The desktop as the game's device: the build's processor, the screen saver, and how smoothly
// the picture is scaled.

#include <string>
#include <string_view>

#include "services/services.h"

namespace gt::sdl {

// "ARM" on arm and aarch64 builds, as phones report it; otherwise the build's own name.
std::string buildArchitecture();

class DesktopDevice : public Device {
  public:
    std::string processorArchitecture() override { return buildArchitecture(); }
    // Without a window the screen saver is not ours to hold off; SDL then ignores the call.
    void keepAwake(bool awake) override;
    // "low" scales the picture by nearest pixels; anything finer smoothly.
    void setRenderQuality(std::string_view quality) override;
    bool smoothScaling() const { return smooth_; }

  private:
    bool smooth_ = true;
};

}  // namespace gt::sdl
