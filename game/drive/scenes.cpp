#include "game/drive/scenes.h"

#include <array>
#include <charconv>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "content/layout/screen_layout.h"
#include "content/level_tables.h"
#include "content/timeline.h"
#include "core/board/walk.h"
#include "core/levels/share_code.h"
#include "core/levels/solver.h"
#include "game/drive/gestures.h"
#include "game/drive/keyboard.h"
#include "game/editor_verdict.h"
#include "game/game_root.h"
#include "services/memory_store.h"

namespace gt {
namespace {

constexpr std::array<std::string_view, 30> kNames = {
    "main",        "levels",    "level:N",  "drag",       "menu",      "win",
    "loss",        "score",     "movesout", "minhearts",  "nohints",   "options",
    "reset",       "story:F",   "offline",  "checking",   "focus",     "carry",
    "nosave",      "daily",     "streak",   "dailyscore", "shared",    "editor",
    "editorlevel", "firstloss", "firstjam", "skipwin",    "hintglide", "lifted"};

// The day every picture is taken on, so that the daily puzzle's pictures stay the same.
constexpr CalendarDate kSceneDay{2025, 3, 14};

// The level the in-level scenes use: no story, no tutorial, and short lines of every kind.
constexpr int kSceneLevel = 5;

// The scene did not come up; the message says what was missing.
struct Missing : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A connectivity monitor the offline scene can cut. Its retries wait for the scene to answer,
// so the checking scene stays checking.
struct Monitor : UrlMonitor {
    std::function<void()> report;
    bool up = true;
    int retries = 0;
    void start(std::string_view, std::function<void()> onStatus) override {
        report = std::move(onStatus);
    }
    bool available() const override { return up; }
    void retry() override { ++retries; }
};

// Progress as a player has it who won every level before `level` with `hearts` hearts each,
// and has lost and jammed before: the pictures show the usual outcomes, the first-time
// scenes their lessons.
Progress wonBefore(int level, int hearts = 3) {
    Progress p = firstRunProgress();
    for (int l = 1; l < level; ++l) p.stats[l] = kStatusOpen + hearts;
    p.stats[level] = kStatusOpen;
    p.taught = {std::string(kLessonLoss), std::string(kLessonJam)};
    return p;
}

// As wonBefore, by a player who has not yet lost or jammed.
Progress untaught(int level) {
    Progress p = wonBefore(level);
    p.taught.clear();
    return p;
}

std::vector<Drop> losingLine(int level) {
    const LevelLayout& l = levelLayout(level);
    std::optional<std::vector<Drop>> loss;
    for (int n = 1; n <= 3 && !loss; ++n) loss = lineOf(l.cell, l.orient, n, Verdict::Loss);
    if (!loss) throw Missing("no losing line found");
    return *loss;
}

}  // namespace

// What the scene's game lives in: its progress in memory and a connection the offline scene
// can cut.
struct Scene::World {
    MemoryStore store;
    Monitor monitor;
    std::optional<GameRoot> game;  // the scene's own game, for setUp()
    std::optional<Keyboard> keys;  // its keys; they go before the game

    Services services() {
        Services s;
        s.store = &store;
        s.monitor = &monitor;
        s.today = [] { return kSceneDay; };
        return s;
    }
};

namespace {

class Driver {
  public:
    Driver(GameRoot& game, Keyboard& keyboard, Scene::World& world)
        : g(game), keys(keyboard), w(world), hand(game) {}

    void frames(int n) { g.stage.advanceFrames(n); }
    void settle() { frames(40); }
    void until(const std::function<bool()>& done, int limit, const std::string& what) {
        for (int f = 0; f < limit && !done(); ++f) frames(1);
        if (!done()) throw Missing(what + " did not come up");
    }
    void click(ClipId clip, const std::string& what) {
        if (!g.stage.shown(clip)) throw Missing(what + " is not on the screen");
        hand.click(clip);
    }
    // Picks up the piece in `from` and carries it `part` of the way to `to`; a whole way lets
    // it go there.
    void drag(const Drop& d, double part = 1) {
        if (!hand.drag(d.from, d.to, part)) {
            throw Missing("no piece stands in cell " + std::to_string(d.from));
        }
    }
    void play(const std::vector<Drop>& line) {
        for (const Drop& d : line) {
            drag(d);
            frames(20);
        }
    }

