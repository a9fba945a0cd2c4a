// geartrain-render: a picture of the game, without SDL and without a display.
//
//   geartrain-render --screenshot OUT.png [--scene NAME] [--size WxH] [--frames K]
//
// The picture half of the game's own command line (geartrain --help lists the scenes): the
// scene is played to on a fresh game with its progress in memory, K ticks pass, and the frame
// is written as a window of W x H would show it.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cairo/picture.h"
#include "platform/desktop/options.h"

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const gt::desktop::ParsedOptions parsed = gt::desktop::parseOptions(args);
    const gt::desktop::Options& o = parsed.options;
    constexpr const char* kUsage =
        "usage: geartrain-render --screenshot OUT.png [--scene NAME] [--size WxH] [--frames K]\n";
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "geartrain-render: %s\n%s", parsed.error.c_str(), kUsage);
        return 2;
    }
    if (o.mode != gt::desktop::Options::Mode::Screenshot) {
        std::fprintf(stderr, "geartrain-render: only pictures here\n%s", kUsage);
        return 2;
    }
    try {
        std::string error;
        if (!gt::writeSceneShot(o.scene, o.size, o.frames, o.screenshot, error)) {
            std::fprintf(stderr, "geartrain-render: %s\n", error.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "geartrain-render: %s\n", e.what());
        return 1;
    }
    return 0;
}
