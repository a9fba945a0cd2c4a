// What a first-time player meets: a win skipped by a tap or Enter, the tutorial leaving once the
// level is decided, and the score screen's par. Played through the stage's input path on the
// real levels, with the clock advanced frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "content/layout/board_geometry.h"
#include "content/level_tables.h"
#include "content/timeline.h"
#include "core/board/walk.h"
#include "core/levels/progress_json.h"
#include "core/levels/progress_merge.h"
#include "core/levels/solver.h"
#include "game/drive/keyboard.h"
#include "game/drive/scenes.h"
#include "game/game_root.h"
#include "tests/support/fake_world.h"
#include "tests/support/player.h"

namespace gt {
namespace {

using Strings = std::vector<std::string>;

// Progress of a player who won every level before `level`, each with `hearts` hearts.
Progress wonBefore(int level, int hearts = 3) {
    // Example: level 4 with three hearts gives levels 1 to 3 the value kStatusOpen + 3 and level 4
    // plain kStatusOpen. For level 1 the loop does not run, and the record is a first run with
    // that level open.
    Progress p = firstRunProgress();
    for (int l = 1; l < level; ++l) p.stats[l] = kStatusOpen + hearts;
    p.stats[level] = kStatusOpen;
    return p;
}

// A game started from the main menu on a player's progress, in a level of it.
struct Game {
    // Declared before the game because members are built in this order and the game takes its
    // services from this world. The game is also destroyed first, while the world it refers to
    // still exists.
    FakeWorld world;
    GameRoot g{world.services()};
    Player player{g};
    Keyboard keys{g};

