#pragma once
// GameRoot: the one object that owns the game's state and its handlers for the whole run.
// Fields keep the game's names; pieces and cells live in arrays indexed by piece and by cell.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/timeline.h"
#include "core/board/gear_board.h"
#include "core/board/walk.h"
#include "core/rules/budget.h"
#include "core/runtime/stage.h"
#include "game/background.h"
#include "game/clips.h"
#include "game/editor_verdict.h"
#include "game/outside_level.h"
#include "services/memory_store.h"
#include "services/progress_store.h"
#include "services/services.h"

namespace gt {

// Handler names, as they are registered on the stage.
namespace handlers {
inline constexpr std::string_view update = "update";
inline constexpr std::string_view mouse_up = "mouse_up";
inline constexpr std::string_view mouse_move = "mouse_move";
inline constexpr std::string_view hintsClicked = "hintsClicked";
inline constexpr std::string_view restartClicked = "restartClicked";
inline constexpr std::string_view levelSelectClicked = "levelSelectClicked";
inline constexpr std::string_view nextLevelClicked = "nextLevelClicked";
inline constexpr std::string_view dailyShareClicked = "dailyShareClicked";
inline constexpr std::string_view restartLevelClicked = "restartLevelClicked";
inline constexpr std::string_view playClicked = "playClicked";
inline constexpr std::string_view onSwipe = "onSwipe";
inline constexpr std::string_view nextClicked = "nextClicked";
inline constexpr std::string_view backClicked = "backClicked";
inline constexpr std::string_view purchaseClosed = "purchaseClosed";
inline constexpr std::string_view skipWin = "skipWin";
// The level entry of button n: callLevel01, then callLevel2 ... callLevel54.
std::string_view levelEntry(int level);
// The press handler of a movable piece: DR01Down for DR01_mc.
std::string_view pieceDown(PieceId piece);
}  // namespace handlers

// The level being played: its number, par and threshold, the attempt's moves, and the state of
// its outcome.
struct LevelInPlay {
    int levelNumber = 1;
    std::optional<int> two;  // the level's par; no value until the first level start
    int one = 20;            // the rating's threshold
    int eps = 2;             // moves the budget allows beyond the par
    int moves = 0;
    bool orient = true;              // the drive direction; false reverses it
    double greenSmall_mcrotate = 0;  // the output gear's direction once decided, else 0
    double greenSmall_mcshift = 0;   // and its tooth phase
    double faster3 = 0;              // three times the drive gear's angle, for the small gears
    bool restart = false;            // the level starts again: its story does not replay
    bool hintsUsed = false;          // this attempt took its hint
    // This attempt's win was recorded before its score screen, as the program was closing
    // during the win's sequence; the score screen then records nothing again.
    bool winRecorded = false;
    int heldGateFrame = 0;  // the min-hearts panel's frame that recording held for the score
};

// The piece being dragged and where it was picked up.
struct DragState {
    PieceId thisMovie = kNoPiece;
    int currentCell = 0;
    double xPos = 0, yPos = 0;
    PointerSource source = PointerSource::Mouse;  // what holds it
};

// The level editor's board, the piece in hand and what the solver last said of the board.
struct EditorState {
    EditorBoard board;
    PieceLook held = PieceLook::Empty;     // the look in hand; Empty for none
    int heldFrom = 0;                      // the cell it was lifted from; 0 for the tray
    std::optional<EditorVerdict> verdict;  // of `board` as it stands, once judged
    std::string code;                      // shown once Share is pressed, until the next edit
};

struct AudioState {
    bool effectMute = false;
    bool musicMute = false;
    bool isMute = false;        // the music was off when the last advert screen came up
    Channel soundChannel = -1;  // the music's channel; -1 before it first plays
};

class GameRoot {
  public:
    // A service left out is one the platform does not have; without a store the progress lives
    // in memory only.
    explicit GameRoot(Services services = {});
    explicit GameRoot(ProgressStore* store);
    GameRoot(const GameRoot&) = delete;
    GameRoot& operator=(const GameRoot&) = delete;

    Stage stage;
    Clips clips;

    // --- game state ---------------------------------------------------------------------
    LevelInPlay level;  // the level being played and its attempt
    GearBoard board;    // cells, pieces' gear fields and `jammed`
    DragState drag;     // the piece held by the pointer
    AudioState audio;   // the mute switches and the music's channel
    double levelX = 0;  // the level select's strip, 0 on the first page

