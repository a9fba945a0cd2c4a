/*
 * Plays a range of levels through the game's own screens with a simulated hand, following the
 * solver's shortest line. The caller alternates poll with frames of the stage; a poll takes at
 * most one step of the current phase. Board and Drag alternate for each drop, then Score leads to
 * NextLevel, to Ending after the game's last level, or to Done. Two times on the stage's clock
 * steer it: due_ holds back the next step, and deadline_ ends a wait that lasts too long. Done and
 * Failed are final.
 */
#include "game/drive/autoplay.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "content/layout/screen_layout.h"
#include "content/level_tables.h"
#include "game/game_root.h"

namespace gt {
namespace {

// Level buttons per page of the level select.
constexpr int kLevelsPerPage = kLevels / kPages;

std::string levelText(int level) {
    return "level " + std::to_string(level);
}

}  // namespace

Autoplay::Autoplay(GameRoot& game, LevelRange range, Report report, Pace pace)
    : g_(game),
      range_(range),
      report_(std::move(report)),
      pace_(pace),
      hand_(game),
      deadline_(game.stage.clock().nowMs() + pace.timeoutMs),
      level_(range.first) {
    // A bad range does not throw: it leaves the driver Failed, and the first poll returns that.
    // 5-3 fails on the third test.
    if (range.first < 1 || range.last > kLevelCount || range.first > range.last) {
        fail("no such range of levels: " + std::to_string(range.first) + "-" +
             std::to_string(range.last) + " (levels are 1-" + std::to_string(kLevelCount) + ")");
    }
}

double Autoplay::now() const {
    return g_.stage.clock().nowMs();
}

// The pause gives the game time to answer. The phase stays as it is, so a click that leads to
// another screen is followed by enter.
void Autoplay::click(ClipId clip) {
    hand_.click(clip);
    due_ = now() + pace_.afterClickMs;
}

// `awaited` is the subject of the timeout message, as in "level 3: the board did not come up
// within ...".
void Autoplay::enter(Phase phase, std::string awaited) {
    phase_ = phase;
    awaited_ = std::move(awaited);
    deadline_ = now() + pace_.timeoutMs;
}

// This only records the failure; the caller must return by itself.
void Autoplay::fail(std::string why) {
    state_ = State::Failed;
    error_ = std::move(why);
}

Autoplay::State Autoplay::poll() {
    if (state_ != State::Running) return state_;
    // Tested before due_, so a pause longer than the timeout would fail the run.
    if (now() > deadline_) {
        char secs[32];
        std::snprintf(secs, sizeof secs, "%g", pace_.timeoutMs / 1000);
        fail(levelText(level_) + ": " + awaited_ + " did not come up within " + secs +
             " s of game time");
        return state_;
    }
    if (now() < due_) return state_;
    switch (phase_) {
        case Phase::MainMenu:
            if (hand_.clickable(g_.clips.mainMenu.play_btn)) {
                click(g_.clips.mainMenu.play_btn);
                enter(Phase::LevelSelect, "the level select");
            }
            break;
        case Phase::LevelSelect:
            levelSelect();
            break;
        case Phase::Board:
            board();
            break;
        case Phase::Drag:
            drag();
            break;
        case Phase::Score:
            score();
            break;
        case Phase::Ending:
            ending();
            break;
        case Phase::NextLevel:
            nextLevel();
            break;
    }
    return state_;
}

// The story holds the screen at each page until its button is pressed. True while the story
// covers the screen.
bool Autoplay::storyStep() {
    // False means the story is gone. While it shows but no button can be clicked yet, the answer
    // is true and the caller keeps waiting.
    if (!g_.stage.shown(g_.clips.story_mc)) return false;
    for (int page = 1; page < static_cast<int>(g_.clips.storyPage.size()); ++page) {
        const ClipId button = g_.clips.storyPage[page];
        if (hand_.clickable(button)) {
            click(button);
            // Each page is a new screen: the wait for the next one starts afresh.
            deadline_ = now() + pace_.timeoutMs;
            return true;
        }
    }
    return true;
}

void Autoplay::levelSelect() {
    // Tested before any paging, so a locked level fails with its reason instead of by timeout.
    if (g_.status(level_) == kStatusLocked) {
        fail(levelText(level_) +
             " is locked in this progress: play a range that starts at an "
             "open level (the first is always open)");
        return;
    }
    // The division is whole: the first kLevelsPerPage levels give page 0 and x 0, the next ones
    // -kPageWidth. Further pages lie at lower x.
    const double pageX = -kPageWidth * ((level_ - 1) / kLevelsPerPage);
    if (g_.levelX > pageX) {
        if (hand_.clickable(g_.clips.go.next_btn)) click(g_.clips.go.next_btn);
        return;
    }
    if (g_.levelX < pageX) {
        if (hand_.clickable(g_.clips.go.back_btn)) click(g_.clips.go.back_btn);
        return;
    }
    const ClipId button = g_.clips.go.level[level_];
    // The page must have stopped sliding, or the button would move away from under the click.
    if (!g_.stage.tweening(g_.clips.go.levels_mc) && hand_.clickable(button)) {
        click(button);
        enter(Phase::Board, "the board");
    }
}

void Autoplay::board() {
    if (storyStep()) return;
    // The score panel is on screen at x 0. After a next-level click the old level may still stand,
    // so its number is checked too.
    if (g_.level.levelNumber != level_ || g_.stage.x(g_.clips.score.clip) == 0) return;
    // Solved once a level; nextLevel clears the flag.
    if (!lineReady_) {
        const LevelLayout& layout = levelLayout(level_);
        const Solution s = solve(layout.cell, layout.orient);
        if (s.shortest <= 0) {
            fail(levelText(level_) + " cannot be won from its start: the solver finds no line");
            return;
        }
        line_ = s.drops;
        next_ = 0;
        lineReady_ = true;
        landing_ = false;
    }
    // drag() has already moved next_ on, so the drop to check is the one before it. After a drop
    // from 4 to 5, cell 5 must hold a piece and cell 4 none.
    if (landing_) {
        const Drop& d = line_[next_ - 1];
        if (g_.board.contentCell[d.to] == kNoPiece || g_.board.contentCell[d.from] != kNoPiece) {
            fail(levelText(level_) + ": the drop from cell " + std::to_string(d.from) +
                 " to cell " + std::to_string(d.to) + " did not land");
            return;
        }
        landing_ = false;
        if (next_ == line_.size()) {
            enter(Phase::Score, "the score screen");
            return;
        }
        // Each drop gets a fresh timeout, so a long line does not run out of time.
        deadline_ = now() + pace_.timeoutMs;
    }
    const Drop& d = line_[next_];
    // The solver takes pieces of one kind as one: move whichever stands in the cell.
    const PieceId piece = g_.board.contentCell[d.from];
    if (piece == kNoPiece) {
        fail(levelText(level_) + ": no piece in cell " + std::to_string(d.from) + " to move");
        return;
    }
    const ClipId clip = g_.clips.piece[piece];
    // A piece still gliding into its cell would be pressed at a passing place.
    if (g_.stage.tweening(clip) || !hand_.clickable(clip)) return;
    from_ = hand_.centre(clip);
    to_ = hand_.centre(g_.clips.cell[d.to]);
    hand_.pressAt(from_);
    step_ = 0;
    // Set without enter, so the drag runs on the board's deadline.
    phase_ = Phase::Drag;
    due_ = now() + pace_.dragStepMs;
}

// The pointer travels to the target cell in even steps, one per poll, as a finger does.
void Autoplay::drag() {
    ++step_;
    // With 4 steps t is 0.25, 0.5, 0.75 and 1. The last step moves and then releases at the same
    // point, so the piece is over its target when the game looks for the cell.
    const double t = static_cast<double>(step_) / pace_.dragSteps;
    const Point at = Gestures::along(from_, to_, t);
    hand_.pointerTo(at);
    if (step_ < pace_.dragSteps) {
        due_ = now() + pace_.dragStepMs;
        return;
    }
    hand_.releaseAt(at);
    ++next_;
    landing_ = true;
    phase_ = Phase::Board;
    due_ = now() + pace_.afterDropMs;
}

void Autoplay::score() {
    if (g_.stage.x(g_.clips.score.clip) != 0) {
        // The line has made at least one move, so a count of 0 means the level was reset after a
        // loss.
        if (g_.level.moves == 0) {
            fail(levelText(level_) +
                 " started again instead of showing its score: the line "
                 "did not win");
        }
        return;
    }
    levelWon();
    // Tested before the range's end, because the last level is followed by the story's ending,
    // which must be played out even when the range stops there.
    if (level_ == kLevelCount) {
        enter(Phase::Ending, "the end of the story");
    } else if (level_ == range_.last) {
        state_ = State::Done;
    } else {
        enter(Phase::NextLevel, "the score screen's next-level button");
    }
    due_ = now() + pace_.afterClickMs;
}

void Autoplay::levelWon() {
    ++won_;
    const int hearts = rating(g_.level.moves, g_.level.two.value_or(0), g_.level.one);
    if (report_) {
        report_(levelText(level_) + " won in " + std::to_string(g_.level.moves) +
                (g_.level.moves == 1 ? " move, " : " moves, ") + std::to_string(hearts) +
                (hearts == 1 ? " heart" : " hearts"));
    }
}

void Autoplay::ending() {
    if (storyStep()) return;
    // The story clip may be hidden and still play; the run is done when it stops.
    if (g_.stage.isPlaying(g_.clips.story_mc)) return;
    state_ = State::Done;
}

void Autoplay::nextLevel() {
    // The heart gate's panel at x 0 blocks the way on, and is reported here rather than left to
    // time out.
    if (g_.stage.x(g_.clips.minHearts.clip) == 0) {
        fail(levelText(level_ + 1) + " stays locked: the heart gate needs more hearts than the " +
             std::to_string(g_.hearts()) + " in this progress");
        return;
    }
    if (!hand_.clickable(g_.clips.score.nextLevel_btn)) return;
    click(g_.clips.score.nextLevel_btn);
    ++level_;
    // Without this, board() would replay the previous level's line.
    lineReady_ = false;
    enter(Phase::Board, "the board");
}

// Polls, then advances one frame, until the driver ends or `stop` is raised; a stopped run returns
// Running. `stop` may be null.
Autoplay::State runWithoutWindow(GameRoot& game, Autoplay& driver, bool realTime,
                                 const volatile std::sig_atomic_t* stop) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const double startMs = game.stage.clock().nowMs();
    while (driver.poll() == Autoplay::State::Running) {
        if (stop && *stop) break;
        game.stage.advanceFrames(1);
        if (realTime) {
            // Measured from the start, not from the last frame, so delays do not add up: a frame
            // due at 40 ms waits until start + 40000 microseconds, and a late one does not wait.
            const auto due = start + std::chrono::microseconds(static_cast<std::int64_t>(
                                         (game.stage.clock().nowMs() - startMs) * 1000));
            std::this_thread::sleep_until(due);
        }
    }
    return driver.state();
}

}  // namespace gt
