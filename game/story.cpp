// The story clip: three segments of pages; each page waits for a press on its button.
#include <stdexcept>
#include <string>

#include "content/timeline.h"
#include "game/game_root.h"

namespace gt {
namespace {

// Looks the page up by its button number and throws for a number the table lacks.
// bindStoryFrames() asks for all six, so a gap shows when the frames are bound, not at a press.
const timeline::StoryPage& pageOf(int button) {
    for (const timeline::StoryPage& page : timeline::kStoryPages) {
        if (page.button == button) return page;
    }
    throw std::logic_error("no story page has button " + std::to_string(button));
}

}  // namespace

void GameRoot::bindStoryFrames() {
    const ClipId story = clips.story_mc;
    for (int frame : timeline::kStoryRests) {
        stage.setFrameAction(story, frame, [this, story] { stage.stop(story); });
    }
    struct Page {
        int button;
        std::string_view handler;
        void (GameRoot::*onPress)();
    };
    // Static because the frame actions and press listeners keep a reference to their entry after
    // this function has returned; a local array would leave them dangling. The order carries no
    // meaning, as each entry is bound by its button.
    static constexpr Page pages[] = {
        {3, "page03Clicked", &GameRoot::page03Clicked},
        {4, "page04Clicked", &GameRoot::page04Clicked},
        {1, "page01Clicked", &GameRoot::page01Clicked},
        {2, "page02Clicked", &GameRoot::page02Clicked},
        {5, "page05Clicked", &GameRoot::page05Clicked},
        {6, "page06Clicked", &GameRoot::page06Clicked},
    };
    for (const Page& page : pages) {
        // Each arrival at the page's frame stops the story and listens for the press again under
        // the same handler name.
        stage.setFrameAction(story, pageOf(page.button).frame, [this, story, &page] {
            stage.stop(story);
            stage.listen(Event::Press, clips.storyPage[page.button], page.handler,
                         [this, &page](const InputEvent&) { (this->*page.onPress)(); });
        });
    }
}

// A press on a page's button turns to the next page, or runs the story on from the last one.
void GameRoot::turnPage(int button) {
    const timeline::StoryPage& page = pageOf(button);
    if (page.plays) {
        stage.gotoAndPlay(clips.story_mc, page.next);
    } else {
        stage.gotoAndStop(clips.story_mc, page.next);
    }
}

void GameRoot::page03Clicked() {
    turnPage(3);
}

void GameRoot::page04Clicked() {
    turnPage(4);
    // Besides turning the page, this press sets hint01_mc running from frame 2.
    stage.gotoAndPlay(clips.hint01_mc, 2);
}

void GameRoot::page01Clicked() {
    turnPage(1);
}

void GameRoot::page02Clicked() {
    turnPage(2);
}

void GameRoot::page05Clicked() {
    turnPage(5);
}

void GameRoot::page06Clicked() {
    turnPage(6);
}

}  // namespace gt