    void start() {
        g.startUp();
        frames(30);
    }
    void toLevelSelect() {
        click(g.clips.mainMenu.play_btn, "the play button");
        settle();
    }
    void readStory(std::initializer_list<int> pages) {
        for (int page : pages) {
            const ClipId button = g.clips.storyPage[page];
            until([&] { return g.stage.shown(button); }, 400, "story page " + std::to_string(page));
            click(button, "story page " + std::to_string(page));
        }
        until([&] { return !g.stage.shown(g.clips.story_mc); }, 400, "the end of the story");
    }
    // From the level select to the level's button, and a press on it.
    void chooseLevel(int level) {
        const double pageX = -kPageWidth * ((level - 1) / (kLevels / kPages));
        while (g.levelX > pageX) click(g.clips.go.next_btn, "the next-page button");
        while (g.levelX < pageX) click(g.clips.go.back_btn, "the previous-page button");
        settle();
        click(g.clips.go.level[level], "the button of level " + std::to_string(level));
        if (g.level.levelNumber != level)
            throw Missing("level " + std::to_string(level) + " did not start");
    }
    // Into the level, past its story.
    void enterLevel(int level) {
        chooseLevel(level);
        settle();
        if (level == 1) readStory({3, 4});
        if (level == kLevelCount) readStory({1, 2});
        settle();
    }
    void waitForScore() {
        until([&] { return g.stage.x(g.clips.score.clip) == 0; }, 900, "the score screen");
    }
    std::vector<Drop> line(int length, Verdict last) {
        const LevelLayout& l = levelLayout(g.level.levelNumber);
        auto found = lineOf(l.cell, l.orient, length, last);
        if (!found) throw Missing("no line of " + std::to_string(length) + " drops found");
        return *found;
    }
    std::vector<Drop> shortest() {
        const LevelLayout& l = levelLayout(g.level.levelNumber);
        return solve(l.cell, l.orient).drops;
    }

    // Runs the story segment that holds `frame` up to it, pressing the pages on the way.
    void checkStoryFrame(int frame) const {
        const int last = g.stage.totalFrames(g.clips.story_mc);
        if (frame < 2 || frame > last) {
            throw Missing("no story frame " + std::to_string(frame) + " (the story runs 2-" +
                          std::to_string(last) + ")");
        }
    }
    void storyAt(int frame) {
        const ClipId story = g.clips.story_mc;
        checkStoryFrame(frame);
        auto pressPageUp = [&] {
            for (int page = 1; page < static_cast<int>(g.clips.storyPage.size()); ++page) {
                if (g.stage.shown(g.clips.storyPage[page])) {
                    click(g.clips.storyPage[page], "a story page");
                    return true;
                }
            }
            return false;
        };
        for (int f = 0; f < 2000; ++f) {
            if (g.stage.currentFrame(story) == frame) return;
            if (g.stage.isPlaying(story)) {
                frames(1);
            } else if (!pressPageUp()) {
                break;  // at rest short of the frame: it is in another segment
            }
        }
        if (g.stage.currentFrame(story) != frame) {
            throw Missing("story frame " + std::to_string(frame) + " was not reached");
        }
    }

    // Level `level` made in the open editor piece by piece from the tray, and shared.
    void buildInEditor(int level) {
        const LevelLayout& layout = levelLayout(level);
        const EditorBoard board = editorBoardOf(layout.cell, layout.orient);
        if (!board.orient) click(g.clips.editor.drive_mc, "the drive gear");
        for (int cell : kPlayableCells) {
            const PieceLook look = board.looks[cell];
            if (look == PieceLook::Empty) continue;
            hand.press(g.clips.editor.tray[static_cast<std::size_t>(look)]);
            hand.moveTo(hand.centre(g.clips.editor.slot[cell]), 6);
            hand.release();
            frames(2);
        }
        g.settleVerdict();
        click(g.clips.editor.share_btn, "the share button");
        settle();
    }

    GameRoot& g;
    Keyboard& keys;
    Scene::World& w;
    Gestures hand;
};

std::optional<int> numberAfter(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) return std::nullopt;
    const std::string_view digits = name.substr(prefix.size());
    int n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
        return std::nullopt;
    }
    return n;
}

}  // namespace