    Game(int level, const Progress& seed) {
        // The record has to be in the store before startUp, so that the game starts as this player
        // and not as a new one.
        world.store.stored = seed;
        g.startUp();
        player.frames(30);
        player.click(g.clips.mainMenu.play_btn);
        player.frames(30);
        // Enters the level directly, past any level choice. The frames around each step let the
        // scene settle before the next input.
        g.callLevel(level);
        player.frames(30);
    }
    // Plays the drops, the last one winning, and returns once the outcome is decided.
    void play(const std::vector<Drop>& drops) {
        // A failed ASSERT here leaves play and not the calling test. The 20 frames after each drop
        // also follow the last one, and they outlast the 10 ms delay between a drop and its
        // outcome.
        for (const Drop& d : drops) {
            ASSERT_TRUE(player.drag(d.from, d.to));
            player.frames(20);
        }
    }
    std::vector<Drop> shortest() {
        // Solves from the level's starting layout and not from the board as it stands, so the line
        // fits only a level in which nothing has been moved yet.
        const LevelLayout& l = levelLayout(g.level.levelNumber);
        return solve(l.cell, l.orient).drops;
    }
    // A panel counts as shown when its clip stands at x 0; minHearts is read the same way below.
    bool scoreShown() { return g.stage.x(g.clips.score.clip) == 0; }
};

// What a win left behind, for comparing a skipped win with a full one.
struct Aftermath {
    // The calls the world recorded from the winning drop onward, in order, so a comparison catches
    // an effect that is missing, doubled or out of turn.
    Strings calls;
    std::array<int, kLevelCount + 1> stats{};
    std::optional<Progress> stored;
    int flushes = 0;
    // Rotations in degrees at the end of the run. They show whether a skip leaves the gears at the
    // angles the full win would have reached.
    double drive = 0;
    std::vector<double> gears;
    std::string scoreMoves, scorePar;
    int scoreRate = 0;
    bool minHearts = false;
};

// Reads everything from the live game into plain values, so the result outlives the game. The
// index callsFrom cuts off what the world recorded before the winning drop.
Aftermath aftermathOf(Game& game, std::size_t callsFrom) {
    GameRoot& g = game.g;
    Aftermath a;
    a.calls.assign(game.world.calls.begin() + static_cast<long>(callsFrom), game.world.calls.end());
    a.stats = g.savegame.stats;
    a.stored = game.world.store.stored;
    // The wins not yet written carry the wall clock's time of their win, which differs between
    // two runs; what reaches the store's file is the rest.
    if (a.stored) a.stored->unsaved.clear();
    a.flushes = game.world.store.flushes;
    a.drive = g.stage.rotation(g.clips.redLarge_mc);
    for (ClipId gear : g.clips.firstGear) a.gears.push_back(g.stage.rotation(gear));
    // The output gear goes in as the last entry, after the first gears of the pieces.
    a.gears.push_back(g.stage.rotation(g.clips.greenSmall_mc));
    a.scoreMoves = g.stage.text(g.clips.score.moves_txt);
    a.scorePar = g.stage.text(g.clips.score.par_txt);
    a.scoreRate = g.stage.currentFrame(g.clips.score.rate_mc);
    a.minHearts = g.stage.x(g.clips.minHearts.clip) == 0;
    return a;
}

// Compares a win cut short with one left to run. Both are played by the same routine from the same
// progress, so the input during the win is the one difference between them.
class Skip : public ::testing::Test {
  protected:
    enum class How { Untapped, Tap, Enter };
    // Wins the level by its shortest line, skips `after` frames into the win as told, and
    // waits a second on the score screen for what comes after it.
    static Aftermath win(int level, const Progress& seed, How how, int after) {
        // A fresh game for each run, so nothing carries over from the run it is compared with. The
        // checks in this function are EXPECT because ASSERT cannot be used in a function that
        // returns a value.
        Game game(level, seed);
        const std::vector<Drop> line = game.shortest();
        game.play({line.begin(), line.end() - 1});
        // Counted before the last drop, so that the calls made by the drop itself belong to the
        // aftermath too.
        const std::size_t from = game.world.calls.size();
        EXPECT_TRUE(game.player.drag(line.back().from, line.back().to));
        // The count must land inside the win: late enough for the outcome to have begun, and early
        // enough that the score has not come by itself. The two checks that follow hold a case to
        // that.
        game.player.frames(after);
        EXPECT_TRUE(game.g.winRunning());
        EXPECT_FALSE(game.scoreShown());
        if (how == How::Tap) {
            // Anywhere: here where the hint button would be, under the blocker.
            game.player.click(game.g.clips.hints_btn);
            EXPECT_TRUE(game.scoreShown()) << "at once";
        } else if (how == How::Enter) {
            game.keys.press(Key::Press);
            EXPECT_TRUE(game.scoreShown()) << "at once";
        }
        // After a skip the score is already there and this loop does nothing. Untapped, the win
        // runs from frame 1560 of the animation to 2129, which is 569 frames, so 700 is enough and
        // still ends a run that hangs.
        for (int f = 0; f < 700 && !game.scoreShown(); ++f) game.player.frames(1);
        EXPECT_TRUE(game.scoreShown());
        game.player.frames(60);
        EXPECT_FALSE(game.g.winRunning());
        return aftermathOf(game, from);
    }
};

// The drive angle is compared with a tolerance of a few rounding steps, the other gear angles
// exactly.
void expectSame(const Aftermath& skipped, const Aftermath& full) {
    EXPECT_EQ(skipped.calls, full.calls);
    EXPECT_EQ(skipped.stats, full.stats);
    EXPECT_EQ(skipped.stored, full.stored);
    EXPECT_EQ(skipped.flushes, full.flushes);
    EXPECT_DOUBLE_EQ(skipped.drive, full.drive) << "the drive gear stops where it would have";
    EXPECT_EQ(skipped.gears, full.gears);
    EXPECT_EQ(skipped.scoreMoves, full.scoreMoves);
    EXPECT_EQ(skipped.scorePar, full.scorePar);
    EXPECT_EQ(skipped.scoreRate, full.scoreRate);
    EXPECT_EQ(skipped.minHearts, full.minHearts);
}

TEST_F(Skip, ATapOrEnterDuringTheWinHasEveryEffectOfTheFullSequenceInItsOrder) {
    struct Case {
        const char* what;
        int level;
        Progress seed;
        How how;
        int after;  // frames into the win
    };
    // The drive gear stops 211 frames into the win (1560 to 1771), so 5 frames falls before the
    // stop and 400 after it, yet still short of the score at 569.
    const Case cases[] = {
        {"a tap while the gears still turn", 4, wonBefore(4), How::Tap, 5},
        {"a tap after the drive gear stopped", 4, wonBefore(4), How::Tap, 400},
        {"Enter", 4, wonBefore(4), How::Enter, 60},
        {"a level of three: the banner goes, an interstitial follows", 6, wonBefore(6), How::Tap,
         30},
        {"a heart gate left closed: the panel over the score", 10, wonBefore(10, 1), How::Tap, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The untapped run passes through the same number of frames first, but sends no input
        // there.
        const Aftermath full = win(c.level, c.seed, How::Untapped, c.after);
        const Aftermath skipped = win(c.level, c.seed, c.how, c.after);
        expectSame(skipped, full);
        // Two runs that both did nothing would also be equal. These checks make sure the full run
        // really played the win sound and recorded the level.
        EXPECT_NE(std::find(full.calls.begin(), full.calls.end(), "effect winSound_mc"),
                  full.calls.end());
        EXPECT_GT(full.stats[c.level], kStatusOpen) << "the win was recorded";
        // The seed for this level holds nine levels of one heart, nine in all, which is what
        // leaves the gate closed and the panel up.
        if (c.level == 10) {
            EXPECT_TRUE(full.minHearts);
        }
    }
}

TEST_F(Skip, UntappedTheScoreComesAtTheLastFrameOfTheWin) {
    Game game(4, wonBefore(4));
    const std::vector<Drop> line = game.shortest();
    game.play(line);
    // Playing the line has already used up some frames of the win, so the rest is counted from
    // where the clip stands. With the score at 2129 and the clip at 1579, 549 frames lead to 2128
    // and one more brings the score.
    const int at = game.g.stage.currentFrame(game.g.clips.animation_mc);
    game.player.frames(timeline::kSceneScore - at - 1);
    EXPECT_FALSE(game.scoreShown());
    game.player.frames(1);
    EXPECT_TRUE(game.scoreShown());
}

TEST_F(Skip, TapsOutsideAWinSkipNothing) {
    Game game(5, wonBefore(5));
    // A refused skip reports false, here before any drop has been made.
    EXPECT_FALSE(game.g.skipWin()) << "no outcome yet";
    // A losing drop: the loss plays on to its own end.
    const LevelLayout& l = levelLayout(5);
    std::optional<std::vector<Drop>> loss;
    // Tries one drop, then two, then three, and stops at the first length that has a losing line.
    for (int n = 1; n <= 3 && !loss; ++n) loss = lineOf(l.cell, l.orient, n, Verdict::Loss);
    ASSERT_TRUE(loss);
    game.play(*loss);
    // This field is 0 until an outcome is decided, so the tap and the key below are known to
    // arrive during the loss.
    ASSERT_NE(game.g.level.greenSmall_mcrotate, 0);
    game.player.click(game.g.clips.hints_btn);
    game.keys.press(Key::Press);
    EXPECT_FALSE(game.scoreShown());
    EXPECT_EQ(game.g.status(5), kStatusOpen);
}

TEST(Tutorial, TheCaptionAndTheHandLeaveWhenTheLevelIsDecided) {
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        Game game(level, wonBefore(level));
        // Each of the two levels has its own overlay clip.
        const ClipId overlay = level == 1 ? game.g.clips.hint01_mc : game.g.clips.hint02_mc;
        // Level 1's story comes first: read on past it.
        for (int f = 0; f < 2000 && game.g.stage.shown(game.g.clips.story_mc); ++f) {
            // The story is read by clicking whichever page is up, one frame at a time. The page
            // table can hold empty entries, which are passed over; the limit of 2000 frames ends
            // the loop if the story never closes.
            for (ClipId page : game.g.clips.storyPage) {
                if (page != kNoClip && game.g.stage.shown(page)) game.player.click(page);
            }
            game.player.frames(1);
        }
        // Without this, an overlay that never appeared would pass the checks for its leaving.
        ASSERT_TRUE(game.g.stage.shown(overlay));
        game.play(game.shortest());
        EXPECT_TRUE(game.g.winRunning());
        EXPECT_FALSE(game.g.stage.shown(overlay)) << "gone while the win plays";
        EXPECT_FALSE(game.g.stage.isPlaying(overlay));
    }
}

// Looks for a losing line of one to three drops from the level's starting layout, shortest first.
// The result is empty if there is none, so callers have to check it before use.
std::optional<std::vector<Drop>> losingLine(int level) {
    const LevelLayout& l = levelLayout(level);
    std::optional<std::vector<Drop>> loss;
    for (int n = 1; n <= 3 && !loss; ++n) loss = lineOf(l.cell, l.orient, n, Verdict::Loss);
    return loss;
}

class Lessons : public ::testing::Test {
  protected:
    // Both conditions are needed: the text must stand at its place on the board and also be
    // visible.
    static bool lessonShown(GameRoot& g) {
        return g.stage.x(g.clips.lesson_txt) == timeline::kLessonX &&
               g.stage.shown(g.clips.lesson_txt);
    }
    // Frames from a losing drop until the level has started again.
    static int framesToRestart(Game& game) {
        // A restart is recognised by the output gear's direction going back to 0. Call it while a
        // loss is running; with no outcome on the board it would return 1 at once.
        for (int f = 1; f < 2000; ++f) {
            game.player.frames(1);
            if (game.g.level.greenSmall_mcrotate == 0) return f;
        }
        return -1;
    }
};

TEST_F(Lessons, TheFirstLossSaysWhyAndKeepsTheBoardLongerOnce) {
    Game game(5, wonBefore(5));
    const auto loss = losingLine(5);
    ASSERT_TRUE(loss);
    game.play(*loss);
    // The length of an ordinary loss in frames of the character clip. With the run from 201 to 344
    // that is 143.
    const int usual = timeline::kCharacterLossLast - timeline::kCharacterLoss;
    EXPECT_TRUE(lessonShown(game.g));
    EXPECT_NE(game.g.stage.text(game.g.clips.lesson_txt).find("clockwise"), std::string::npos);
    EXPECT_TRUE(game.g.savegame.taught.contains(kLessonLoss));
    // The drops took 20 frames each; the loss began 10 ms after the last.
    const int played = game.g.stage.currentFrame(game.g.clips.female_mc) - timeline::kCharacterLoss;
    // Moves on to exactly the frame where an ordinary loss would restart. If the clip stands at
    // 220, 19 frames have been played and 124 remain.
    game.player.frames(usual - played);
    EXPECT_NE(game.g.level.greenSmall_mcrotate, 0) << "still on the board with its line";
    EXPECT_TRUE(lessonShown(game.g));
    // Counting starts at the end of the ordinary loss, so the result is the extra hold alone.
    const int more = framesToRestart(game);
    EXPECT_EQ(more, timeline::kLessonHoldFrames);
    EXPECT_FALSE(lessonShown(game.g)) << "gone once the level starts again";

    // The second loss: the usual pictures and the usual time.
    game.player.frames(30);
    // The restart has put the starting layout back, so the same drops lose again.
    game.play(*loss);
    EXPECT_FALSE(lessonShown(game.g));
    const int again = game.g.stage.currentFrame(game.g.clips.female_mc) - timeline::kCharacterLoss;
    EXPECT_EQ(framesToRestart(game), usual - again);
}

TEST_F(Lessons, APlayerWhoWasToldBeforeSeesTheUsualLoss) {
    Progress seed = wonBefore(5);
    // The lesson is marked as told in the stored progress, so this covers a player who returns and
    // not just a second loss in one session.
    seed.taught = {std::string(kLessonLoss)};
    Game game(5, seed);
    game.play(*losingLine(5));
    EXPECT_FALSE(lessonShown(game.g));
    const int played = game.g.stage.currentFrame(game.g.clips.female_mc) - timeline::kCharacterLoss;
    // What is left of the ordinary run, with no hold added.
    EXPECT_EQ(framesToRestart(game),
              timeline::kCharacterLossLast - timeline::kCharacterLoss - played);
}

TEST_F(Lessons, TheFirstJamSaysWhyUntilTheLevelStartsAgain) {
    // A level of 0 in the result means that no jamming drop was found.
    const JamDrop jam = firstJam(1);
    ASSERT_NE(jam.level, 0) << "no level has a drop that jams";
    Game game(jam.level, wonBefore(jam.level));
    game.play({jam.drop});
    ASSERT_TRUE(game.g.board.jammed);
    EXPECT_TRUE(lessonShown(game.g));
    EXPECT_TRUE(game.g.stage.shown(game.g.clips.jam_mc)) << "with the mark where the loop closes";
    for (int f = 0; f < 60; ++f) {
        // Checked after each frame, because a mark that loops back to its start and blinks could
        // look right at a single moment.
        game.player.frames(1);
        ASSERT_GE(game.g.stage.currentFrame(game.g.clips.jam_mc), timeline::kJamAppears + 8)
            << "the mark, once up, stays up";
    }
    EXPECT_NE(game.g.stage.text(game.g.clips.lesson_txt).find("loop"), std::string::npos);
    // The same piece dragged back to where it came from. Undoing the jam must not take the
    // explanation away; the restart below does.
    game.play({{jam.drop.piece, jam.drop.to, jam.drop.from}});  // undone: the line stays
    EXPECT_TRUE(lessonShown(game.g));
    game.g.restartClicked();
    EXPECT_FALSE(lessonShown(game.g));
    game.player.frames(30);
    // The restarted level has its first layout again, so the same drop jams again, this time
    // without the line.
    game.play({jam.drop});
    ASSERT_TRUE(game.g.board.jammed);
    EXPECT_FALSE(lessonShown(game.g)) << "told once";
}

TEST(Taught, KeptInTheProgressRecordAndReadFromOldOnes) {
    Progress p = firstRunProgress();
    // The key is left out when nothing has been taught, not written as an empty list.
    EXPECT_EQ(encodeProgress(p).find("taught"), std::string::npos)
        << "a record with nothing taught reads as before";
    // The last name stands for a lesson this code does not know. It must survive the round trip
    // like the others.
    p.taught = {"jam", "loss", "someday"};
    const DecodedProgress back = decodeProgress(encodeProgress(p));
    ASSERT_TRUE(back.progress);
    EXPECT_EQ(back.progress->taught, p.taught);
    EXPECT_TRUE(back.repairs.empty());

    const DecodedProgress old = decodeProgress(R"({"stats": [2,2], "hints": 3})");
    ASSERT_TRUE(old.progress);
    EXPECT_TRUE(old.progress->taught.empty());
    // The short record may be repaired in other respects, but a missing list of lessons is normal
    // and must not be reported.
    for (const std::string& r : old.repairs) EXPECT_EQ(r.find("taught"), std::string::npos) << r;

    // The number and the empty string are dropped and the good entry is kept. The loss of values
    // is flagged through dropsValues.
    const DecodedProgress bad = decodeProgress(R"({"taught": ["loss", 3, ""]})");
    ASSERT_TRUE(bad.progress);
    EXPECT_EQ(bad.progress->taught, (std::set<std::string, std::less<>>{"loss"}));
    EXPECT_TRUE(bad.dropsValues);

    // Each side has learned something the other has not, and the merge must keep both, since a
    // lesson told on either side has been told.
    Progress base = firstRunProgress(), mine = base, theirs = base;
    mine.taught = {"loss"};
    theirs.taught = {"jam"};
    EXPECT_EQ(mergeProgress(base, mine, theirs).taught,
              (std::set<std::string, std::less<>>{"jam", "loss"}));
}

TEST(Score, ShowsTheParAndTheMovesThreeHeartsTake) {
    Game game(5, wonBefore(5));
    const std::vector<Drop> line = game.shortest();
    game.play(line);
    for (int f = 0; f < 700 && !game.scoreShown(); ++f) game.player.frames(1);
    ASSERT_TRUE(game.scoreShown());
    // Three hearts take one move fewer than par. A par of 3 reads "three hearts in 2 moves", while
    // a par of 2 gives the singular, "1 move".
    const int par = levelLayout(5).two;
    EXPECT_EQ(game.g.stage.text(game.g.clips.score.moves_txt), std::to_string(line.size()));
    EXPECT_EQ(game.g.stage.text(game.g.clips.score.par_txt),
              "Par " + std::to_string(par) + " \u2014 three hearts in " + std::to_string(par - 1) +
                  (par - 1 == 1 ? " move" : " moves"));
    EXPECT_TRUE(game.g.stage.shown(game.g.clips.score.par_txt));
}

// A board set up by hand, as in the play tests: YL02 in cell 9, YL01 in 7, cell 4 taken.
struct HandBoard {
    HandBoard() {
        // This board does without startUp, so the splash is moved out of the way and the press and
        // drop handlers are registered by hand.
        g.stage.setX(g.clips.splash_mc, 1500);
        g.registerPressHandlers();
        g.listenForDrops();
        // The board is not evaluated while there is no par, so these are set before the pieces are
        // placed.
        g.level.two = 3;
        g.level.one = 5;
        // Clearing comes first, since it empties the cells that are filled next. putContent then
        // moves the tiles to their cells and evaluates the board.
        g.clearGrid();
        g.board.contentCell[4] = pieceByName("YL03_mc");
        g.board.contentCell[7] = pieceByName("YL01_mc");
        g.board.contentCell[9] = pieceByName("YL02_mc");
        g.putContent();
    }
    ClipId clip(std::string_view piece) { return g.clips.piece[pieceByName(piece)]; }
    Point centreOf(ClipId c) { return g.stage.bounds(c).centre(); }

