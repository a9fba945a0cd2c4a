#include "content/layout/screen_layout.h"

#include <string>
#include <utility>

#include "content/layout/board_geometry.h"
#include "content/timeline.h"

namespace gt {
namespace {

using namespace geometry;
using enum LookFamily;

constexpr Rect kWholeStage{0, 0, kStageWidth, kStageHeight};
// A full screen is shown at y = kAlignY; its box still covers the whole stage then.
constexpr Rect kScreenBox{0, -timeline::kAlignY, kStageWidth, kStageHeight};

Rect button(double w, double h) {
    return centred(w, h);
}

}  // namespace

void addHud(LayoutBuilder& b) {
    b.add("level_txt", "", Plaque, 110, 150, button(170, 80));
    b.add("moves_txt", "", Plaque, 320, 150, button(170, 80));
    b.add("thermo_mc", "", Thermo, 390, 1050, button(150, 70), 3);
    b.add("menu_btn", "", MenuButton, 90, 1050, button(120, 120));
    b.add("restart_btn", "", RestartButton, 230, 1050, button(120, 120));
    b.add("hints_btn", "", HintButton, 550, 1050, button(120, 120));
    b.add("hints_txt", "", Badge, 610, 1000, button(60, 50));
    b.add("muteAll_mc", "", MuteButton, 590, 50, button(80, 80), 2);
}

void addOverlays(LayoutBuilder& b) {
    // Tutorial overlays show a hand over the board; presses go through to the pieces.
    for (std::string_view name : {"hint01_mc", "hint02_mc", "hint18_mc"}) {
        b.decoration(name, "", Tutorial, 0, 0, kWholeStage, kTutorialFrames).blank = {{1, 1}};
    }
}

void addScreens(LayoutBuilder& b) {
    // The moves-out, min-hearts and out-of-hints panels cover the stage while shown.
    b.add("movesOut_mc", "", Panel, timeline::kPanelParkedX, 0, kWholeStage);
    b.add("restartLevel_btn", "movesOut_mc", LabelButton, 320, 720, button(300, 110));

    b.add("purchase_mc", "", Panel, timeline::kPanelParkedX, 0, kWholeStage);
    b.add("hints_txt", "purchase_mc", Text, 320, 520, button(200, 100));

    b.add("subMenu_mc", "", Screen, timeline::kParkedX, timeline::kAlignY, kScreenBox);
    b.add("continue_btn", "subMenu_mc", LabelButton, 320, 330, button(320, 110));
    b.add("restartLevel_btn", "subMenu_mc", LabelButton, 320, 470, button(320, 110));
    // Frame 2: back to the level editor, while its board is tried.
    b.add("levelSelect_btn", "subMenu_mc", LabelButton, 320, 610, button(320, 110), 2);
    b.add("mainMenu_btn", "subMenu_mc", LabelButton, 320, 750, button(320, 110));

    b.add("score_mc", "", Screen, timeline::kParkedX, timeline::kAlignY, kScreenBox);
    b.add("level_txt", "score_mc", Text, 320, 140, button(300, 90));
    b.add("rate_mc", "score_mc", Hearts, 320, 320, button(380, 130), 3);
    b.add("thermo_mc", "score_mc", Thermo, 320, 470, button(220, 90), 3);
    b.add("moves_txt", "score_mc", Text, 320, 570, button(260, 80));
    b.decoration("par_txt", "score_mc", ScoreNote, 320, 628, button(480, 40));
    b.add("congrats_mc", "score_mc", Banner, 320, 700, button(520, 110), 2);
    b.add("restartLevel_btn", "score_mc", RestartButton, 228, 870, button(150, 150));
    b.add("nextLevel_btn", "score_mc", NextLevelButton, 412, 870, button(150, 150));
    b.add("menu_btn", "score_mc", LabelButton, 320, 1010, button(220, 90), 2);
    // A daily puzzle's result to pass on, where the next level's button stands for the 54;
    // parked for every other level. Frame 2 once the text is copied.
    b.add("share_btn", "score_mc", LabelButton, timeline::kParkedX, 870, button(220, 90), 2);

    b.add("go_mc", "", Screen, timeline::kParkedX, timeline::kAlignY, kScreenBox);
    b.add("levels_mc", "go_mc", Nothing, 0, 0, Rect{});
    for (int level = 1; level <= kLevels; ++level) {
        const int page = (level - 1) / 9, slot = (level - 1) % 9;
        b.add("level" + std::to_string(level) + "_mc", "go_mc/levels_mc", LevelButton,
              page * kPageWidth + 140 + (slot % 3) * 180, 260 + (slot / 3) * 200, button(150, 150),
              kLevelButtonFrames);
    }
    b.add("hearts_txt", "go_mc", Text, 320, 110, button(300, 80));
    b.add("levelPage_mc", "go_mc", PageDots, 320, 900, button(240, 40), kPages);
    b.add("back_btn", "go_mc", PageBackButton, 90, 900, button(120, 120));
    b.add("next_btn", "go_mc", PageNextButton, 550, 900, button(120, 120));
    b.add("mainMenu_btn", "go_mc", LabelButton, 320, 1010, button(220, 90));

    b.add("minHearts_mc", "", Panel, timeline::kPanelParkedX, 0, kWholeStage);
    b.add("min_mc", "minHearts_mc", Banner, 320, 480, button(460, 260), 5);
    b.add("levelSelect_btn", "minHearts_mc", LabelButton, 320, 760, button(300, 110));

    b.add("mainMenu_mc", "", Screen, timeline::kParkedX, timeline::kAlignY, kScreenBox);
    b.add("play_btn", "mainMenu_mc", PlayButton, 320, 560, button(260, 260));
    b.add("options_btn", "mainMenu_mc", OptionsButton, 150, 820, button(170, 170));
    b.add("twitter_btn", "mainMenu_mc", TwitterButton, 450, 830, button(120, 120));
    b.add("facebook_btn", "mainMenu_mc", FacebookButton, 560, 930, button(100, 100));
    // Below the four spinning buttons, clear of them: the day's puzzle, its date and streak.
    b.add("daily_btn", "mainMenu_mc", DailyButton, 290, 990, button(360, 106));

    b.add("options_mc", "", Screen, timeline::kParkedX, timeline::kAlignY, kScreenBox);
    b.add("music_mc", "options_mc", Toggle, 320, 330, button(320, 110), 2);
    b.add("sound_mc", "options_mc", Toggle, 320, 470, button(320, 110), 2);
    b.add("resetGame_btn", "options_mc", LabelButton, 320, 640, button(320, 110));
    b.add("back_btn", "options_mc", LabelButton, 320, 800, button(220, 90));
    // The way to the level editor, small, in the card's corner across from the title.
    b.add("editor_btn", "options_mc", EditorEntry, 520, 228, button(76, 76));
    // The confirmation is shown at (-27, -61) inside the options: its box covers the stage there.
    b.add("sure_mc", "options_mc", Panel, timeline::kParkedX, 0,
          Rect{27, 61 - timeline::kAlignY, kStageWidth, kStageHeight});
    b.add("yes_btn", "options_mc/sure_mc", LabelButton, 27 + 200, 640, button(180, 110));
    b.add("no_btn", "options_mc/sure_mc", LabelButton, 27 + 440, 640, button(180, 110));

    auto& story = b.add("story_mc", "", Story, 0, 0, kWholeStage, timeline::kStoryFrames);
    for (int rest : timeline::kStoryRests) story.blank.push_back({rest, rest});
    // page01_btn ... page06_btn, each shown on its page's frame only.
    for (int n = 1; n <= static_cast<int>(timeline::kStoryPages.size()); ++n) {
        for (const timeline::StoryPage& page : timeline::kStoryPages) {
            if (page.button != n) continue;
            b.add("page0" + std::to_string(n) + "_btn", "story_mc", LabelButton, 520, 1030,
                  button(170, 110))
                .shownOn = {{page.frame, page.frame}};
        }
    }

    b.add("noInternetConnection_mc", "", Panel, timeline::kOverlayParkedX, 0, kWholeStage,
          timeline::kOverlayChecking);
    b.add("retryConnection_btn", "noInternetConnection_mc", LabelButton, 320, 700,
          button(320, 110));
    b.add("getGame_btn", "noInternetConnection_mc", LabelButton, 320, 840, button(320, 110));

    b.add("splash_mc", "", Screen, 0, 0, kWholeStage);

    // A fade takes presses while it runs, so nothing is pressed mid-change of screen.
    for (auto [name, fade] : {std::pair{"black_mc", BlackFade}, {"white_mc", WhiteFade}}) {
        b.add(name, "", fade, timeline::kParkedX, 0, kWholeStage, timeline::kFadeFrames).blank = {
            {1, 1}};
    }
}

}  // namespace gt