    // --- progress -------------------------------------------------------------------------
    Progress savegame = firstRunProgress();  // the store's data in memory
    void openStore();
    void writeStore();
    // The stored record changed under another writer (another tab): take it in, with what this
    // run has not written yet kept, and bring the buttons and counts up to date.
    void storeChangedOutside();
    int hearts() const { return heartsTotal(savegame); }
    int& status(int n) { return savegame.stats[n]; }

    bool isEmpty(int cell) const { return board.isEmpty(cell); }
    std::string_view contentCell(int cell) const;  // the piece's name, "" for none
    GearState& piece(PieceId p) { return board.pieces[p]; }

    // --- the board ------------------------------------------------------------------------
    void clearGrid();
    void clearGrid_001();
    void putContent();
    void putContent_001();

    // --- the gear train -------------------------------------------------------------------
    void checkGame();
    void checkWin();
    void update();
    // While the win plays on: a tap or Enter skips to its end, with every effect it has. False
    // when no win is running.
    bool skipWin();
    bool winRunning() const;
    void registerUpdate();
    void unregisterUpdate();

    // --- dragging and the move budget -------------------------------------------------------
    void registerPressHandlers();
    void pieceDown(PieceId p, PointerSource source = PointerSource::Mouse);
    void addEvents();
    void removeEvents();
    void mouse_move();
    void mouse_up();
    void listenForDrops();
    void checkMoves();

    // --- levels ---------------------------------------------------------------------------
    void levelStart(int n);  // the level start routines level1 ... level54
    void callLevel(int n);   // the level entries callLevel01, callLevel2 ... callLevel54
    void unlockLevel();
    void putMin();
    void unlock(int n);
    void levelStatus();
    void addListeners();
    void removeListeners();
    void resetProgress();
    void hintsClicked();

    // --- levels from outside the 54 (outside_play.cpp) --------------------------------------
    OutsideLevel outside;  // what level kOutsideLevelNumber plays
    bool playingOutside() const { return level.levelNumber == kOutsideLevelNumber; }
    void playOutside(OutsideLevel l);  // from the main menu, the editor or the command line
    void recordOutsideResult();
    // What the command line opens once the game has started: the level, or the editor.
    void playAtStart(OutsideLevel l);

    // --- the daily puzzle (daily.cpp) -----------------------------------------------------------
    CalendarDate today() const;
    void showDaily();  // the main menu's button: the date, the streak, today's hearts
    void dailyClicked();
    // The score screen's Share: the day's result as a few lines of text, copied.
    void dailyShareClicked();
    // The day's puzzle, made on a worker once the main menu first shows the day.
    const DailyPuzzle& puzzleOfTheDay();

    // --- the level editor (editor.cpp) ----------------------------------------------------------
    EditorState editor;
    void editAtStart();    // the command line's --editor
    void editorClicked();  // the options screen's way in
    void openEditor();
    void editorBackClicked();
    void slotPressed(int cell);
    void trayPressed(PieceLook look);
    void editorMove();
    void editorDrop();
    void driveClicked();
    void tryClicked();
    void shareClicked();
    void editorUpdate();  // each tick: the verdict, once the worker has it
    bool tryingEditorBoard() const {
        return playingOutside() && outside.origin == OutsideLevel::Origin::Trial;
    }
    // Blocks until the board's verdict is in and on the panel: for tests and pictures.
    void settleVerdict();

    // --- screens ----------------------------------------------------------------------------
    void startUp();
    void show(ClipId screen);      // x 0, y timeline::kAlignY, to the front
    void showPanel(ClipId panel);  // x 0, to the front
    void blackFade();
    void whiteFade();
    void clickSound() { playEffect(clips.clickSound_mc); }
    void playClicked();
    void enterLevelSelect();
    void nextClicked();
    void backClicked();
    void onSwipe(int offsetX);
    void levelSelectClicked();
    void jumpToLevels();
    // The score screen lies over the scene around the board.
    bool sceneCovered() const;
    void showDailyShare(bool shown);  // the score screen's Share, for a daily puzzle only
    void nextLevelClicked();
    void restartClicked();
    void restartGame();
    void restartLevelClicked();
    void handleQuit();
    // A win decided on the board (or about to be, the outcome check still due) whose rating is
    // not recorded yet.
    bool winPending() const;
    void timerHandler();
    void listenMenuSpin();
    void spinMenu(double degrees);
    // The main menu's buttons cannot be seen: the options screen lies over them, or the menu
    // is parked off the stage.
    bool menuOutOfSight() const;
    void onSplash();
    void handleActivate();
    void handleDeactivate();
    void handleKeys(int key);
    static constexpr int kBackKey = 1;  // the device's Back key, as the platform reports it
    // What the platform reports of the application.
    void appActivated();
    void appDeactivated();
    void keyPressed(int key);
    void menuClicked();
    void continueClicked();
    void levelSelectClickedSubMenu();
    void mainMenuClicked();
    void mainMenuClickedSubMenu();

