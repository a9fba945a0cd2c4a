/*
 * Plays random events against a whole game and tests its rules as it goes. run counts an event and
 * calls step, which picks a kind of action by fixed weights; the action works through the
 * gestures, the stage or the stored service handlers, and calls check along the way. check
 * compares the game with the values kept from the check before, then look notes the screens that
 * are up. The first broken rule fills failure_, which ends the run and silences later checks. All
 * chance comes from one seeded generator, so a seed and an event number lead back to a failure.
 */
#include "tests/support/monkey.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "core/levels/solver.h"
#include "core/rules/budget.h"

namespace gt {
namespace {

constexpr int kMaxHearts = 3 * kLevelCount;

}  // namespace

Monkey::Monkey(std::uint64_t seed) : rng_(seed) {
    // A player who scraped through the first nine levels with one heart each: the first heart
    // gate stays closed until replays earn the hearts it needs.
    Progress start = firstRunProgress();
    for (int l = 1; l < 10; ++l) start.stats[l] = kStatusOpen + 1;
    start.stats[10] = kStatusOpen;
    // The progress has to be in the store before startUp, and last_ is read after it, so that the
    // first check compares with what the game really started from.
    world_.store.stored = start;
    g_.startUp();
    last_ = g_.savegame;
    // Every control a player can click: buttons, level buttons, switches, story pages, panels
    // that close on a tap.
    for (std::size_t i = 1; i < g_.stage.clipCount(); ++i) {
        const auto id = static_cast<ClipId>(i);
        const std::string& n = g_.stage.name(id);
        // Found by the end of their names, so a clip present after start-up joins the list with no
        // change here; the others are added by hand below.
        if (n.ends_with("_btn")) controls_.push_back(id);
    }
    for (int n = 1; n <= kLevelCount; ++n) controls_.push_back(g_.clips.go.level[n]);
    for (ClipId c : {g_.clips.muteAll_mc, g_.clips.options.music_mc, g_.clips.options.sound_mc,
                     g_.clips.purchase.clip}) {
        controls_.push_back(c);
    }
}

// event_ runs on over several calls: two runs of 100 return 100 and then 200. After a failure a
// further call does nothing and returns the old count.
long Monkey::run(long events) {
    for (long k = 0; k < events && failure_.empty(); ++k) {
        ++event_;
        step();
    }
    return event_;
}

// Of 100 draws in a level, 45 play the line, 20 tap a control, 7 tap anywhere, 13 drag, 5 go to
// other and 10 pass time. Outside a level the first 45 go to tapControl too, which makes 65.
void Monkey::step() {
    std::uniform_int_distribution<int> pick(0, 99);
    const int r = pick(rng_);
    const bool inLevel = g_.stage.x(g_.clips.go.clip) != 0 && g_.level.two.has_value();
    if (inLevel && r < 45) {
        playTheLine();
    } else if (r < 65) {
        tapControl();
    } else if (r < 72) {
        tapAnywhere();
    } else if (r < 85) {
        dragPiece();
    } else if (r < 90) {
        other();
    } else {
        passTime();
    }
}

// Most of the time the monkey heads on through the game, as a player does: play, the furthest
// open level, the next level.
ClipId Monkey::onwards() const {
    const Clips& c = g_.clips;
    if (hand_.clickable(c.mainMenu.play_btn)) return c.mainMenu.play_btn;
    if (hand_.clickable(c.score.nextLevel_btn)) return c.score.nextLevel_btn;
    if (hand_.clickable(c.minHearts.levelSelect_btn)) return c.minHearts.levelSelect_btn;
    if (g_.stage.x(c.go.clip) == 0 && !g_.stage.tweening(c.go.levels_mc)) {
        // The furthest open level while it is unfinished; behind a closed gate, a level that
        // can still earn hearts.
        int furthest = 1;
        std::vector<int> better;
        for (int n = 1; n <= kLevelCount; ++n) {
            if (g_.savegame.stats[n] > kStatusLocked) furthest = n;
            if (g_.savegame.stats[n] > kStatusOpen && g_.savegame.stats[n] < kStatusThreeHearts) {
                better.push_back(n);
            }
        }
        int target = furthest;
        if (g_.savegame.stats[furthest] > kStatusOpen && !better.empty()) {
            // The tick count picks instead of rng_, which a const method cannot draw from. At tick
            // 17 with five levels to choose from, index 2 is taken.
            target = better[static_cast<std::size_t>(g_.stage.ticks()) % better.size()];
        }
        if (hand_.clickable(c.go.level[target])) return c.go.level[target];
        // Nine levels to a page, by whole-number division: level 9 gives 0, level 10 gives -640
        // and level 20 gives -1280. One press moves a step towards it, and later calls do the
        // rest.
        const double pageX = -640.0 * ((target - 1) / 9);
        if (g_.levelX > pageX && hand_.clickable(c.go.next_btn)) return c.go.next_btn;
        if (g_.levelX < pageX && hand_.clickable(c.go.back_btn)) return c.go.back_btn;
    }
    for (ClipId page : c.storyPage) {
        if (page != kNoClip && hand_.clickable(page)) return page;
    }
    return kNoClip;
}

void Monkey::tapControl() {
    if (rng_() % 10 < 7) {
        if (const ClipId c = onwards(); c != kNoClip) {
            hand_.click(c);
            check("a click onwards");
            g_.stage.advanceFrames(std::uniform_int_distribution<int>(1, 30)(rng_));
            return check("the frames after a click");
        }
    }
    std::vector<ClipId> open;
    for (ClipId c : controls_) {
        // A reset now and then, not so often that the game is never played through.
        if (c == g_.clips.options.yes_btn && rng_() % 20 != 0) continue;
        if (hand_.clickable(c)) open.push_back(c);
    }
    // This also guards the draw below, where size() - 1 would wrap round on an empty list.
    if (open.empty()) return passTime();
    const ClipId c = open[std::uniform_int_distribution<std::size_t>(0, open.size() - 1)(rng_)];
    hand_.click(c);
    check("a click");
    g_.stage.advanceFrames(std::uniform_int_distribution<int>(1, 30)(rng_));
    check("the frames after a click");
}

void Monkey::tapAnywhere() {
    std::uniform_real_distribution<double> x(-20, 660), y(-20, 1156);
    // The braces fix the order of the two draws, x before y, so the same seed gives the same
    // point.
    const Point p{x(rng_), y(rng_)};
    hand_.pressAt(p);
    check("a press");
    if (rng_() % 4 == 0) {
        // A swipe's worth of travel, or a short wobble.
        hand_.moveTo({p.x + x(rng_) / 2 - 160, p.y + y(rng_) / 8 - 70}, 3);
        check("a move");
    }
    hand_.release();
    check("a release");
}

void Monkey::dragPiece() {
    std::vector<int> full;
    for (int cell : kPlayableCells) {
        if (!g_.isEmpty(cell)) full.push_back(cell);
    }
    if (full.empty()) return tapAnywhere();
    const int from = full[std::uniform_int_distribution<std::size_t>(0, full.size() - 1)(rng_)];
    const int to = kPlayableCells[rng_() % kPlayableCells.size()];
    const double part = rng_() % 5 == 0 ? 0.5 : 1;
    hand_.drag(from, to, part, 1 + static_cast<int>(rng_() % 8));
    check("a drag");
    if (part < 1) {
        // Let go somewhere, or not at all until a later event does.
        if (rng_() % 2) hand_.release();
        check("the drag's release");
    }
    g_.stage.advanceFrames(static_cast<int>(rng_() % 12));
    check("the frames after a drag");
}

// One drop of the shortest win from the board as it stands, when the board takes one.
void Monkey::playTheLine() {
    Cells cells = emptyCells();
    for (int cell : kPlayableCells) cells[cell] = g_.board.contentCell[cell];
    // A decided board has no drop left to play, so the clock runs on instead.
    if (judge(cells, g_.level.orient) != Verdict::Open) return passTime();
    // Boards come back again and again; each is solved once.
    auto [it, fresh] = firstDrops_.try_emplace({cells, g_.level.orient});
    if (fresh) {
        const Solution s = solve(cells, g_.level.orient);
        // A board with no win keeps the Drop that try_emplace made, so it is remembered as well;
        // the kNoPiece test below then turns to a random drag without solving again.
        if (s.shortest > 0) it->second = s.drops.front();
    }
    if (it->second.piece == kNoPiece) return dragPiece();
    const Drop d = it->second;
    const PieceId p = g_.board.contentCell[d.from];
    if (p == kNoPiece || !hand_.clickable(g_.clips.piece[p])) return tapControl();
    hand_.drag(d.from, d.to);
    check("a drop of the winning line");
    g_.stage.advanceFrames(20);
    check("the frames after a winning drop");
}

void Monkey::other() {
    // Eight equal draws; the connection has two of them, so it comes twice as often as any other
    // case.
    switch (rng_() % 8) {
        case 0:
            g_.stage.swipe(rng_() % 2 ? 1 : -1);
            return check("a swipe");
        case 1:
            g_.appDeactivated();
            g_.appActivated();
            return check("the lifecycle");
        case 2:
            g_.keyPressed(GameRoot::kBackKey);
            return check("the Back key");
        case 3:
            if (world_.adverts.events.screenPresented) world_.adverts.events.screenPresented();
            return check("an advert screen");
        case 4:
            if (world_.adverts.events.screenDismissed) world_.adverts.events.screenDismissed();
            return check("an advert's end");
        case 5:
        case 6:
            // The connection goes for a while and comes back, so that the overlay never holds
            // the run for long.
            if (!world_.monitor.report) return;
            world_.monitor.send(false);
            check("the connection lost");
            tapAnywhere();
            g_.stage.advanceFrames(std::uniform_int_distribution<int>(1, 120)(rng_));
            check("time offline");
            world_.monitor.send(true);
            return check("the connection back");
        default:
            if (world_.sound.playing.empty()) return;
            world_.sound.finish(world_.sound.playing.front());
            return check("the music's end");
    }
}

void Monkey::passTime() {
    g_.stage.advanceFrames(std::uniform_int_distribution<int>(1, 240)(rng_));
    check("time passing");
}

void Monkey::check(const char* what) {
    if (!failure_.empty()) return;
    const auto fail = [&](const std::string& why) {
        failure_ = "event " + std::to_string(event_) + " (" + what + "): " + why;
    };
    const Progress& now = g_.savegame;
    if (now.hints < 0) return fail("hints went below 0: " + std::to_string(now.hints));
    // There is no exception for a reset: hints may not rise even when the statuses go back to
    // those of a first run.
    if (now.hints > last_.hints) {
        return fail("hints grew from " + std::to_string(last_.hints) + " to " +
                    std::to_string(now.hints));
    }
    // A reset is known by its result, statuses equal to a first run's. Only then may a level fall;
    // otherwise going from two hearts to one is a failure.
    const bool reset = now.stats == firstRunProgress().stats;
    for (int l = 1; l <= kLevelCount; ++l) {
        const int s = now.stats[l];
        if (s < kStatusLocked || s > kStatusThreeHearts) {
            return fail("level " + std::to_string(l) + " has status " + std::to_string(s));
        }
        if (!reset && s < last_.stats[l]) {
            return fail("level " + std::to_string(l) + " went back from " +
                        std::to_string(last_.stats[l]) + " to " + std::to_string(s));
        }
    }
    const int hearts = heartsTotal(now);
    if (hearts < 0 || hearts > kMaxHearts) return fail("hearts " + std::to_string(hearts));
    if (g_.level.two) {
        const int left = movesLeft(*g_.level.two, g_.level.eps, g_.level.moves);
        if (left < 0) return fail("moves " + std::to_string(g_.level.moves) + " past the budget");
        const std::string& shown = g_.stage.text(g_.clips.moves_txt);
        int value = 0;
        // An empty text passes. "12" reads as 12, "-1" fails for its sign, and "ab" fails because
        // no number can be read.
        const auto [ptr, ec] = std::from_chars(shown.data(), shown.data() + shown.size(), value);
        if (!shown.empty() && (ec != std::errc{} || value < 0)) {
            return fail("the moves left read \"" + shown + "\"");
        }
    }
    // The stage's revision stands for all that is drawn: a picture skipped as unchanged must be.
    const std::uint64_t drawn = drawnState(g_.stage);
    // lastRevision_ starts with all bits set, so the first check has no earlier picture to be held
    // against.
    if (g_.stage.revision() == lastRevision_ && drawn != lastDrawn_) {
        return fail("the stage's drawn state changed under an unchanged revision");
    }
    lastRevision_ = g_.stage.revision();
    lastDrawn_ = drawn;
    last_ = now;
    look();
}

std::uint64_t Monkey::drawnState(const Stage& stage) {
    // Folds the values into one number. Each is xored in before a multiplication, so that order
    // counts and a change of stacking shows. Equal numbers do not prove equal pictures, but
    // different ones prove a change.
    std::uint64_t h = 0xCBF29CE484222325ull;
    const auto add = [&](std::uint64_t v) { h = (h ^ v) * 0x100000001B3ull; };
    const auto addDouble = [&](double v) {
        std::uint64_t bits;
        // The raw bits go in, so the smallest move shows, and 0.0 differs from -0.0.
        std::memcpy(&bits, &v, sizeof bits);
        add(bits);
    };
    for (ClipId id = 0; id < stage.clipCount(); ++id) {
        addDouble(stage.x(id));
        addDouble(stage.y(id));
        addDouble(stage.rotation(id));
        add(static_cast<std::uint64_t>(stage.currentFrame(id)));
        add(std::hash<std::string>{}(stage.text(id)));
        for (ClipId child : stage.children(id)) add(child);
    }
    return h;
}

// Notes which screens are up, and counts the wins.
void Monkey::look() {
    // A panel still gliding in is not up until its x is exactly 0.
    const auto up = [&](ClipId c) { return g_.stage.shown(c) && g_.stage.x(c) == 0; };
    if (up(g_.clips.mainMenu.clip)) reached_.insert("main menu");
    if (up(g_.clips.go.clip)) reached_.insert("level select");
    if (up(g_.clips.subMenu.clip)) reached_.insert("in-level menu");
    if (up(g_.clips.options.clip)) reached_.insert("options");
    if (up(g_.clips.editor.clip)) reached_.insert("editor");
    if (g_.stage.x(g_.clips.options.sure_mc) <= 0) reached_.insert("reset question");
    if (up(g_.clips.movesOut.clip)) reached_.insert("moves out");
    if (up(g_.clips.purchase.clip)) reached_.insert("no hints");
    if (up(g_.clips.minHearts.clip)) reached_.insert("heart gate");
    if (up(g_.clips.noInternet.clip)) reached_.insert("offline");
    if (g_.stage.shown(g_.clips.story_mc)) reached_.insert("story");
    const bool score = up(g_.clips.score.clip);
    if (score) reached_.insert("score");
    // Counts the change from hidden to up: a score screen seen by three checks in a row is one
    // win.
    if (score && !scoreShown_) ++won_;
    scoreShown_ = score;
    // The same test as in step: a level is on while the level select is away from x 0.
    if (g_.level.two && g_.stage.x(g_.clips.go.clip) != 0) {
        reached_.insert("level " + std::to_string(g_.level.levelNumber));
    }
}

}  // namespace gt
