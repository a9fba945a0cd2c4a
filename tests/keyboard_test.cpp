// Playing by keys: SDL's key events through the desktop's input translation to the keyboard's
// focus, and from there through the stage's own input path. The focus order and Escape on every
// screen, the board's cursor, level 1 played from the main menu to its score, and the ring as a
// player sees it.
#include "game/drive/keyboard.h"

#include <SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "content/layout/board_geometry.h"
#include "content/layout/editor_layout.h"
#include "content/layout/focus_rings.h"
#include "content/level_tables.h"
#include "content/timeline.h"
#include "core/levels/solver.h"
#include "game/drive/scenes.h"
#include "game/game_root.h"
#include "platform/cairo/stage_renderer.h"
#include "platform/desktop/options.h"
#include "platform/sdl/input.h"

namespace gt {
namespace {

using sdl::Command;

constexpr Size kWindow{640, 1136};

SDL_Event keyDown(SDL_Scancode code, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}

// A player at the keyboard, and at the mouse now and then, as the window hands their input on.
class KeyPlayer {
  public:
    explicit KeyPlayer(GameRoot& game) : g(game), keys(game) {}

    void key(SDL_Scancode code, Uint16 mod = KMOD_NONE) {
        const std::optional<Command> c = sdl::translate(keyDown(code, mod), kWindow);
        if (c && c->kind == Command::Kind::Key) keys.press(c->key);
    }
    void keys_(std::initializer_list<SDL_Scancode> codes) {
        for (SDL_Scancode c : codes) key(c);
    }
    void mouseClick(Point at) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(at.x);
            e.button.y = static_cast<int>(at.y);
            const std::optional<Command> c = sdl::translate(e, kWindow);
            if (!c || c->kind != Command::Kind::Pointer) continue;
            const Point p = c->pointer.at;
            if (c->pointer.phase == PointerEvent::Phase::Down) {
                keys.pointerPressed();
                g.stage.pointerDown(p.x, p.y);
            } else if (c->pointer.phase == PointerEvent::Phase::Up) {
                g.stage.pointerUp(p.x, p.y);
            }
        }
    }
    void frames(int n) { g.stage.advanceFrames(n); }
    // Lets a fade or a glide run out.
    void settle() { frames(40); }

    bool ringShown() const {
        const ClipId ring = g.clips.focus_mc;
        return g.stage.shown(ring) && g.stage.currentFrame(ring) != focus::kHidden &&
               g.stage.x(ring) >= 0 && g.stage.x(ring) < geometry::kStageWidth;
    }
    std::vector<int> litCells() const {
        std::vector<int> lit;
        for (int cell : kPlayableCells) {
            if (g.stage.currentFrame(g.clips.cell[cell]) == 2) lit.push_back(cell);
        }
        return lit;
    }

    GameRoot& g;
    Keyboard keys;
};

int rowOf(int cell) {
    return (cell - 1) / 3;
}
int columnOf(int cell) {
    return (cell - 1) % 3;
}

// --- the keys SDL reports ------------------------------------------------------------------

