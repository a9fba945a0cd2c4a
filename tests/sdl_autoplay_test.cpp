// The autoplay driver: it wins levels only through the stage's pointer input, writes the player's
// store as play does, and stops with a message naming the level when the game does not let it on.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/drive/autoplay.h"
#include "game/game_root.h"
#include "platform/desktop/file_store.h"
#include "services/memory_store.h"

namespace gt {
namespace {

using Strings = std::vector<std::string>;

// GEARTRAIN_DATA_DIR pointed at a fresh directory for the test, and put back after it.
class DataDir {
  public:
    // The process id in the name keeps test processes that run at the same time apart. The
    // directory is not created here, only named; anything left under that name is deleted, so the
    // store starts with no file.
    DataDir() {
        path_ = std::filesystem::temp_directory_path() /
                ("geartrain-autoplay-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path_);
        // The old value is copied into a string before the variable is overwritten, because the
        // pointer from getenv may not stay valid after setenv.
        if (const char* old = std::getenv("GEARTRAIN_DATA_DIR")) old_ = old;
        ::setenv("GEARTRAIN_DATA_DIR", path_.c_str(), 1);
    }
    // Puts the environment back first and then deletes the directory with whatever the test wrote
    // into it.
    ~DataDir() {
        if (old_.empty()) {
            ::unsetenv("GEARTRAIN_DATA_DIR");
        } else {
            ::setenv("GEARTRAIN_DATA_DIR", old_.c_str(), 1);
        }
        std::filesystem::remove_all(path_);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
    // Empty when the variable was not set, which tells the destructor to unset it rather than
    // restore it.
    std::string old_;
};

TEST(Autoplay, WinsTheFirstTwelveLevelsAndTheStoreKeepsThem) {
    // Declared first, so the variable points at the fresh directory before dataDirectory() is
    // called, and the directory is deleted only after the store is gone.
    DataDir dir;
    Strings log;
    desktop::FileStore store(desktop::dataDirectory(),
                             [&](std::string_view l) { log.emplace_back(l); });
    // Only a store and a log are supplied. With no analytics or adverts, start-up logs the two
    // lines checked below and the game plays on.
    Services s;
    s.store = &store;
    s.log = [&](std::string_view l) { log.emplace_back(l); };
    GameRoot g(s);
    g.startUp();

    Strings won;
    Autoplay driver(g, {1, 12}, [&](std::string_view line) { won.emplace_back(line); });
    ASSERT_EQ(runWithoutWindow(g, driver, false), Autoplay::State::Done) << driver.error();
    g.handleQuit();

    // An assertion that ends the test, since the loop below indexes won by level.
    ASSERT_EQ(won.size(), 12u);
    for (int level = 1; level <= 12; ++level) {
        EXPECT_TRUE(won[level - 1].starts_with("level " + std::to_string(level) + " won in "))
            << won[level - 1];
        EXPECT_TRUE(won[level - 1].ends_with(", 3 hearts")) << won[level - 1];
    }
    EXPECT_EQ(driver.levelsWon(), 12);
    EXPECT_EQ(g.level.levelNumber, 12);
    EXPECT_EQ(g.stage.x(g.clips.score.clip), 0) << "it stops on the last level's score screen";
    // Store and game write to the same log, so this also shows that the store had nothing to
    // report.
    EXPECT_EQ(log, (Strings{"[Geartrain] Analytics is not supported on this platform.",
                            "[Geartrain] Adverts are not supported on this platform."}));

    ASSERT_TRUE(std::filesystem::exists(dir.path() / "zynhutei88.json"));
    // A second store on the same directory, so the record is read from the file and not from the
    // memory of the first.
    desktop::FileStore reread(desktop::dataDirectory(), {});
    const auto progress = reread.open();
    ASSERT_TRUE(progress);
    // Levels 1 to 12 have three hearts, the win on 12 has opened 13, and 14 onwards are still
    // locked.
    for (int level = 1; level <= kLevelCount; ++level) {
        const int want = level <= 12   ? kStatusThreeHearts
                         : level == 13 ? kStatusOpen
                                       : kStatusLocked;
        EXPECT_EQ(progress->stats[level], want) << level;
    }
    EXPECT_EQ(progress->hints, kFirstRunHints) << "no hint spent";
}

// The finale plays its opening story and the ending after its score screen.
TEST(Autoplay, TheLastLevelAndTheEnding) {
    // All levels before the last are won with full hearts and the last one is open, so the driver
    // can go straight to it.
    Progress p = firstRunProgress();
    for (int l = 1; l < kLevelCount; ++l) p.stats[l] = kStatusThreeHearts;
    p.stats[kLevelCount] = kStatusOpen;
    MemoryStore store(p);
    GameRoot g(&store);
    g.startUp();
    Autoplay driver(g, {kLevelCount, kLevelCount}, {});
    ASSERT_EQ(runWithoutWindow(g, driver, false), Autoplay::State::Done) << driver.error();
    EXPECT_EQ(g.status(kLevelCount), kStatusThreeHearts);
    EXPECT_FALSE(g.stage.shown(g.clips.story_mc)) << "the ending was read to its rest";
    EXPECT_EQ(g.stage.currentFrame(g.clips.story_mc), 242);
}

// A connectivity monitor that reports the network gone as soon as it starts.
struct Offline : UrlMonitor {
    // Filled in by start(), so it may be called only after the game has started the monitor;
    // calling it while empty throws.
    std::function<void()> report;
    // Only keeps the callback. The test decides when the report arrives by calling it after
    // start-up.
    void start(std::string_view, std::function<void()> onStatus) override {
        report = std::move(onStatus);
    }
    bool available() const override { return false; }
    // Answers at once with the same state, so trying again never clears the overlay.
    void retry() override { report(); }
};

TEST(Autoplay, StopsWithTheReasonWhenTheGameDoesNotLetItOn) {
    // Nine levels with one heart each give 9 hearts. Winning level 10 with three makes 12, which
    // is the number in the message of the heart gate case and still too few for level 11.
    Progress oneHeartEach = firstRunProgress();
    for (int l = 1; l <= 9; ++l) oneHeartEach.stats[l] = kStatusOpen + 1;
    oneHeartEach.stats[10] = kStatusOpen;
    // won is the number of levels finished before the stop, and error the full text, which has to
    // name the level or the range.
    struct Case {
        const char* what;
        std::optional<Progress> progress;
        LevelRange range;
        bool start, offline;
        int won;
        std::string error;
    };
    const Case cases[] = {
        {"not started",
         std::nullopt,
         {1, 2},
         false,
         false,
         0,
         "level 1: the main menu's play button did not come up within 30 s of game time"},
        {"a covered play button",
         std::nullopt,
         {1, 2},
         true,
         true,
         0,
         "level 1: the main menu's play button did not come up within 30 s of game time"},
        {"a locked first level",
         std::nullopt,
         {20, 21},
         true,
         false,
         0,
         "level 20 is locked in this progress: play a range that starts at an open level (the "
         "first is always open)"},
        {"a closed heart gate",
         oneHeartEach,
         {10, 11},
         true,
         false,
         1,
         "level 11 stays locked: the heart gate needs more hearts than the 12 in this progress"},
        {"no such levels",
         std::nullopt,
         {0, 3},
         true,
         false,
         0,
         "no such range of levels: 0-3 (levels are 1-54)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without a progress in the row the store is empty, and the game begins with a first-run
        // record in which level 20 is locked.
        MemoryStore store(c.progress);
        Offline monitor;
        Services s;
        s.store = &store;
        if (c.offline) s.monitor = &monitor;
        GameRoot g(s);
        if (c.start) g.startUp();
        // Must follow startUp(), which hands the monitor its callback. The overlay then lies over
        // the play button, so the driver waits out its 30 s of game time.
        if (c.offline) monitor.report();
        Strings won;
        Autoplay driver(g, c.range, [&](std::string_view line) { won.emplace_back(line); });
        EXPECT_EQ(runWithoutWindow(g, driver, false), Autoplay::State::Failed);
        EXPECT_EQ(driver.error(), c.error);
        EXPECT_EQ(static_cast<int>(won.size()), c.won);
        EXPECT_EQ(driver.poll(), Autoplay::State::Failed) << "a failed run stays failed";
    }
}

// Every step waits for its time on the game's clock: polls without the clock moving take at
// most one step, so a window's real-time loop and a headless run see the same play.
TEST(Autoplay, TakesNoStepBeforeItIsDue) {
    MemoryStore store;
    GameRoot g(&store);
    g.startUp();
    // The clock moves by one frame here and then stands still, so the polls below all see the same
    // moment.
    g.stage.advanceFrames(1);
    Autoplay driver(g, {1, 1}, {});
    // Fifty polls at one moment may take one step in total, which is the press on play.
    for (int k = 0; k < 50; ++k) driver.poll();
    EXPECT_EQ(g.stage.x(g.clips.mainMenu.clip), 1500) << "play was pressed";
    EXPECT_EQ(g.level.levelNumber, 1);
    // The level list is not sliding, so the driver has not begun to look for the level's page
    // either.
    EXPECT_FALSE(g.stage.tweening(g.clips.go.levels_mc));
    EXPECT_EQ(g.stage.currentFrame(g.clips.story_mc), 1) << "no level button pressed yet";
    // The same driver then finishes the level once the clock runs, so the extra polls did not
    // upset its state.
    EXPECT_EQ(runWithoutWindow(g, driver, false), Autoplay::State::Done) << driver.error();
}

}  // namespace
}  // namespace gt