    // --- options, music and effects --------------------------------------------------------
    void optionsClicked();
    void optionsMusicClicked();
    void optionsSoundClicked();
    void optionsResetGameClicked();
    void optionsBackClicked();
    void yesClicked();
    void noClicked();
    void muteAllClicked();
    void startMusic();
    void stopMusic();
    void loopMainSound();
    void musicOn();
    void musicOff();
    void onScreenPresented();
    void onScreenDismissed();

    // --- connectivity -----------------------------------------------------------------------
    void onUrlMonitorStatusEvent();
    void retryConnectionClicked();
    void page01Clicked();
    void page02Clicked();
    void page03Clicked();
    void page04Clicked();
    void page05Clicked();
    void page06Clicked();

    // --- adverts and analytics -----------------------------------------------------------------
    void refreshAd();
    void showSmartBanner();
    void destroyAd();
    void showInterstitialAd();
    void trackScreenView(std::string_view screenName);
    void log(std::string_view text);
    void setUpServices();  // the analytics and advert set-up of the start-up
    void playEffect(ClipId effect);

  private:
    void bindFrameActions();
    void bindStoryFrames();
    void turnPage(int button);
    void placeLayout(bool glide);
    void restartSteps(bool clearBoard);
    void nextPage();
    void previousPage();
    void onClick(ClipId button, std::string_view name, void (GameRoot::*handler)());
    void showMovesLeft();
    int dropTarget(PieceId p) const;
    void showTile(PieceId p);
    void markHinted(const std::array<int, kGearPieces>& cellBefore);
    void unmarkHinted();
    std::array<bool, kGearPieces> hintMarked_{};
    int hintMarks_ = 0;  // hints marked so far: a later one's mark outlasts an earlier timer
    void turnTrain(double theta);
    void turnOutput();
    bool winning() const;  // the output gear turns the winning way
    void completeWin();
    void stopTutorials();
    // The first loss's and the first jam's line (lessons.cpp). True when it was not yet taught.
    bool teach(std::string_view lesson, std::string_view text);
    void teachLoss();
    void teachJam();
    void hideLesson();
    void endLoss();
    int lossHold_ = 0;  // frames the first loss still waits before the level starts again

    void muteAllFrame();
    void leaveOptions();
    void judgeEditor();
    void closeEditor();
    void showEditor();
    void liftPiece(PieceLook look, int from);
    void leaveLevelMenu();
    void mainMenuSteps();
    void recordWin(bool atScore);

    std::function<void()> atStart_;    // what startUp opens last, for the command line
    CalendarDate dailyDate_{0, 0, 0};  // the day the daily button shows; none yet
    std::optional<DailyPuzzle> dailyPuzzle_;
    Services services_;
    MemoryStore ownStore_;
    ProgressStore* store_;
    bool advertsReady_ = false;
    bool analyticsReady_ = false;
    bool lifecycle_ = false;
    // The jam made visible (jam.cpp): the mark where the loop closes and the gears' shake.
    WalkResult walkAndShowJam();
    void hideJam();
    void shakeJam();
    std::array<int, 2> jamCells_{};
    int jamShake_ = 0;  // ticks of shaking left

    // "Try again" on the no-connection overlay (services_glue.cpp): its checking frame stays
    // until the monitor answers and for long enough to be read.
    void endChecking();
    bool checking_ = false;
    bool checkAnswered_ = false;
    bool checkHeld_ = false;
    int checkRound_ = 0;
    static constexpr double kCheckingMinMs = 700;

    bool saveNoticeShown_ = false;  // the player was told this run that saving fails
    // A line over whatever is up, for a few seconds, once the current handler has run (so that
    // a screen it brings up does not cover it): that saving fails, that a level has no hint.
    void showNotice(const std::string& text);
    static constexpr double kNoticeMs = 6000;
    int noticeShown_ = 0;  // counts notices, so that only the last one's timer parks it
    // A save that gave way to another copy of the game saving tries again this much later.
    bool saveRetryArmed_ = false;
    static constexpr double kSaveRetryMs = 1000;
    // Last: their workers end before the rest goes.
    Background<DailyPuzzle> dailyWork_;
    Background<EditorVerdict> editorWork_;
};

}  // namespace gt