TEST(KeyInput, TheKeysOfPlay) {
    struct Case {
        const char* what;
        SDL_Event event;
        std::optional<Key> key;
    };
    const Case cases[] = {
        {"Tab", keyDown(SDL_SCANCODE_TAB), Key::Next},
        {"Shift+Tab", keyDown(SDL_SCANCODE_TAB, KMOD_LSHIFT), Key::Previous},
        {"a held Tab", keyDown(SDL_SCANCODE_TAB, KMOD_NONE, 1), Key::Next},
        {"Up", keyDown(SDL_SCANCODE_UP), Key::Up},
        {"Down", keyDown(SDL_SCANCODE_DOWN), Key::Down},
        {"Left", keyDown(SDL_SCANCODE_LEFT), Key::Left},
        {"a held Right", keyDown(SDL_SCANCODE_RIGHT, KMOD_NONE, 1), Key::Right},
        {"Enter", keyDown(SDL_SCANCODE_RETURN), Key::Press},
        {"the keypad's Enter", keyDown(SDL_SCANCODE_KP_ENTER), Key::Press},
        {"Space", keyDown(SDL_SCANCODE_SPACE), Key::Press},
        {"a held Enter", keyDown(SDL_SCANCODE_RETURN, KMOD_NONE, 1), std::nullopt},
        {"Escape", keyDown(SDL_SCANCODE_ESCAPE), Key::Escape},
        {"a held Escape", keyDown(SDL_SCANCODE_ESCAPE, KMOD_NONE, 1), std::nullopt},
        {"Page Up", keyDown(SDL_SCANCODE_PAGEUP), Key::PageUp},
        {"Page Down", keyDown(SDL_SCANCODE_PAGEDOWN), Key::PageDown},
        {"Alt+Tab, the desktop's", keyDown(SDL_SCANCODE_TAB, KMOD_LALT), std::nullopt},
        {"Ctrl+Enter", keyDown(SDL_SCANCODE_RETURN, KMOD_LCTRL), std::nullopt},
        {"a letter", keyDown(SDL_SCANCODE_A), std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<Command> out = sdl::translate(c.event, kWindow);
        if (!c.key) {
            EXPECT_FALSE(out) << c.what;
            continue;
        }
        ASSERT_TRUE(out) << c.what;
        EXPECT_EQ(out->kind, Command::Kind::Key) << c.what;
        EXPECT_EQ(out->key, *c.key) << c.what;
    }
}

TEST(KeyInput, TheHelpListsTheKeys) {
    const std::string help = desktop::helpText();
    for (const char* key :
         {"Tab", "Shift+Tab", "arrow keys", "Enter", "Space", "Escape", "Page Up", "Page Down"}) {
        EXPECT_NE(help.find(key), std::string::npos) << key;
    }
}

// --- every screen: what the keys reach, and Escape --------------------------------------------

// The scene's screen with the keys reaching `stops`, in order, and the ring going to `first`
// at the first key.
TEST(KeyFocus, EachScreenInReadingOrder) {
    struct Case {
        const char* scene;
        std::function<std::vector<ClipId>(const Clips&)> stops;
        std::function<ClipId(const Clips&)> first;
    };
    const Case cases[] = {
        {"main",
         [](const Clips& c) {
             return std::vector{c.mainMenu.play_btn, c.mainMenu.options_btn, c.mainMenu.twitter_btn,
                                c.mainMenu.facebook_btn, c.mainMenu.daily_btn};
         },
         [](const Clips& c) { return c.mainMenu.play_btn; }},
        // Levels 1 to 8 are open, 1 to 7 won; the locked ninth is no stop. The focus comes up
        // on the level the player has come to.
        {"levels",
         [](const Clips& c) {
             std::vector<ClipId> s;
             for (int n = 1; n <= 8; ++n) s.push_back(c.go.level[n]);
             s.insert(s.end(), {c.go.back_btn, c.go.next_btn, c.go.mainMenu_btn});
             return s;
         },
         [](const Clips& c) { return c.go.level[8]; }},
        {"level:5",
         [](const Clips& c) {
             return std::vector{Keyboard::kBoard, c.menu_btn, c.restart_btn, c.hints_btn,
                                c.muteAll_mc};
         },
         [](const Clips&) { return Keyboard::kBoard; }},
        {"menu",
         [](const Clips& c) {
             return std::vector{c.subMenu.continue_btn, c.subMenu.restartLevel_btn,
                                c.subMenu.levelSelect_btn, c.subMenu.mainMenu_btn};
         },
         [](const Clips& c) { return c.subMenu.continue_btn; }},
        // The outcome runs: nothing to press until the score screen.
        {"win", [](const Clips&) { return std::vector<ClipId>{}; },
         [](const Clips&) { return kNoClip; }},
        {"score",
         [](const Clips& c) {
             return std::vector{c.score.restartLevel_btn, c.score.nextLevel_btn, c.score.menu_btn};
         },
         [](const Clips& c) { return c.score.nextLevel_btn; }},
        {"movesout", [](const Clips& c) { return std::vector{c.movesOut.restartLevel_btn}; },
         [](const Clips& c) { return c.movesOut.restartLevel_btn; }},
        {"minhearts", [](const Clips& c) { return std::vector{c.minHearts.levelSelect_btn}; },
         [](const Clips& c) { return c.minHearts.levelSelect_btn; }},
        {"nohints", [](const Clips& c) { return std::vector{c.purchase.clip}; },
         [](const Clips& c) { return c.purchase.clip; }},
        // The editor's badge heads the card; the focus comes up on the settings all the same.
        {"options",
         [](const Clips& c) {
             return std::vector{c.options.editor_btn, c.options.music_mc, c.options.sound_mc,
                                c.options.resetGame_btn, c.options.back_btn};
         },
         [](const Clips& c) { return c.options.music_mc; }},
        // The careful answer first.
        {"reset",
         [](const Clips& c) {
             return std::vector{c.options.yes_btn, c.options.no_btn};
         },
         [](const Clips& c) { return c.options.no_btn; }},
        {"story:73", [](const Clips& c) { return std::vector{c.storyPage[3]}; },
         [](const Clips& c) { return c.storyPage[3]; }},
        {"offline",
         [](const Clips& c) {
             return std::vector{c.noInternet.retryConnection_btn, c.noInternet.getGame_btn};
         },
         [](const Clips& c) { return c.noInternet.retryConnection_btn; }},
        // The editor opens on its tray, where a level begins.
        {"editor",
         [](const Clips& c) {
             std::vector<ClipId> s{Keyboard::kBoard, c.editor.drive_mc};
             for (int k = 1; k <= editor::kTraySlots; ++k) s.push_back(c.editor.tray[k]);
             s.insert(s.end(), {c.editor.back_btn, c.editor.try_btn, c.editor.share_btn});
             return s;
         },
         [](const Clips& c) { return c.editor.tray[1]; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Scene scene;
        std::string error;
        ASSERT_TRUE(scene.setUp(c.scene, error)) << error;
        KeyPlayer p(scene.game());
        const std::vector<ClipId> stops = c.stops(p.g.clips);
        EXPECT_EQ(p.keys.stops(), stops);
        EXPECT_FALSE(p.ringShown());
        p.key(SDL_SCANCODE_TAB);  // the first key shows the focus and moves nothing
        EXPECT_EQ(p.keys.focus(), c.first(p.g.clips));
        EXPECT_EQ(p.ringShown(), !stops.empty());
        if (stops.empty()) continue;
        // Tab runs through the stops in order and comes round again; Shift+Tab goes back.
        const auto at = std::find(stops.begin(), stops.end(), p.keys.focus()) - stops.begin();
        for (std::size_t k = 1; k <= stops.size(); ++k) {
            p.key(SDL_SCANCODE_TAB);
            EXPECT_EQ(p.keys.focus(), stops[(static_cast<std::size_t>(at) + k) % stops.size()]);
        }
        p.key(SDL_SCANCODE_TAB, KMOD_LSHIFT);
        EXPECT_EQ(p.keys.focus(),
                  stops[(static_cast<std::size_t>(at) + stops.size() - 1) % stops.size()]);
        EXPECT_TRUE(p.ringShown());
    }
}

bool atFront(const GameRoot& g, ClipId screen) {
    return g.stage.x(screen) == 0 && g.stage.shown(screen);
}

TEST(KeyFocus, EscapeDoesWhatTheScreensWayBackDoes) {
    struct Case {
        const char* scene;
        const char* what;
        std::function<bool(GameRoot&)> after;
    };
    const Case cases[] = {
        {"main", "nothing: the main menu has no way back",
         [](GameRoot& g) { return atFront(g, g.clips.mainMenu.clip); }},
        {"levels", "back to the main menu",
         [](GameRoot& g) {
             return atFront(g, g.clips.mainMenu.clip) &&
                    g.stage.depth(g.clips.mainMenu.clip) > g.stage.depth(g.clips.go.clip);
         }},
        {"level:5", "the in-level menu opens",
         [](GameRoot& g) { return atFront(g, g.clips.subMenu.clip); }},
        {"menu", "the in-level menu closes and play goes on",
         [](GameRoot& g) {
             return g.stage.y(g.clips.subMenu.clip) == timeline::kMenuBelowY &&
                    g.stage.listening(Event::Release, g.stage.root(), handlers::mouse_up);
         }},
        {"score", "to the level select",
         [](GameRoot& g) {
             return atFront(g, g.clips.go.clip) && g.stage.x(g.clips.score.clip) != 0;
         }},
        {"movesout", "nothing: its one button starts the level again",
         [](GameRoot& g) { return atFront(g, g.clips.movesOut.clip); }},
        {"minhearts", "the panel's way out, to the level select",
         [](GameRoot& g) {
             return atFront(g, g.clips.go.clip) && g.stage.x(g.clips.minHearts.clip) != 0;
         }},
        {"nohints", "the panel closes",
         [](GameRoot& g) {
             return g.stage.x(g.clips.purchase.clip) == timeline::kPanelParkedX &&
                    g.level.moves == 0;
         }},
        {"options", "back to the main menu",
         [](GameRoot& g) {
             return g.stage.x(g.clips.options.clip) == timeline::kParkedX &&
                    atFront(g, g.clips.mainMenu.clip);
         }},
        {"reset", "the question closes and nothing is reset",
         [](GameRoot& g) {
             return g.stage.x(g.clips.options.sure_mc) == timeline::kParkedX &&
                    atFront(g, g.clips.options.clip) && g.status(1) > kStatusOpen;
         }},
        {"story:73", "nothing: a page turns only forward",
         [](GameRoot& g) { return g.stage.currentFrame(g.clips.story_mc) == 73; }},
        {"offline", "nothing: the overlay stays until the connection is back",
         [](GameRoot& g) { return atFront(g, g.clips.noInternet.clip); }},
        {"editor", "back to the main menu",
         [](GameRoot& g) {
             return g.stage.x(g.clips.editor.clip) == timeline::kParkedX &&
                    atFront(g, g.clips.mainMenu.clip);
         }},
        {"editorlevel", "back to the main menu, with a level on the board",
         [](GameRoot& g) {
             return g.stage.x(g.clips.editor.clip) == timeline::kParkedX &&
                    atFront(g, g.clips.mainMenu.clip);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + ": " + c.what);
        Scene scene;
        std::string error;
        ASSERT_TRUE(scene.setUp(c.scene, error)) << error;
        KeyPlayer p(scene.game());
        p.key(SDL_SCANCODE_ESCAPE);  // acts at once, with or without the ring
        p.settle();
        EXPECT_TRUE(c.after(p.g));
    }
}

// Left and Right, Page Up and Page Down turn the level select's pages; the focus comes with
// the page.
TEST(KeyFocus, TheArrowsTurnTheLevelSelectsPages) {
    Scene scene;
    std::string error;
    ASSERT_TRUE(scene.setUp("levels", error)) << error;
    KeyPlayer p(scene.game());
    const Clips& c = p.g.clips;
    p.key(SDL_SCANCODE_DOWN);
    EXPECT_EQ(p.keys.focus(), c.go.level[8]);
    p.key(SDL_SCANCODE_UP);
    EXPECT_EQ(p.keys.focus(), c.go.level[7]) << "Up and Down move the focus";
    struct Step {
        SDL_Scancode key;
        double levelX;
    };
    for (const Step& s : {Step{SDL_SCANCODE_RIGHT, -640}, Step{SDL_SCANCODE_PAGEDOWN, -1280},
                          Step{SDL_SCANCODE_PAGEUP, -640}, Step{SDL_SCANCODE_LEFT, 0},
                          Step{SDL_SCANCODE_LEFT, 0}}) {
        p.key(s.key);
        EXPECT_EQ(p.g.levelX, s.levelX);
        p.settle();
    }
    // Back on the first page, on the level to play next; the pages past level 8 had no open
    // level, and the focus was on their arrows.
    EXPECT_EQ(p.keys.focus(), c.go.level[8]);
    p.key(SDL_SCANCODE_UP);
    p.key(SDL_SCANCODE_RETURN);
    p.settle();
    EXPECT_EQ(p.g.level.levelNumber, 7);
}

// --- the board ---------------------------------------------------------------------------

// Level 5: DR01 in cell 2, UD01 in 4, UD02 in 6, YL01 in 7, YL02 in 8, RL01 in 9; 1 and 5 empty.
class Board : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(scene.setUp("level:5", error)) << error;
        ASSERT_EQ(g().board.contentCell, levelLayout(5).cell);
    }
    GameRoot& g() { return scene.game(); }
    Scene scene;
};

TEST_F(Board, TheCursorWalksTheCellsAroundTheOutputMachinery) {
    KeyPlayer p(g());
    p.key(SDL_SCANCODE_UP);  // shows the cursor on the first piece that moves
    EXPECT_EQ(p.keys.cursor(), 2);
    EXPECT_TRUE(p.ringShown());
    struct Step {
        SDL_Scancode key;
        int cell;
    };
    const Step steps[] = {
        {SDL_SCANCODE_LEFT, 1},  {SDL_SCANCODE_LEFT, 1},   // the edge stops it
        {SDL_SCANCODE_RIGHT, 2}, {SDL_SCANCODE_RIGHT, 2},  // cell 3 is the machinery
        {SDL_SCANCODE_DOWN, 5},  {SDL_SCANCODE_RIGHT, 6}, {SDL_SCANCODE_UP, 6},
        {SDL_SCANCODE_DOWN, 9},  {SDL_SCANCODE_DOWN, 9},  {SDL_SCANCODE_LEFT, 8},
        {SDL_SCANCODE_LEFT, 7},  {SDL_SCANCODE_UP, 4},    {SDL_SCANCODE_UP, 1},
    };
    for (const Step& s : steps) {
        p.key(s.key);
        EXPECT_EQ(p.keys.cursor(), s.cell);
        EXPECT_EQ(p.g.stage.x(p.g.clips.focus_mc), p.g.stage.x(p.g.clips.cell[s.cell]));
        EXPECT_EQ(p.g.stage.y(p.g.clips.focus_mc), p.g.stage.y(p.g.clips.cell[s.cell]));
    }
    EXPECT_TRUE(p.litCells().empty()) << "no cell lights up while nothing is carried";
    EXPECT_EQ(p.g.level.moves, 0);
}

TEST_F(Board, APieceCarriedOverTheEmptyCellsAndDroppedIsOneMove) {
    KeyPlayer p(g());
    p.keys_({SDL_SCANCODE_UP, SDL_SCANCODE_RETURN});
    const PieceId dr = pieceByName("DR01_mc");
    ASSERT_EQ(p.g.drag.thisMovie, dr) << "picked up by a press on the stage";
    EXPECT_EQ(p.g.stage.dragged(), p.g.clips.piece[dr]);
    EXPECT_TRUE(p.keys.carrying());
    // Only the empty cells 1 and 5 and its own cell 2 are on its way; a cell with a piece is
    // stepped over, and the lit cell is the one it hovers over, as under a dragging finger.
    struct Step {
        SDL_Scancode key;
        int cell;
    };
    for (const Step& s :
         {Step{SDL_SCANCODE_LEFT, 1}, Step{SDL_SCANCODE_DOWN, 5}, Step{SDL_SCANCODE_RIGHT, 5},
          Step{SDL_SCANCODE_UP, 2}, Step{SDL_SCANCODE_DOWN, 5}, Step{SDL_SCANCODE_LEFT, 1},
          Step{SDL_SCANCODE_RIGHT, 2}, Step{SDL_SCANCODE_DOWN, 5}}) {
        p.key(s.key);
        EXPECT_EQ(p.keys.cursor(), s.cell);
        EXPECT_EQ(p.litCells(), std::vector{s.cell});
        EXPECT_EQ(p.g.level.moves, 0);
    }
    p.key(SDL_SCANCODE_TAB);  // no other stop while a piece is carried
    EXPECT_TRUE(p.keys.carrying());
    p.key(SDL_SCANCODE_SPACE);
    EXPECT_EQ(p.g.level.moves, 1);
    EXPECT_FALSE(p.keys.carrying());
    EXPECT_EQ(p.g.board.contentCell[5], dr);
    EXPECT_EQ(p.g.board.contentCell[2], kNoPiece);
    EXPECT_TRUE(p.litCells().empty());
    p.frames(20);
    EXPECT_EQ(p.g.stage.x(p.g.clips.piece[dr]), p.g.stage.x(p.g.clips.cell[5]));
    EXPECT_EQ(p.keys.cursor(), 5);
}

TEST_F(Board, EscapePutsTheCarriedPieceBackWithoutAMove) {
    KeyPlayer p(g());
    const Cells before = p.g.board.contentCell;
    p.keys_({SDL_SCANCODE_UP, SDL_SCANCODE_RETURN, SDL_SCANCODE_LEFT, SDL_SCANCODE_DOWN});
    ASSERT_TRUE(p.keys.carrying());
    p.key(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(p.keys.carrying());
    EXPECT_EQ(p.g.level.moves, 0);
    EXPECT_EQ(p.g.board.contentCell, before);
    EXPECT_EQ(p.keys.cursor(), 2);
    EXPECT_FALSE(atFront(p.g, p.g.clips.subMenu.clip)) << "the Escape was the piece's";
    p.frames(20);
    const ClipId dr = p.g.clips.piece[pieceByName("DR01_mc")];
    EXPECT_EQ(p.g.stage.x(dr), p.g.stage.x(p.g.clips.cell[2]));
    EXPECT_EQ(p.g.stage.y(dr), p.g.stage.y(p.g.clips.cell[2]));
    EXPECT_TRUE(p.litCells().empty());
}

TEST_F(Board, OnlyAPieceThatMovesIsPickedUp) {
    KeyPlayer p(g());
    // Enter over an empty cell.
    p.keys_({SDL_SCANCODE_UP, SDL_SCANCODE_LEFT, SDL_SCANCODE_RETURN});
    EXPECT_EQ(p.keys.cursor(), 1);
    EXPECT_FALSE(p.keys.carrying());
    EXPECT_EQ(p.g.drag.thisMovie, kNoPiece);
    EXPECT_EQ(p.g.stage.dragged(), kNoClip);
    EXPECT_EQ(p.g.level.moves, 0);
}

TEST(BoardFixedGear, IsNotPickedUp) {
    Scene scene;
    std::string error;
    ASSERT_TRUE(scene.setUp("level:12", error)) << error;
    KeyPlayer p(scene.game());
    ASSERT_FALSE(kPieces[p.g.board.contentCell[5]].movable) << "level 12's red gear";
    p.key(SDL_SCANCODE_DOWN);  // the cursor comes to cell 2's piece
    p.keys_({SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN});
    EXPECT_EQ(p.keys.cursor(), 5);
    EXPECT_FALSE(p.keys.carrying());
    EXPECT_EQ(p.g.stage.dragged(), kNoClip);
}

TEST_F(Board, APressOfTheMouseHidesTheRingAndPutsACarriedPieceBack) {
    KeyPlayer p(g());
    const Cells before = p.g.board.contentCell;
    p.keys_({SDL_SCANCODE_UP, SDL_SCANCODE_RETURN, SDL_SCANCODE_DOWN});
    ASSERT_TRUE(p.keys.carrying());
    ASSERT_TRUE(p.ringShown());
    // A click on an empty part of the wall, right of the plaques.
    p.mouseClick({560, 150});
    EXPECT_FALSE(p.ringShown());
    EXPECT_FALSE(p.keys.carrying());
    EXPECT_EQ(p.g.board.contentCell, before);
    EXPECT_EQ(p.g.level.moves, 0);
    p.frames(30);
    EXPECT_FALSE(p.ringShown()) << "the ring waits for the next key";
    p.key(SDL_SCANCODE_RIGHT);
    EXPECT_TRUE(p.ringShown());
    EXPECT_EQ(p.keys.cursor(), 2) << "the first key shows the cursor where it was";
}

// --- level 1 from the main menu, by keys alone ----------------------------------------------

// Presses arrows until the cursor is over `cell`, or fails after a few.
void cursorTo(KeyPlayer& p, int cell) {
    for (int k = 0; k < 8 && p.keys.cursor() != cell; ++k) {
        const int at = p.keys.cursor();
        const int dr = rowOf(cell) - rowOf(at), dc = columnOf(cell) - columnOf(at);
        // Along the top row first, so that the way never needs cell 3.
        if (dc != 0 && (dr == 0 || rowOf(cell) == 0)) {
            p.key(dc < 0 ? SDL_SCANCODE_LEFT : SDL_SCANCODE_RIGHT);
        } else {
            p.key(dr < 0 ? SDL_SCANCODE_UP : SDL_SCANCODE_DOWN);
        }
    }
    ASSERT_EQ(p.keys.cursor(), cell);
}

// Presses arrows while carrying until the piece is over `cell`, or fails after a few.
void carryTo(KeyPlayer& p, int cell) {
    for (int k = 0; k < 8 && p.keys.cursor() != cell; ++k) {
        const int at = p.keys.cursor();
        if (at == 0 || rowOf(at) != rowOf(cell)) {
            p.key(at == 0 || rowOf(cell) < rowOf(at) ? SDL_SCANCODE_UP : SDL_SCANCODE_DOWN);
        } else {
            p.key(columnOf(cell) < columnOf(at) ? SDL_SCANCODE_LEFT : SDL_SCANCODE_RIGHT);
        }
    }
    ASSERT_EQ(p.keys.cursor(), cell);
}

void waitFor(KeyPlayer& p, const std::function<bool()>& done, const std::string& what) {
    for (int f = 0; f < 900 && !done(); ++f) p.frames(1);
    ASSERT_TRUE(done()) << what;
}

// The line played by keys alone, each piece picked up, carried and let go.
void playByKeys(KeyPlayer& p, const std::vector<Drop>& line) {
    for (const Drop& d : line) {
        cursorTo(p, d.from);
        p.key(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(p.keys.carrying());
        carryTo(p, d.to);
        p.key(SDL_SCANCODE_RETURN);
        p.frames(20);
    }
}

TEST(KeyPlay, LevelOneFromTheMainMenuToItsScore) {
    Scene scene;
    std::string error;
    ASSERT_TRUE(scene.setUp("main", error)) << error;
    GameRoot& g = scene.game();
    KeyPlayer p(g);

    p.keys_({SDL_SCANCODE_TAB, SDL_SCANCODE_RETURN});
    waitFor(
        p, [&] { return p.keys.stops().size() > 1 && atFront(g, g.clips.go.clip); },
        "the level select");
    EXPECT_EQ(p.keys.focus(), g.clips.go.level[1]);
    p.key(SDL_SCANCODE_RETURN);
    // The opening story: each page turns on Enter.
    for (int page : {3, 4}) {
        waitFor(
            p, [&] { return p.keys.focus() == g.clips.storyPage[page]; }, "a story page");
        p.key(SDL_SCANCODE_RETURN);
    }
    waitFor(
        p, [&] { return p.keys.focus() == Keyboard::kBoard; }, "the board");

    const LevelLayout& layout = levelLayout(1);
    const std::vector<Drop> line = solve(layout.cell, layout.orient).drops;
    playByKeys(p, line);
    waitFor(
        p, [&] { return atFront(g, g.clips.score.clip); }, "the score screen");
    EXPECT_EQ(g.level.moves, static_cast<int>(line.size()));
    EXPECT_EQ(g.status(1), kStatusThreeHearts);
    waitFor(
        p, [&] { return p.keys.focus() == g.clips.score.nextLevel_btn; }, "the next level");
    p.key(SDL_SCANCODE_RETURN);
    p.settle();
    EXPECT_EQ(g.level.levelNumber, 2);
    EXPECT_EQ(p.keys.focus(), Keyboard::kBoard);
}

// --- the day's puzzle and the editor, and the editor by keys ---------------------------------

// Tab to the stop, or fail after a round of them.
void tabTo(KeyPlayer& p, ClipId stop) {
    for (std::size_t k = 0; k <= p.keys.stops().size() + 1 && p.keys.focus() != stop; ++k) {
        p.key(SDL_SCANCODE_TAB);
    }
    ASSERT_EQ(p.keys.focus(), stop);
    ASSERT_TRUE(p.ringShown());
}

TEST(KeyFocus, TheDailyAndEditorButtonsTakeEnter) {
    struct Case {
        const char* scene;
        std::function<ClipId(const Clips&)> button;
        std::function<bool(GameRoot&)> after;
    };
    const Case cases[] = {
        {"main", [](const Clips& c) { return c.mainMenu.daily_btn; },
         [](GameRoot& g) {
             return g.playingOutside() && g.outside.origin == OutsideLevel::Origin::Daily;
         }},
        {"options", [](const Clips& c) { return c.options.editor_btn; },
         [](GameRoot& g) {
             return atFront(g, g.clips.editor.clip) &&
                    g.stage.x(g.clips.options.clip) == timeline::kParkedX;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Scene scene;
        std::string error;
        ASSERT_TRUE(scene.setUp(c.scene, error)) << error;
        KeyPlayer p(scene.game());
        tabTo(p, c.button(p.g.clips));
        p.key(SDL_SCANCODE_RETURN);
        p.settle();
        EXPECT_TRUE(c.after(p.g));
    }
}

struct Press {
    SDL_Scancode code;
    Uint16 mod = KMOD_NONE;
};
const Press kTab{SDL_SCANCODE_TAB}, kBackTab{SDL_SCANCODE_TAB, KMOD_LSHIFT};
const Press kEnter{SDL_SCANCODE_RETURN}, kEscape{SDL_SCANCODE_ESCAPE};
const Press kUp{SDL_SCANCODE_UP}, kDown{SDL_SCANCODE_DOWN}, kLeft{SDL_SCANCODE_LEFT},
    kRight{SDL_SCANCODE_RIGHT};

ClipId trayOf(const Clips& c, PieceLook look) {
    return c.editor.tray[static_cast<std::size_t>(look)];
}

// The editor as it opens, empty: its tray has one DL, two DR, ... The first Tab shows the focus
// on the tray's DL; two Shift+Tabs from there come to the board.
TEST(KeyEditor, CarryingPiecesOnAndOffTheBoard) {
    struct Case {
        const char* what;
        std::vector<Press> keys;
        std::function<void(KeyPlayer&)> check;
    };
    const Case cases[] = {
        {"a look from the tray comes onto the board's first cell, as under a finger",
         {kTab, kEnter},
         [](KeyPlayer& p) {
             EXPECT_TRUE(p.keys.carrying());
             EXPECT_EQ(p.keys.focus(), Keyboard::kBoard);
             EXPECT_EQ(p.keys.cursor(), 1);
             EXPECT_EQ(p.g.editor.held, PieceLook::DL);
             EXPECT_EQ(p.g.stage.dragged(), p.g.clips.editor.held_mc);
             EXPECT_EQ(p.g.stage.currentFrame(p.g.clips.editor.slot[1]), editor::kSlotLit);
             EXPECT_EQ(p.g.editor.board, EditorBoard{});
         }},
        {"the arrows carry it over the free cells, and it lights the one below it",
         {kTab, kEnter, kRight, kDown},
         [](KeyPlayer& p) {
             EXPECT_EQ(p.keys.cursor(), 5);
             for (int cell : kPlayableCells) {
                 EXPECT_EQ(p.g.stage.currentFrame(p.g.clips.editor.slot[cell]) == editor::kSlotLit,
                           cell == 5)
                     << cell;
             }
             EXPECT_EQ(p.g.editor.board, EditorBoard{});
         }},
        {"Enter lets it go on the cell, and the focus goes back to the tray for the next",
         {kTab, kEnter, kRight, kEnter},
         [](KeyPlayer& p) {
             EXPECT_FALSE(p.keys.carrying());
             EXPECT_EQ(p.g.editor.board.looks[2], PieceLook::DL);
             EXPECT_EQ(p.keys.focus(), trayOf(p.g.clips, PieceLook::DL));
             EXPECT_EQ(p.g.stage.dragged(), kNoClip);
         }},
        {"Escape puts a look from the tray back there, and stays in the editor",
         {kTab, kEnter, kRight, kEscape},
         [](KeyPlayer& p) {
             EXPECT_FALSE(p.keys.carrying());
             EXPECT_EQ(p.g.editor.board, EditorBoard{});
             EXPECT_EQ(p.keys.focus(), trayOf(p.g.clips, PieceLook::DL));
             EXPECT_TRUE(atFront(p.g, p.g.clips.editor.clip));
         }},
        {"a spent look is not taken up",
         {kTab, kEnter, kEnter, kEnter},
         [](KeyPlayer& p) {
             EXPECT_FALSE(p.keys.carrying());
             EXPECT_EQ(p.g.editor.held, PieceLook::Empty);
             EXPECT_EQ(p.g.editor.board.looks[1], PieceLook::DL);
             EXPECT_EQ(p.g.stage.text(trayOf(p.g.clips, PieceLook::DL)), "0");
         }},
        {"the next of a look goes to the free cell nearest the cursor",
         {kTab, kTab, kEnter, kEnter, kEnter},
         [](KeyPlayer& p) {
             EXPECT_EQ(p.keys.cursor(), 2);
             EXPECT_EQ(p.g.editor.board.looks[1], PieceLook::DR);
             EXPECT_EQ(p.g.editor.held, PieceLook::DR);
         }},
        {"a piece on the board is picked up and moved from cell to cell",
         {kTab, kEnter, kEnter, kBackTab, kBackTab, kEnter, kDown, kRight, kEnter},
         [](KeyPlayer& p) {
             EXPECT_EQ(p.g.editor.board.looks[1], PieceLook::Empty);
             EXPECT_EQ(p.g.editor.board.looks[5], PieceLook::DL);
             EXPECT_EQ(p.keys.focus(), Keyboard::kBoard);
             EXPECT_EQ(p.keys.cursor(), 5);
         }},
        {"Escape puts a piece of the board back on its cell",
         {kTab, kEnter, kEnter, kBackTab, kBackTab, kEnter, kDown, kEscape},
         [](KeyPlayer& p) {
             EXPECT_FALSE(p.keys.carrying());
             EXPECT_EQ(p.g.editor.board.looks[1], PieceLook::DL);
             EXPECT_EQ(p.keys.cursor(), 1);
             EXPECT_TRUE(atFront(p.g, p.g.clips.editor.clip));
         }},
        {"carried down off the board, a piece is over its look in the tray",
         {kTab, kEnter, kEnter, kBackTab, kBackTab, kEnter, kDown, kDown, kDown},
         [](KeyPlayer& p) {
             EXPECT_TRUE(p.keys.carrying());
             EXPECT_EQ(p.keys.cursor(), 0);
             const Rect tray = p.g.stage.bounds(trayOf(p.g.clips, PieceLook::DL));
             EXPECT_TRUE(tray.contains(p.g.stage.pointer()));
             EXPECT_EQ(p.g.stage.x(p.g.clips.focus_mc), tray.centre().x);
             for (int cell : kPlayableCells) {
                 EXPECT_NE(p.g.stage.currentFrame(p.g.clips.editor.slot[cell]), editor::kSlotLit);
             }
         }},
        {"Up from the tray brings it back over the board",
         {kTab, kEnter, kEnter, kBackTab, kBackTab, kEnter, kDown, kDown, kDown, kUp},
         [](KeyPlayer& p) {
             EXPECT_TRUE(p.keys.carrying());
             EXPECT_EQ(p.keys.cursor(), 7);
             EXPECT_EQ(p.g.stage.currentFrame(p.g.clips.editor.slot[7]), editor::kSlotLit);
         }},
        {"let go over the tray, it goes back there",
         {kTab, kEnter, kEnter, kBackTab, kBackTab, kEnter, kDown, kDown, kDown, kEnter},
         [](KeyPlayer& p) {
             EXPECT_FALSE(p.keys.carrying());
             EXPECT_EQ(p.g.editor.board, EditorBoard{});
             EXPECT_EQ(p.g.stage.text(trayOf(p.g.clips, PieceLook::DL)), "1");
             EXPECT_EQ(p.keys.focus(), Keyboard::kBoard);
             EXPECT_EQ(p.keys.cursor(), 1) << "the cursor stays where the piece was";
         }},
        {"no other stop while a piece is carried",
         {kTab, kEnter, kTab, kTab},
         [](KeyPlayer& p) {
             EXPECT_TRUE(p.keys.carrying());
             EXPECT_EQ(p.keys.focus(), Keyboard::kBoard);
         }},
        {"Enter on the drive gear turns the drive round",
         {kTab, kBackTab, kEnter},
         [](KeyPlayer& p) {
             EXPECT_EQ(p.keys.focus(), p.g.clips.editor.drive_mc);
             EXPECT_NE(p.g.editor.board.orient, EditorBoard{}.orient);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        std::string error;
        ASSERT_TRUE(scene.setUp("editor", error)) << error;
        KeyPlayer p(scene.game());
        for (const Press& k : c.keys) p.key(k.code, k.mod);
        c.check(p);
    }
}

// Level 12 made in the editor by keys alone, tried with Try it and won by keys; its score's way
// back leads to the editor with the board as it was.
TEST(KeyEditor, ALevelMadeByKeysIsTriedAndWon) {
    Scene scene;
    std::string error;
    ASSERT_TRUE(scene.setUp("editor", error)) << error;
    KeyPlayer p(scene.game());
    GameRoot& g = p.g;
    const LevelLayout& twelve = levelLayout(12);
    const EditorBoard wanted = editorBoardOf(twelve.cell, twelve.orient);
    if (wanted.orient != g.editor.board.orient) {
        tabTo(p, g.clips.editor.drive_mc);
        p.key(SDL_SCANCODE_RETURN);
    }
    for (int cell : kPlayableCells) {
        const PieceLook look = wanted.looks[cell];
        if (look == PieceLook::Empty) continue;
        tabTo(p, trayOf(g.clips, look));
        p.key(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(p.keys.carrying());
        carryTo(p, cell);
        p.key(SDL_SCANCODE_RETURN);
        ASSERT_FALSE(p.keys.carrying());
    }
    ASSERT_EQ(g.editor.board, wanted);
    g.settleVerdict();
    EXPECT_EQ(g.stage.currentFrame(g.clips.editor.try_btn), 1) << "a level to try";

    tabTo(p, g.clips.editor.try_btn);
    p.key(SDL_SCANCODE_RETURN);
    waitFor(
        p, [&] { return p.keys.focus() == Keyboard::kBoard && g.tryingEditorBoard(); },
        "the board to try");
    EXPECT_EQ(g.level.two, twelve.two);
    playByKeys(p, solve(g.outside.layout.cell, g.outside.layout.orient).drops);
    waitFor(
        p, [&] { return atFront(g, g.clips.score.clip); }, "the score screen");
    EXPECT_EQ(g.stage.text(g.clips.score.level_txt), "Your level");
    // No next level to a board of one's own: the way back is the score's one way on.
    waitFor(
        p,
        [&] {
            return p.keys.stops() ==
                   std::vector{g.clips.score.restartLevel_btn, g.clips.score.menu_btn};
        },
        "the score's stops");
    p.key(SDL_SCANCODE_ESCAPE);
    waitFor(
        p, [&] { return atFront(g, g.clips.editor.clip) && !p.keys.stops().empty(); },
        "the editor again");
    EXPECT_EQ(g.editor.board, wanted);
}

// `geartrain --editor` opens on the editor with nothing behind it: Escape is the way out.
TEST(KeyEditor, EscapeLeavesTheEditorOpenedAtStart) {
    MemoryStore store;
    GameRoot g(&store);
    g.editAtStart();
    g.startUp();
    g.stage.advanceFrames(40);
    KeyPlayer p(g);
    ASSERT_TRUE(atFront(g, g.clips.editor.clip));
    p.key(SDL_SCANCODE_ESCAPE);
    p.settle();
    EXPECT_EQ(g.stage.x(g.clips.editor.clip), timeline::kParkedX);
    EXPECT_TRUE(atFront(g, g.clips.mainMenu.clip));
    EXPECT_EQ(p.keys.focus(), g.clips.mainMenu.play_btn) << "the keys go on on the main menu";
    EXPECT_TRUE(p.ringShown());
}

// --- the ring as a player sees it ------------------------------------------------------------

std::uint32_t pixelAt(cairo_surface_t* s, int x, int y) {
    std::uint32_t v;
    std::memcpy(&v, cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + 4 * x,
                4);
    return v & 0xFFFFFF;
}

// Pixels that differ between the two pictures on what is marked and off it.
struct Changed {
    int on = 0, off = 0;
};
Changed changedAround(cairo_surface_t* a, cairo_surface_t* b,
                      const std::function<bool(Point)>& marked) {
    Changed c;
    for (int y = 0; y < static_cast<int>(geometry::kStageHeight); ++y) {
        for (int x = 0; x < static_cast<int>(geometry::kStageWidth); ++x) {
            if (pixelAt(a, x, y) == pixelAt(b, x, y)) continue;
            (marked({x + 0.5, y + 0.5}) ? c.on : c.off)++;
        }
    }
    return c;
}

Rect shrunk(const Rect& r, double by) {
    return {r.left + by, r.top + by, r.width - 2 * by, r.height - 2 * by};
}

// The ring stands around what it marks and leaves it in view: the tile under the cursor and
// the button in the ring are drawn as they were; only a band around them changes (for a cell,
// the outer 16 units).
TEST_F(Board, TheRingNeverCoversWhatItMarks) {
    KeyPlayer p(g());
    StageRenderer renderer;
    const int w = static_cast<int>(geometry::kStageWidth);
    const int h = static_cast<int>(geometry::kStageHeight);
    // The drive and the output turn every frame: the pictures are taken on the same frame.
    p.g.stage.gotoAndStop(p.g.clips.animation_mc, 1);
    const Surface plain = renderImage(renderer, p.g.stage, w, h);

    p.key(SDL_SCANCODE_UP);  // the cursor over cell 2's tile
    const Surface cursor = renderImage(renderer, p.g.stage, w, h);
    const Rect tile = shrunk(p.g.stage.bounds(p.g.clips.cell[2]), 16);
    const Changed onCell =
        changedAround(plain.get(), cursor.get(), [&](Point q) { return tile.contains(q); });
    EXPECT_EQ(onCell.on, 0) << "the tile shows whole";
    EXPECT_GT(onCell.off, 1500) << "the cursor is plain to see";

    p.keys_({SDL_SCANCODE_TAB, SDL_SCANCODE_TAB});  // to the restart button
    ASSERT_EQ(p.keys.focus(), p.g.clips.restart_btn);
    const Surface ring = renderImage(renderer, p.g.stage, w, h);
    // The brass disc of the button, a little inside its box.
    const Point c = p.g.stage.bounds(p.g.clips.restart_btn).centre();
    const Changed onButton = changedAround(
        plain.get(), ring.get(), [&](Point q) { return std::hypot(q.x - c.x, q.y - c.y) < 54; });
    EXPECT_EQ(onButton.on, 0) << "the button shows whole";
    EXPECT_GT(onButton.off, 1000);
}

// The same for the rings that stand around more than a box: a control's name below it, a tray
// tile's count on its corner and the count of the tile below reaching up to it. Places are from
// the control's middle; the cases name what each ring must leave whole.
TEST(KeyRings, TheRingsLeaveWhatTheyMarkInView) {
    // A box with rounded corners around (x, y): a disc when its corners take all of it.
    struct Part {
        double x, y, halfWidth, halfHeight, corner;
        bool contains(Point q) const {
            const double dx = std::max(std::abs(q.x - x) - (halfWidth - corner), 0.0);
            const double dy = std::max(std::abs(q.y - y) - (halfHeight - corner), 0.0);
            return std::abs(q.x - x) < halfWidth && std::abs(q.y - y) < halfHeight &&
                   std::hypot(dx, dy) < corner;
        }
    };
    auto disc = [](double x, double y, double r) { return Part{x, y, r, r, r}; };
    auto box = [](double x, double y, double halfWidth, double halfHeight) {
        return Part{x, y, halfWidth, halfHeight, 0.001};
    };
    struct Case {
        const char* what;
        const char* scene;
        std::function<ClipId(const Clips&)> stop;
        std::vector<Part> parts;
        int seen;  // at least so many pixels change around it
    };
    // The glow may lap a control's edge, as it does the buttons below the board; the words and
    // the counts stay clear of it to the edge.
    const Case cases[] = {
        {"the day's puzzle",
         "main",
         [](const Clips& c) { return c.mainMenu.daily_btn; },
         {Part{0, -2, 140, 36, 36}},
         1500},
        {"the editor's badge and its name",
         "options",
         [](const Clips& c) { return c.options.editor_btn; },
         {disc(0, 0, 30), box(0, 50, 24, 7)},
         800},
        {"the drive gear's teeth and its words",
         "editor",
         [](const Clips& c) { return c.editor.drive_mc; },
         {disc(0, 0, 62), box(0, 80, 56, 8)},
         1200},
        {"a tray tile, its count, its name and the count of the tile below",
         "editor",
         [](const Clips& c) { return c.editor.tray[1]; },
         {Part{0, 0, 44, 44, 6}, disc(50, -50, 17), box(0, 60, 12, 7), disc(50, 70, 17)},
         800},
        {"the tray's longest name",
         "editor",
         [](const Clips& c) { return c.editor.tray[8]; },
         {Part{0, 0, 44, 44, 6}, box(0, 60, 25, 7)},
         800},
        {"a slot of the editor's board",
         "editor",
         [](const Clips&) { return Keyboard::kBoard; },
         {Part{0, 0, 50, 50, 6}},
         1000},
    };
    const int w = static_cast<int>(geometry::kStageWidth);
    const int h = static_cast<int>(geometry::kStageHeight);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        std::string error;
        ASSERT_TRUE(scene.setUp(c.scene, error)) << error;
        KeyPlayer p(scene.game());
        StageRenderer renderer;
        const Surface plain = renderImage(renderer, p.g.stage, w, h);
        const ClipId stop = c.stop(p.g.clips);
        tabTo(p, stop);
        const Surface ring = renderImage(renderer, p.g.stage, w, h);
        const Point at =
            p.g.stage
                .bounds(stop == Keyboard::kBoard ? p.g.clips.editor.slot[p.keys.cursor()] : stop)
                .centre();
        const Changed changed = changedAround(plain.get(), ring.get(), [&](Point q) {
            return std::any_of(c.parts.begin(), c.parts.end(), [&](const Part& part) {
                return part.contains({q.x - at.x, q.y - at.y});
            });
        });
        EXPECT_EQ(changed.on, 0);
        EXPECT_GT(changed.off, c.seen);
    }
}

}  // namespace
}  // namespace gt
