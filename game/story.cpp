// The story clip: three segments of pages; each page waits for a press on its button.
#include "game/game_root.h"

namespace gt {

void GameRoot::bindStoryFrames() {
    const ClipId story = clips.story_mc;
    for (int frame : {1, 104, 209, 242}) {
        stage.setFrameAction(story, frame, [this, story] { stage.stop(story); });
    }
    struct Page {
        int frame, button;
        std::string_view handler;
        void (GameRoot::*onPress)();
    };
    static constexpr Page pages[] = {
        {73, 3, "page03Clicked", &GameRoot::page03Clicked},
        {74, 4, "page04Clicked", &GameRoot::page04Clicked},
        {178, 1, "page01Clicked", &GameRoot::page01Clicked},
        {179, 2, "page02Clicked", &GameRoot::page02Clicked},
        {210, 5, "page05Clicked", &GameRoot::page05Clicked},
        {211, 6, "page06Clicked", &GameRoot::page06Clicked},
    };
    for (const Page& page : pages) {
        stage.setFrameAction(story, page.frame, [this, story, &page] {
            stage.stop(story);
            stage.listen(Event::Press, clips.storyPage[page.button], page.handler,
                         [this, &page](const InputEvent&) { (this->*page.onPress)(); });
        });
    }
}

void GameRoot::page03Clicked() {
    stage.gotoAndStop(clips.story_mc, 74);
}
void GameRoot::page04Clicked() {
    stage.gotoAndPlay(clips.story_mc, 75);
    stage.gotoAndPlay(clips.hint01_mc, 2);
}
void GameRoot::page01Clicked() {
    stage.gotoAndStop(clips.story_mc, 179);
}
void GameRoot::page02Clicked() {
    stage.gotoAndPlay(clips.story_mc, 180);
}
void GameRoot::page05Clicked() {
    stage.gotoAndStop(clips.story_mc, 211);
}
void GameRoot::page06Clicked() {
    stage.gotoAndPlay(clips.story_mc, 212);
}

}  // namespace gt
