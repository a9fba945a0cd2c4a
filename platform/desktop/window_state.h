#pragma once
// Where the game's window was when it last closed, so that the next run opens it there: a few
// `key = value` lines in window.conf, beside settings.conf. The game writes it; a file it cannot
// read is told and ignored, and the window then opens to fit the display.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "services/services.h"

namespace gt::desktop {

struct WindowState {
    // The window as it last was on the desktop, not full screen: where full screen returns to.
    int x = 0, y = 0;
    int width = 0, height = 0;
    bool fullscreen = false;

    bool operator==(const WindowState&) const = default;
};

// Sides from 1 to this, as --size takes them; positions within this either way of the origin.
inline constexpr int kLargestWindowSide = 16384;
inline constexpr int kFarthestWindowPosition = 65536;

// configDirectory()/window.conf, or empty when there is no config directory.
std::filesystem::path windowStateFile();

// The five keys x, y, width, height and fullscreen (true or false), each once; blank lines and
// lines starting with '#' are skipped. Anything else gives nothing and says why in `why`,
// naming the line.
std::optional<WindowState> parseWindowState(std::string_view text, std::string& why);
std::string formatWindowState(const WindowState& state);

// A missing file, or an empty path, gives nothing and says nothing; a bad one is told through
// `log` with its name. Never throws.
std::optional<WindowState> loadWindowState(const std::filesystem::path& file, LogSink log);
// Replaces the file whole; a failure is told through `log` and costs only the memory of the
// window. Never throws.
bool saveWindowState(const std::filesystem::path& file, const WindowState& state, LogSink log);

}  // namespace gt::desktop