    FakeWorld world;
    GameRoot g{world.services()};
};

TEST(Touch, APressedTileLiftsAtOnceAndAFingerCarriesItAboveItself) {
    for (PointerSource source : {PointerSource::Mouse, PointerSource::Finger}) {
        SCOPED_TRACE(source == PointerSource::Finger ? "finger" : "mouse");
        HandBoard b;
        GameRoot& g = b.g;
        const ClipId tile = b.clip("YL02_mc");
        const Point rest = b.centreOf(tile);
        // Pressing off centre tells the two behaviours apart: a mouse leaves the tile where it
        // was, while a finger pulls its centre to the touch point and then up. A press on the
        // centre would hide the sideways part.
        const Point touch{rest.x + 20, rest.y + 30};  // off the tile's centre
        g.stage.pointerDown(touch.x, touch.y, source);
        EXPECT_EQ(g.stage.scale(tile), timeline::kTileLiftScale);
        EXPECT_EQ(g.stage.currentFrame(tile), timeline::kTileLifted);
        const Point held = b.centreOf(tile);
        if (source == PointerSource::Mouse) {
            EXPECT_EQ(held.x, rest.x) << "the mouse holds it where it was pressed";
            EXPECT_EQ(held.y, rest.y);
        } else {
            EXPECT_EQ(held.x, touch.x);
            EXPECT_EQ(held.y, touch.y - timeline::kFingerLift) << "a finger's width above";
        }
        g.stage.pointerMove(touch.x + 5, touch.y + 5);
        // The offset taken at the press is kept, so 5 to the right for the pointer is 5 to the
        // right for the tile.
        EXPECT_EQ(b.centreOf(tile).x, held.x + 5) << "it rides with the pointer";
        g.stage.pointerUp(touch.x + 5, touch.y + 5);
        EXPECT_EQ(g.stage.scale(tile), 1);
        EXPECT_EQ(g.stage.currentFrame(tile), timeline::kTileRest);
        // Let go over its own cell; above the finger, its centre was over cell 6.
        EXPECT_EQ(g.board.pieces[pieceByName("YL02_mc")].i,
                  source == PointerSource::Finger ? 6 : 9);
    }
}

TEST(Touch, UnderAFingerTheCellUnderTheTilesCentreIsTheTarget) {
    struct Case {
        const char* what;
        PointerSource source;
        Point finger;  // where the pointer is let go, from cell 8's centre
        int lit;       // the cell lit before the release, and the one the tile goes to
    };
    const double lift = timeline::kFingerLift;
    const Case cases[] = {
        {"a finger a lift below cell 8", PointerSource::Finger, {0, lift}, 8},
        {"a finger on cell 8: the tile is over cell 5", PointerSource::Finger, {0, 0}, 5},
        {"the mouse on cell 8", PointerSource::Mouse, {0, 0}, 8},
        {"the mouse a lift below cell 8: over no cell", PointerSource::Mouse, {0, lift}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new board for each case, because a release may leave the tile in another cell.
        HandBoard fresh;
        GameRoot& game = fresh.g;
        Gestures hand(game, c.source);
        const Point eight = fresh.centreOf(game.clips.cell[8]);
        hand.press(game.clips.piece[pieceByName("YL02_mc")]);
        hand.moveTo({eight.x + c.finger.x, eight.y + c.finger.y});
        // Frame 2 is a lit cell and 1 an unlit one. Going through all playable cells also shows
        // that no second cell is lit.
        for (int cell : kPlayableCells) {
            EXPECT_EQ(game.stage.currentFrame(game.clips.cell[cell]), cell == c.lit ? 2 : 1)
                << cell;
        }
        // Worked out before the release, because the drop itself fills the target cell and isEmpty
        // would then answer differently. Over no cell or a taken one, the tile goes back to cell
        // 9.
        const int landed = c.lit == 0 || !game.isEmpty(c.lit) ? 9 : c.lit;
        hand.release();
        EXPECT_EQ(game.board.pieces[pieceByName("YL02_mc")].i, landed);
    }
}

TEST(Hint, TheMovedTilesGlideToTheirCellsAndAreMarkedForAMoment) {
    Game game(5, wonBefore(5));
    GameRoot& g = game.g;
    const HintLayout& hint = *hintLayout(5);
    // Cells are numbered from 1, so 0 stands for a piece that was not on the board before the
    // hint.
    std::array<int, kGearPieces> before{};
    std::array<Point, kGearPieces> from{};
    for (int cell : kPlayableCells) {
        if (const PieceId p = g.board.contentCell[cell]; p != kNoPiece) {
            before[p] = cell;
            from[p] = {g.stage.x(g.clips.piece[p]), g.stage.y(g.clips.piece[p])};
        }
    }
    game.player.click(g.clips.hints_btn);
    int moved = 0;
    for (int cell : kPlayableCells) {
        const PieceId p = hint.cell[cell];
        if (p == kNoPiece) continue;
        const ClipId tile = g.clips.piece[p];
        const bool moves = before[p] != cell;
        // The hint covers the whole layout, and a piece already in its cell must not be marked.
        // The bool adds 0 or 1 to the count.
        moved += moves;
        EXPECT_EQ(g.stage.currentFrame(tile), moves ? timeline::kTileMarked : timeline::kTileRest)
            << kPieces[p].name;
    }
    // With nothing moved, the checks on the glide below would pass without testing anything.
    ASSERT_GT(moved, 0);
    game.player.ms(150);  // half the glide
    for (int cell : kPlayableCells) {
        const PieceId p = hint.cell[cell];
        if (p == kNoPiece || before[p] == cell) continue;
        const ClipId tile = g.clips.piece[p];
        const Point to{g.stage.x(g.clips.cell[cell]), g.stage.y(g.clips.cell[cell])};
        const Point now{g.stage.x(tile), g.stage.y(tile)};
        // Horizontal and vertical distance added together. More than 1 from both the start and the
        // target means the tile is truly between the two, neither waiting nor already placed.
        EXPECT_GT(std::abs(now.x - from[p].x) + std::abs(now.y - from[p].y), 1) << "on its way";
        EXPECT_GT(std::abs(now.x - to.x) + std::abs(now.y - to.y), 1) << "not there yet";
    }
    // With the 150 ms already spent, this stops 20 ms before the marks end. The 40 ms further down
    // carry the clock to 20 ms past it, so the end is checked from both sides.
    game.player.ms(timeline::kHintMarkMs - 150 - 20);
    int marked = 0;
    // Counted over all the pieces, so a mark on a tile that did not move would show as well.
    for (ClipId tile : g.clips.piece) marked += g.stage.currentFrame(tile) == timeline::kTileMarked;
    EXPECT_EQ(marked, moved) << "still marked after their glide";
    game.player.ms(40);
    for (int p = 0; p < kGearPieces; ++p) {
        EXPECT_EQ(g.stage.currentFrame(g.clips.piece[p]), timeline::kTileRest) << kPieces[p].name;
    }
}

}  // namespace
}  // namespace gt