std::span<const std::string_view> sceneNames() {
    return kNames;
}

std::vector<std::string> galleryScenes() {
    std::vector<std::string> out;
    for (std::string_view name : sceneNames()) {
        if (name == "level:N") {
            out.insert(out.end(), {"level:1", "level:12", "level:54"});
        } else if (name == "story:F") {
            out.insert(out.end(), {"story:40", "story:150", "story:240"});
        } else {
            // A new kind of numbered scene needs its numbers here.
            if (name.find(':') != std::string_view::npos) {
                throw std::logic_error("no gallery numbers for " + std::string(name));
            }
            out.emplace_back(name);
        }
    }
    return out;
}

JamDrop firstJam(int from) {
    for (int level = from; level <= kLevelCount; ++level) {
        const LevelLayout& l = levelLayout(level);
        for (int a : kPlayableCells) {
            const PieceId p = l.cell[a];
            if (p == kNoPiece || !kPieces[p].movable) continue;
            for (int b : kPlayableCells) {
                if (l.cell[b] != kNoPiece) continue;
                GearBoard board;
                board.contentCell = l.cell;
                board.contentCell[b] = p;
                board.contentCell[a] = kNoPiece;
                evaluateBoard(board);
                if (board.jammed) return {level, {p, a, b}};
            }
        }
    }
    return {0, Drop{}};
}

// A scene: the progress the game starts from, and the play that leads from the start-up to
// the screen.
struct Scene::Plan {
    std::optional<Progress> seed;
    std::function<void(Driver&)> play;
};

Scene::Scene() : world_(std::make_unique<World>()) {}
Scene::~Scene() = default;

namespace {

// Every status a button can show on one page: won with three, two and one hearts, open, and
// locked.
Progress everyStatus() {
    Progress p = wonBefore(8);
    for (int l = 1; l < 8; ++l) p.stats[l] = kStatusOpen + 3 - (l - 1) % 3;
    return p;
}

// Into the level from the main menu, past its story.
void inLevel(Driver& d, int level) {
    d.start();
    d.toLevelSelect();
    d.enterLevel(level);
}

// Into the scenes' level, then `then`.
Scene::Plan inSceneLevel(std::function<void(Driver&)> then,
                         Progress seed = wonBefore(kSceneLevel)) {
    return {seed, [then = std::move(then)](Driver& d) {
                inLevel(d, kSceneLevel);
                then(d);
            }};
}

void playToLevelSelect(Driver& d) {
    d.start();
    d.toLevelSelect();
}

}  // namespace

