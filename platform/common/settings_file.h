#pragma once
// The player's settings file: `key = value` lines that replace the game's default service
// settings. The game only reads it; a bad line costs that key its value, never the others.

#include <filesystem>

#include "services/progress_store.h"
#include "platform/common/setting_rules.h"
#include "services/services.h"

namespace gt {

// $GEARTRAIN_CONFIG_DIR, else $XDG_CONFIG_HOME/geartrain, else $HOME/.config/geartrain. Empty
// or relative XDG_CONFIG_HOME values are ignored, as the XDG base directory rules say. Without
// a home directory the result is empty.
std::filesystem::path configDirectory();

// configDirectory()/settings.conf, or empty when there is no config directory.
std::filesystem::path settingsFile();

// The defaults with every good line of `file` applied. One line a key: blank lines and lines
// whose first non-blank character is '#' are skipped; the key and value are trimmed of blanks,
// and a '#' inside a value is part of it (addresses hold them). A missing file, or an empty
// path, gives the defaults and says nothing. Each problem is one message through `log` naming
// the file, the line and the key; a key given twice takes its later good value. A line that is
// not UTF-8 text or holds a NUL byte is ignored on its own. Only the first 64 KiB are read: the
// line cut there and all after it are ignored, and that is told. Never throws.
Settings loadSettings(const std::filesystem::path& file, LogSink log);

}  // namespace gt
