// geartrain-render: a picture of the game without a window.
//
//   geartrain-render OUT.png [--size WxH] [--level N] [--frames K] [--past-story]
//
// Starts the game as it starts for a player, and with --level clicks play on the main menu and
// opens level N through its level button's entry. Then K frames pass (10 by default, enough for
// the fade to lift) and the stage is written, letterboxed into W x H (640x1136 by default).
// --past-story presses each story page as it comes up, as a player reading on would, before the
// K frames.
#include <charconv>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "game/game_root.h"
#include "core/levels/progress.h"
#include "platform/cairo/cairo_painter.h"
#include "platform/cairo/stage_renderer.h"

namespace {

constexpr const char* kUsage =
    "usage: geartrain-render OUT.png [--size WxH] [--level N] [--frames K] [--past-story]\n";

struct Options {
    std::string out;
    int width = 640, height = 1136;
    int level = 0;
    int frames = 10;
    bool pastStory = false;
};

bool number(std::string_view s, int& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && end == s.data() + s.size();
}

// An empty string, or what is wrong with the command line.
std::string parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        auto value = [&](std::string_view& v) {
            if (i + 1 >= argc) return false;
            v = argv[++i];
            return true;
        };
        std::string_view v;
        if (a == "--size") {
            if (!value(v)) return "--size needs WxH";
            const std::size_t x = v.find('x');
            if (x == std::string_view::npos || !number(v.substr(0, x), o.width) ||
                !number(v.substr(x + 1), o.height) || o.width < 1 || o.height < 1 ||
                o.width > 8192 || o.height > 8192) {
                return "--size wants two sizes from 1 to 8192, as 720x1280";
            }
        } else if (a == "--level") {
            if (!value(v) || !number(v, o.level) || o.level < 1 || o.level > gt::kLevelCount) {
                return "--level wants a level from 1 to " + std::to_string(gt::kLevelCount);
            }
        } else if (a == "--frames") {
            if (!value(v) || !number(v, o.frames) || o.frames < 0) {
                return "--frames wants a count of frames, 0 or more";
            }
        } else if (a == "--past-story") {
            o.pastStory = true;
        } else if (a.starts_with("--")) {
            return "unknown option " + std::string(a);
        } else if (o.out.empty()) {
            o.out = a;
        } else {
            return "one output file only";
        }
    }
    if (o.out.empty()) return "no output file";
    return {};
}

void readStory(gt::GameRoot& g) {
    // Each page waits on its button; a press turns it, until the story rests.
    for (int f = 0; f < 600 && g.stage.shown(g.clips.story_mc); ++f) {
        for (int page = 1; page <= 6; ++page) {
            const gt::ClipId button = g.clips.storyPage[page];
            if (!g.stage.shown(button)) continue;
            const gt::Rect r = g.stage.bounds(button);
            g.stage.pointerDown(r.left + r.width / 2, r.top + r.height / 2);
            g.stage.pointerUp(r.left + r.width / 2, r.top + r.height / 2);
            break;
        }
        g.stage.advanceFrames(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (const std::string error = parse(argc, argv, o); !error.empty()) {
        std::fprintf(stderr, "geartrain-render: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    try {
        gt::StageRenderer renderer;
        gt::GameRoot g;
        g.startUp();
        if (o.level > 0) {
            g.playClicked();
            g.callLevel(o.level);
            if (o.pastStory) readStory(g);
        }
        g.stage.advanceFrames(o.frames);
        const gt::Surface image = gt::renderImage(renderer, g.stage, o.width, o.height);
        if (const std::string error = gt::writePng(image.get(), o.out); !error.empty()) {
            std::fprintf(stderr, "geartrain-render: %s\n", error.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "geartrain-render: %s\n", e.what());
        return 1;
    }
    return 0;
}
