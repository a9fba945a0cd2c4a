// geartrain-progress: the player's progress file, changed the way a copy of the game changes
// it, for scripts that race copies of the game on one folder.
//
//   geartrain-progress reset   the options screen's Reset, as a copy of the game just started
//                              on the data folder makes it: the 54 levels afresh, the hints and
//                              the shared and daily results kept, the reset counted
//
// It saves through the game's own store, under the folder's lock (flock, or the lock file where
// there is none) and merged into the file as it is then. A save that gives way to another copy
// is tried again for up to ten seconds. Exit status 1 when the reset could not be saved.
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>

#include "game/game_root.h"
#include "platform/desktop/file_store.h"

namespace {

// Ten seconds of tries, one a millisecond: a copy saving holds the folder for about that long,
// and nothing here waits on this thread as a game's frames do; a copy stopped holds it for
// ever, and the caller should hear of that.
constexpr int kTries = 10000;
constexpr auto kTryEvery = std::chrono::milliseconds(1);

int reset() {
    const std::filesystem::path dir = gt::desktop::dataDirectory();
    if (dir.empty()) {
        std::fprintf(stderr,
                     "geartrain-progress: no data folder: set HOME, XDG_DATA_HOME or "
                     "GEARTRAIN_DATA_DIR\n");
        return 1;
    }
    gt::desktop::FileStore store(dir, [](std::string_view line) {
        std::fprintf(stderr, "geartrain-progress: %.*s\n", static_cast<int>(line.size()),
                     line.data());
    });
    gt::GameRoot game(&store);
    game.openStore();
    game.yesClicked();
    // The write point the reset waits for in play; here, the program closing.
    game.handleQuit();
    for (int tries = 0; tries < kTries && store.busy(); ++tries) {
        std::this_thread::sleep_for(kTryEvery);
        game.handleQuit();
    }
    if (!store.failure().empty()) {
        std::fprintf(stderr, "geartrain-progress: the reset was not saved: %s\n",
                     store.failure().c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "reset") return reset();
    std::fprintf(stderr, "usage: geartrain-progress reset\n");
    return 2;
}
