#pragma once
// The command line of the desktop program.

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/drive/autoplay.h"
#include "platform/common/stage_place.h"
#include "platform/desktop/renderer_choice.h"
#include "services/services.h"

namespace gt::desktop {

struct Options {
    enum class Mode { Play, Autoplay, Screenshot, Help, Version };
    Mode mode = Mode::Play;
    LevelRange levels;
    bool headless = false;
    bool fast = false;
    bool fullscreen = false;
    // --size was given: in play it wins over the size that fits the display or was remembered.
    bool sizeAsked = false;
    std::string screenshot;  // the PNG to write
    std::string scene = "main";
    int frames = 0;    // ticks run on past the scene before its picture
    std::string open;  // play from this scene, with progress in memory; empty for the game itself
    Size size{640, 1136};   // the window's size in play, the picture's in a screenshot
    bool houseAds = false;  // the game's own adverts in place of an advertising service
    bool verbose = false;   // the service glue's lines on standard error, as a developer wants
    std::string playCode;   // --play: a share code to play at once
    std::string levelFile;  // --level: a level file to play at once
    bool editor = false;    // --editor: straight into the level editor
    RendererChoice renderer = RendererChoice::Auto;  // what composites the window
    // Each --set KEY=VALUE in order, already checked; they go over the settings file's values.
    std::vector<std::pair<std::string, std::string>> settingOverrides;
};

struct ParsedOptions {
    Options options;
    std::string error;  // empty when the command line is sound
};

// The arguments after the program's name.
ParsedOptions parseOptions(std::span<const std::string_view> args);
std::string helpText();
// "geartrain 1.0.0": the name and the project's version, for --version.
std::string versionText();

// `settings` with the command line's --set values over it.
gt::Settings withOverrides(gt::Settings settings, const Options& options);

}  // namespace gt::desktop
