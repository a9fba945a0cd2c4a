// The scenes of --screenshot, each checked for the screen it promises, and the command line that
// asks for them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/level_tables.h"
#include "game/drive/scenes.h"
#include "game/game_root.h"
#include "platform/desktop/options.h"

namespace gt::desktop {
namespace {

// Both halves are needed: a screen may sit at x 0 while hidden, or be shown while parked at
// another x. A test that wants a screen out of the way checks for an x other than 0 instead.
bool atFront(GameRoot& g, ClipId clip) {
    return g.stage.x(clip) == 0 && g.stage.shown(clip);
}

// The level is on the board as it starts, with nothing in front of it.
bool playing(GameRoot& g, int level) {
    // The number alone could be right while another level's pieces still stand on the board, so
    // the cells are compared with the layout from the level tables. Zero moves rules out a scene
    // that has already played a turn.
    return g.level.levelNumber == level && g.board.contentCell == levelLayout(level).cell &&
           g.stage.x(g.clips.go.clip) != 0 && !g.stage.shown(g.clips.story_mc) &&
           g.level.moves == 0;
}

// Each case gets a Scene of its own, so nothing one scene leaves behind can make the next one
// pass. The predicates read the game's state directly; no picture is drawn or compared here.
TEST(Scenes, EachShowsItsScreen) {
    struct Case {
        std::string name;
        std::function<bool(GameRoot&)> shows;
    };
    const std::vector<Case> cases = {
        {"main", [](GameRoot& g) { return atFront(g, g.clips.mainMenu.clip); }},
        {"levels",
         [](GameRoot& g) {
             // One page with every status a button has.
             return g.stage.x(g.clips.mainMenu.clip) != 0 && atFront(g, g.clips.go.clip) &&
                    g.status(1) == kStatusOpen + 3 && g.status(2) == kStatusOpen + 2 &&
                    g.status(3) == kStatusOpen + 1 && g.status(8) == kStatusOpen &&
                    g.status(9) < kStatusOpen;
         }},
        {"level:7", [](GameRoot& g) { return playing(g, 7); }},
        {"level:1", [](GameRoot& g) { return playing(g, 1); }},
        {"level:54", [](GameRoot& g) { return playing(g, 54); }},
        {"drag",
         [](GameRoot& g) { return g.drag.thisMovie != kNoPiece && g.stage.dragged() != kNoClip; }},
        {"menu", [](GameRoot& g) { return atFront(g, g.clips.subMenu.clip); }},
        {"win",
         [](GameRoot& g) {
             // The score screen must still be away: this scene is the animation after the win,
             // past frame 1560, and "score" below is the screen that follows it.
             return g.stage.currentFrame(g.clips.animation_mc) > 1560 &&
                    g.stage.x(g.clips.score.clip) != 0;
         }},
        {"loss",
         [](GameRoot& g) {
             // Moves above zero show that the loss came from playing the level, where a scene that
             // merely jumped to the frame would leave the count at 0.
             return g.stage.currentFrame(g.clips.female_mc) > 201 && g.level.moves > 0 &&
                    g.stage.x(g.clips.score.clip) != 0;
         }},
        {"score",
         [](GameRoot& g) {
             // A status above kStatusOpen is an open level with a result, as levels 1 to 3 have in
             // "levels" with 3, 2 and 1 added. The score screen has to come with that result
             // already recorded.
             return atFront(g, g.clips.score.clip) && g.status(g.level.levelNumber) > kStatusOpen;
         }},
        {"movesout", [](GameRoot& g) { return atFront(g, g.clips.movesOut.clip); }},
        {"minhearts",
         [](GameRoot& g) {
             // Level 11 has to be still locked behind the message; the screen at the front would
             // not prove that by itself.
             return atFront(g, g.clips.minHearts.clip) && g.status(11) == kStatusLocked;
         }},
        {"nohints",
         [](GameRoot& g) { return atFront(g, g.clips.purchase.clip) && g.savegame.hints == 0; }},
        {"options", [](GameRoot& g) { return atFront(g, g.clips.options.clip); }},
        {"reset",
         [](GameRoot& g) {
             // The options screen is at the front in "options" too, so the place of sure_mc is
             // what tells the two scenes apart.
             return atFront(g, g.clips.options.clip) && g.stage.x(g.clips.options.sure_mc) == -27;
         }},
        {"story:2", [](GameRoot& g) { return g.stage.currentFrame(g.clips.story_mc) == 2; }},
        {"story:74",
         [](GameRoot& g) {
             return g.stage.currentFrame(g.clips.story_mc) == 74 &&
                    g.stage.shown(g.clips.storyPage[4]);
         }},
        {"story:150", [](GameRoot& g) { return g.stage.currentFrame(g.clips.story_mc) == 150; }},
        {"story:240",
         [](GameRoot& g) {
             // The story frame alone could be reached from any level; this late one must also
             // leave the game on the last level.
             return g.stage.currentFrame(g.clips.story_mc) == 240 &&
                    g.level.levelNumber == kLevelCount;
         }},
        {"offline",
         [](GameRoot& g) {
             // "offline" and "checking" share one clip and differ just in its frame: 1 here,
             // kOverlayChecking in the next case.
             return atFront(g, g.clips.noInternet.clip) &&
                    g.stage.currentFrame(g.clips.noInternet.clip) == 1;
         }},
        {"checking",
         [](GameRoot& g) {
             return atFront(g, g.clips.noInternet.clip) &&
                    g.stage.currentFrame(g.clips.noInternet.clip) == timeline::kOverlayChecking;
         }},
        {"focus",
         [](GameRoot& g) {
             // The ring's x and y are compared exactly with the centre of the button's bounds, so
             // a ring that is shown but left on another button, or off by a fraction, fails.
             const ClipId ring = g.clips.focus_mc;
             const Point at = g.stage.bounds(g.clips.go.level[5]).centre();
             return atFront(g, g.clips.go.clip) && g.stage.shown(ring) && g.stage.x(ring) == at.x &&
                    g.stage.y(ring) == at.y;
         }},
        {"carry",
         [](GameRoot& g) {
             // The piece is held and cell 5 is on its second frame, yet no move is counted: the
             // scene stops between picking the piece up and putting it down.
             return g.drag.thisMovie == pieceByName("DR01_mc") &&
                    g.stage.currentFrame(g.clips.cell[5]) == 2 && g.level.moves == 0;
         }},
    };
    for (const Case& c : cases) {
        Scene scene;
        std::string error;
        // A failed set-up ends the whole test, since the predicate below would read a game that is
        // not in its scene. A wrong screen is just noted, and the remaining cases still run.
        ASSERT_TRUE(scene.setUp(c.name, error)) << c.name << ": " << error;
        EXPECT_TRUE(c.shows(scene.game())) << c.name;
    }
}

TEST(Scenes, NamesThatShowNothing) {
    struct Case {
        const char* name;
        const char* error;
    };
    // The numbers lie one step outside each range: levels 1 and 54 and story frame 2 are accepted
    // in the test above. The texts are matched whole, so a change of wording, or of the level
    // count or story length, has to be made here too.
    const Case cases[] = {
        {"nowhere", "no scene 'nowhere'"},
        {"level:0", "no level 0 (levels are 1-54)"},
        {"level:55", "no level 55 (levels are 1-54)"},
        {"story:1", "scene story:1: no story frame 1 (the story runs 2-242)"},
        {"story:243", "scene story:243: no story frame 243 (the story runs 2-242)"},
    };
    for (const Case& c : cases) {
        Scene scene;
        std::string error;
        EXPECT_FALSE(scene.setUp(c.name, error)) << c.name;
        EXPECT_EQ(error, c.error);
    }
}

// Lets a braced list stand for a command line, and words({}) for an empty one. The vector copies
// the views but not their characters, which is enough because the callers pass string literals.
std::vector<std::string_view> words(std::initializer_list<std::string_view> w) {
    return w;
}

TEST(CommandLine, Modes) {
    using Mode = Options::Mode;
    {
        // No arguments at all is a valid command line and means play.
        const auto p = parseOptions(words({}));
        EXPECT_EQ(p.error, "");
        EXPECT_EQ(p.options.mode, Mode::Play);
        EXPECT_FALSE(p.options.sizeAsked);  // the window fits the display, or is as it was
    }
    {
        const auto p = parseOptions(words({"--size", "400x700"}));
        ASSERT_EQ(p.error, "");
        EXPECT_TRUE(p.options.sizeAsked);
        EXPECT_EQ(p.options.size.width, 400);
    }
    {
        const auto p =
            parseOptions(words({"--autoplay", "--levels", "3-12", "--headless", "--fast"}));
        ASSERT_EQ(p.error, "");
        EXPECT_EQ(p.options.mode, Mode::Autoplay);
        EXPECT_EQ(p.options.levels.first, 3);
        EXPECT_EQ(p.options.levels.last, 12);
        EXPECT_TRUE(p.options.headless && p.options.fast);
    }
    {
        // A single number is a range of one: "54" sets both first and last to 54.
        const auto p = parseOptions(words({"--autoplay", "--levels", "54"}));
        ASSERT_EQ(p.error, "");
        EXPECT_EQ(p.options.levels.first, 54);
        EXPECT_EQ(p.options.levels.last, 54);
    }
    {
        const auto p = parseOptions(
            words({"--screenshot", "out.png", "--scene", "level:12", "--size", "320x568"}));
        ASSERT_EQ(p.error, "");
        EXPECT_EQ(p.options.mode, Mode::Screenshot);
        EXPECT_EQ(p.options.scene, "level:12");
        EXPECT_EQ(p.options.size.width, 320);
        EXPECT_EQ(p.options.size.height, 568);
    }
    {
        const auto p = parseOptions(words({"--play", "CCTHVNG"}));
        ASSERT_EQ(p.error, "");
        EXPECT_EQ(p.options.mode, Mode::Play);
        EXPECT_EQ(p.options.playCode, "CCTHVNG");
        EXPECT_EQ(parseOptions(words({"--level", "my.level"})).options.levelFile, "my.level");
        EXPECT_TRUE(parseOptions(words({"--editor", "--fullscreen"})).options.editor);
    }
    {
        const auto p = parseOptions(words({"--open", "level:3", "--renderer", "cpu"}));
        ASSERT_EQ(p.error, "");
        EXPECT_EQ(p.options.mode, Mode::Play);
        EXPECT_EQ(p.options.open, "level:3");
        EXPECT_EQ(p.options.renderer, RendererChoice::Cpu);
    }
    // "fast" is refused as a renderer although --fast exists as an option of its own.
    EXPECT_EQ(parseOptions(words({"--renderer", "gpu"})).options.renderer, RendererChoice::Gpu);
    EXPECT_NE(parseOptions(words({"--renderer", "fast"})).error, "");
    // --fast without --autoplay is a mistake below, but asking for help still gives the help mode.
    EXPECT_EQ(parseOptions(words({"--fast", "--help"})).options.mode, Mode::Help);
}

// Covers missing values, malformed or out-of-range ones, options without the mode they belong to,
// and modes that exclude each other. Any non-empty error passes, so the messages can be reworded
// freely.
TEST(CommandLine, Mistakes) {
    const std::vector<std::vector<std::string_view>> cases = {
        {"--levels"},
        {"--autoplay", "--levels", "0-3"},
        {"--autoplay", "--levels", "5-4"},
        {"--autoplay", "--levels", "1-55"},
        {"--autoplay", "--levels", "1-x"},
        {"--headless"},
        {"--fast"},
        {"--scene", "main"},
        {"--screenshot"},
        {"--screenshot", "a.png", "--scene", "nowhere"},
        {"--screenshot", "a.png", "--scene", "level:"},
        {"--screenshot", "a.png", "--size", "640"},
        {"--screenshot", "a.png", "--size", "0x100"},
        {"--screenshot", "a.png", "--autoplay"},
        {"--autoplay", "--headless", "--size", "100x100"},
        {"--play"},
        {"--level"},
        {"--play", "CCTHVNG", "--editor"},
        {"--play", "CCTHVNG", "--level", "my.level"},
        {"--level", "my.level", "--autoplay"},
        {"--editor", "--screenshot", "a.png"},
        {"--open", "nowhere"},
        {"--open", "level:3", "--autoplay"},
        {"--open", "main", "--screenshot", "a.png"},
        {"--open", "main", "--play", "CCTHVNG"},
    };
    for (const auto& args : cases) {
        std::string line;
        // The arguments are joined again so that a failure names the command line that was wrongly
        // accepted.
        for (auto a : args) line += std::string(a) + " ";
        EXPECT_NE(parseOptions(args).error, "") << line;
    }
}

TEST(CommandLine, TheHelpNamesEveryOptionAndScene) {
    const std::string help = helpText();
    // This list is kept by hand, so a new option needs an entry here to be checked. Scenes come
    // from sceneNames(), so a new one missing from the help fails without any edit to the test.
    for (const char* option :
         {"--autoplay", "--levels", "--headless", "--fast", "--screenshot", "--scene", "--size",
          "--fullscreen", "--play", "--level", "--editor", "--renderer", "--open", "--help"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
    for (std::string_view scene : sceneNames()) {
        EXPECT_NE(help.find(scene), std::string::npos) << scene;
    }
}

}  // namespace
}  // namespace gt::desktop