bool Scene::choose(std::string_view name, std::string& error) {
    world_ = std::make_unique<World>();
    plan_.reset();
    name_ = name;
    Plan plan;
    if (name == "main") {
        plan = {std::nullopt, [](Driver& d) { d.start(); }};
    } else if (name == "levels") {
        plan = {everyStatus(), playToLevelSelect};
    } else if (const auto level = numberAfter(name, "level:")) {
        if (*level < 1 || *level > kLevelCount) {
            error = "no level " + std::to_string(*level) + " (levels are 1-" +
                    std::to_string(kLevelCount) + ")";
            return false;
        }
        plan = {wonBefore(*level), [n = *level](Driver& d) { inLevel(d, n); }};
    } else if (name == "drag") {
        plan = inSceneLevel([](Driver& d) {
            d.drag(d.shortest().front(), 0.6);
            d.frames(2);
        });
    } else if (name == "menu") {
        plan = inSceneLevel([](Driver& d) {
            d.click(d.g.clips.menu_btn, "the menu button");
            d.settle();
        });
    } else if (name == "nosave") {
        // A win on a disk that takes no more: the score screen, and the notice over it.
        plan = inSceneLevel([](Driver& d) {
            d.w.store.failFlushes = true;
            d.play(d.shortest());
            d.waitForScore();
            d.settle();
        });
    } else if (name == "win") {
        plan = inSceneLevel([](Driver& d) {
            d.play(d.shortest());
            d.frames(40);
        });
    } else if (name == "score") {
        plan = inSceneLevel([](Driver& d) {
            d.play(d.shortest());
            d.waitForScore();
            d.settle();
        });
    } else if (name == "loss" || name == "firstloss") {
        // A player's first loss says why it was lost.
        plan = inSceneLevel(
            [](Driver& d) {
                d.play(losingLine(kSceneLevel));
                d.frames(40);
            },
            name == "loss" ? wonBefore(kSceneLevel) : untaught(kSceneLevel));
    } else if (name == "firstjam") {
        const JamDrop found = firstJam(kSceneLevel);
        const int jamLevel = found.level;
        const Drop drop = found.drop;
        if (jamLevel == 0) {
            error = "no level has a drop that jams";
            return false;
        }
        plan = {untaught(jamLevel), [jamLevel, drop](Driver& d) {
                    inLevel(d, jamLevel);
                    d.play({drop});
                    d.frames(10);
                }};
    } else if (name == "skipwin") {
        // A tap anywhere a moment into the win: the score screen at once.
        plan = inSceneLevel([](Driver& d) {
            d.play(d.shortest());
            if (!d.g.winRunning()) throw Missing("the win");
            d.hand.click(d.g.clips.hints_btn);
            if (d.g.stage.x(d.g.clips.score.clip) != 0) throw Missing("the score screen");
            d.frames(2);
        });
    } else if (name == "hintglide") {
        // Half-way through the hint's glide, the tiles it moves marked.
        plan = inSceneLevel([](Driver& d) {
            d.click(d.g.clips.hints_btn, "the hints button");
            d.frames(9);
        });
    } else if (name == "lifted") {
        // A tile carried by a finger, half-way, above the finger that carries it.
        plan = inSceneLevel([](Driver& d) {
            Gestures finger(d.g, PointerSource::Finger);
            const Drop first = d.shortest().front();
            if (!finger.drag(first.from, first.to, 0.5)) throw Missing("a tile to carry");
            d.frames(2);
        });
    } else if (name == "movesout") {
        plan = inSceneLevel([](Driver& d) {
            const LevelLayout& l = levelLayout(kSceneLevel);
            d.play(d.line(l.two + 2, Verdict::Open));
            d.until([&] { return d.g.stage.x(d.g.clips.movesOut.clip) == 0; }, 200,
                    "the moves-out panel");
            d.settle();
        });
    } else if (name == "minhearts") {
        // Two hearts on each of the first nine and one on the gate leave it closed.
        constexpr int kGate = 10;
        plan = {wonBefore(kGate, 2), [](Driver& d) {
                    inLevel(d, kGate);
                    d.play(d.line(levelLayout(kGate).two + 2, Verdict::Win));
                    d.waitForScore();
                    d.until([&] { return d.g.stage.x(d.g.clips.minHearts.clip) == 0; }, 200,
                            "the minimum-hearts panel");
                    d.settle();
                }};
    } else if (name == "nohints") {
        Progress p = wonBefore(kSceneLevel);
        p.hints = 0;
        plan = inSceneLevel(
            [](Driver& d) {
                d.click(d.g.clips.hints_btn, "the hints button");
                d.settle();
            },
            p);
    } else if (name == "options" || name == "reset") {
        plan = {everyStatus(), [reset = name == "reset"](Driver& d) {
                    d.start();
                    d.click(d.g.clips.mainMenu.options_btn, "the options button");
                    d.settle();
                    if (reset) {
                        d.click(d.g.clips.options.resetGame_btn, "the reset button");
                        d.settle();
                    }
                }};
    } else if (const auto frame = numberAfter(name, "story:")) {
        // The opening comes before level 1, the finale's story before level 54, the ending
        // after it.
        const bool opening = *frame < timeline::kStoryFinale;
        plan = {wonBefore(opening ? 1 : kLevelCount), [f = *frame, opening](Driver& d) {
                    d.checkStoryFrame(f);
                    d.start();
                    d.toLevelSelect();
                    if (f < timeline::kStoryEnding) {
                        d.chooseLevel(opening ? 1 : kLevelCount);
                    } else {
                        d.enterLevel(kLevelCount);
                        d.play(d.shortest());
                        d.waitForScore();
                    }
                    d.storyAt(f);
                }};
    } else if (name == "focus") {
        // The focus ring on a level button, moved there by keys.
        plan = {wonBefore(8), [](Driver& d) {
                    playToLevelSelect(d);
                    // It comes up on level 8, the one open and not yet won.
                    for (int k = 0; k < 4; ++k) d.keys.press(Key::Up);
                    if (d.keys.focus() != d.g.clips.go.level[5]) {
                        throw Missing("the focus on level 5");
                    }
                }};
    } else if (name == "carry") {
        // A tile carried by keys from its cell to the empty one below, not yet dropped.
        plan = inSceneLevel([](Driver& d) {
            for (Key k : {Key::Up, Key::Press, Key::Down}) d.keys.press(k);
            if (!d.keys.carrying()) throw Missing("a tile carried by the keys");
            d.frames(2);
        });
    } else if (name == "daily" || name == "streak") {
        // The day's puzzle, on a day after two won in a row; or back on the main menu after
        // today's puzzle, the third day won in a row.
        Progress p = wonBefore(8);
        p.daily = {{"2025-03-12", 3}, {"2025-03-13", 2}};
        if (name == "streak") p.daily.emplace("2025-03-14", 3);
        plan = {p, [daily = name == "daily"](Driver& d) {
                    d.start();
                    if (!daily) return;
                    d.click(d.g.clips.mainMenu.daily_btn, "the daily button");
                    d.settle();
                }};
    } else if (name == "dailyscore") {
        // The day's puzzle won in its shortest line, the third day in a row: the score screen
        // with its Share.
        Progress p = wonBefore(8);
        p.daily = {{"2025-03-12", 3}, {"2025-03-13", 2}};
        plan = {p, [](Driver& d) {
                    d.start();
                    d.click(d.g.clips.mainMenu.daily_btn, "the daily button");
                    d.settle();
                    const LevelLayout& l = d.g.outside.layout;
                    d.play(solve(l.cell, l.orient).drops);
                    d.waitForScore();
                    d.settle();
                }};
    } else if (name == "shared") {
        // The README's code, opened as --play opens it.
        plan = {wonBefore(8), [](Driver& d) {
                    const OpenedCode opened = openShareCode("CCTHVNG");
                    if (!opened.ok()) throw Missing("the code CCTHVNG: " + opened.message());
                    d.g.playAtStart(sharedLevel(*opened.proof));
                    d.start();
                    d.settle();
                }};
    } else if (name == "editor" || name == "editorlevel") {
        // Into the editor from the options; then level 12 made in it piece by piece from the
        // tray, and shared.
        plan = {wonBefore(8), [level = name == "editorlevel"](Driver& d) {
                    d.start();
                    d.click(d.g.clips.mainMenu.options_btn, "the options button");
                    d.settle();
                    d.click(d.g.clips.options.editor_btn, "the editor button");
                    d.settle();
                    if (level) d.buildInEditor(12);
                }};
    } else if (name == "offline" || name == "checking") {
        plan = {std::nullopt, [checking = name == "checking"](Driver& d) {
                    d.start();
                    d.w.monitor.up = false;
                    if (d.w.monitor.report) d.w.monitor.report();
                    d.frames(2);
                    if (!checking) return;
                    d.click(d.g.clips.noInternet.retryConnection_btn, "the try again button");
                    if (d.w.monitor.retries != 1) throw Missing("the check");
                    d.frames(2);
                }};
    } else {
        error = "no scene '" + std::string(name) + "'";
        return false;
    }
    world_->store.stored = plan.seed;
    plan_ = std::make_unique<Plan>(std::move(plan));
    return true;
}

Services Scene::services() {
    return world_->services();
}

bool Scene::playTo(GameRoot& game, Keyboard& keys, std::string& error) {
    if (!plan_) {
        error = "no scene chosen";
        return false;
    }
    try {
        Driver d(game, keys, *world_);
        plan_->play(d);
    } catch (const Missing& e) {
        error = "scene " + name_ + ": " + e.what();
        return false;
    }
    return true;
}

bool Scene::setUp(std::string_view name, std::string& error) {
    if (!choose(name, error)) return false;
    World& w = *world_;
    GameRoot& g = w.game.emplace(w.services());
    return playTo(g, w.keys.emplace(g), error);
}

GameRoot& Scene::game() {
    World& w = *world_;
    if (!w.game) w.game.emplace(w.services());
    return *w.game;
}

}  // namespace gt
