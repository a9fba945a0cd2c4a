// The byte budget of the pictures a lister keeps: the budget alone, then the lister held to one
// through levels and screens, with a source that keeps count of what it holds.
#include "platform/common/picture_budget.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "game/game_root.h"
#include "platform/common/frame_lister.h"

namespace gt {
namespace {

TEST(PictureBudget, LetsGoTheLeastRecentlyUsedUntilTheRestFitAndNeverWhatTheFrameUses) {
    // Each case: pictures added frame by frame (id and bytes), some used again later, and what
    // the budget lets go at the end of the last frame.
    struct Step {
        std::vector<std::pair<PictureId, std::size_t>> added;
        std::vector<PictureId> used;
    };
    struct Case {
        std::string name;
        std::size_t limit;
        std::vector<Step> frames;
        std::vector<PictureId> letGo;
        std::size_t bytesAfter;
    };
    const std::vector<Case> cases = {
        {"under the budget, all stay", 100, {{{{1, 40}, {2, 40}}, {}}, {{}, {1}}}, {}, 80},
        {"the oldest goes first, and only as many as need to",
         100,
         {{{{1, 30}}, {}}, {{{2, 30}}, {}}, {{{3, 30}}, {}}, {{{4, 30}}, {}}},
         {1},
         90},
        {"a use makes a picture new again",
         100,
         {{{{1, 30}}, {}}, {{{2, 30}}, {}}, {{{3, 30}}, {1}}, {{{4, 30}}, {}}},
         {2},
         90},
        {"what the frame uses stays however far over the budget",
         50,
         {{{{1, 40}}, {}}, {{{2, 40}, {3, 40}}, {}}},
         {1},
         80},
        {"one large picture can send several small ones",
         100,
         {{{{1, 20}, {2, 20}, {3, 20}}, {}}, {{{4, 90}}, {}}},
         {1, 2, 3},
         90},
    };
    for (const Case& c : cases) {
        PictureBudget b;
        b.setLimit(c.limit);
        std::vector<PictureId> letGo;
        for (const Step& f : c.frames) {
            b.nextFrame();
            for (const auto& [id, bytes] : f.added) b.add(id, bytes);
            for (const PictureId id : f.used) b.use(id);
            letGo = b.overflow();
        }
        EXPECT_EQ(letGo, c.letGo) << c.name;
        EXPECT_EQ(b.bytes(), c.bytesAfter) << c.name;
        for (const PictureId id : letGo) EXPECT_FALSE(b.usedNow(id)) << c.name;
    }
}

TEST(PictureBudget, APictureLetGoOrReplacedIsCountedNoMore) {
    PictureBudget b;
    b.add(1, 10);
    b.add(2, 20);
    b.add(1, 15);  // drawn again under the same id
    EXPECT_EQ(b.bytes(), 35u);
    b.remove(2);
    b.remove(2);
    EXPECT_EQ(b.bytes(), 15u);
    EXPECT_EQ(b.count(), 1u);
}

// Pictures as the page's offscreen canvases would be, with their bytes.
class SizedSource final : public PictureSource {
  public:
    Drawn draw(const art::Layer&, const art::ClipView&, double, const PixelBox& area) override {
        held[next] = static_cast<std::size_t>(area.width) * area.height * 4;
        ++drawn;
        return {next++, {}};
    }
    void drop(PictureId id) override { EXPECT_EQ(held.erase(id), 1u) << "picture " << id; }
    std::size_t bytes() const {
        return std::accumulate(held.begin(), held.end(), std::size_t{0},
                               [](std::size_t n, const auto& e) { return n + e.second; });
    }

    std::map<PictureId, std::size_t> held;
    PictureId next = 1;
    int drawn = 0;
};

// A frame listed after `frames` of the game, at a phone's size; every picture it names is held,
// and the lister counts the bytes the source holds.
const FrameList& listed(GameRoot& g, FrameLister& lister, const SizedSource& source,
                        int frames = 1) {
    g.stage.advanceFrames(frames);
    const FrameList& f =
        lister.list(g.stage, {1.2, 0, 0, 1.2, 0, 0}, {0, 0, 768, 1363}, true, false);
    for (const FramePaint& p : f.paints) {
        if (p.picture != 0) {
            EXPECT_TRUE(source.held.count(p.picture)) << p.picture;
        }
    }
    EXPECT_EQ(lister.pictureBytes(), source.bytes());
    return f;
}

std::set<PictureId> named(const FrameList& f) {
    std::set<PictureId> out;
    for (const FramePaint& p : f.paints) {
        if (p.picture != 0) out.insert(p.picture);
    }
    return out;
}

struct Tour {
    std::size_t most = 0;       // the most bytes held at once
    std::size_t overShown = 0;  // the most held past the budget beyond what one frame shows
    int drawn = 0;              // pictures drawn
};

// Through the main menu, the level select, three levels and back, as a player goes.
Tour tour(std::size_t budget) {
    GameRoot g;
    SizedSource source;
    FrameLister lister{source};
    lister.setPictureBudget(budget);
    g.startUp();
    Tour t;
    const auto look = [&] {
        for (int k = 0; k < 40; ++k) {
            const FrameList& f = listed(g, lister, source);
            std::size_t shown = 0;
            for (const PictureId id : named(f)) shown += source.held.at(id);
            const std::size_t held = source.bytes();
            t.most = std::max(t.most, held);
            if (held > budget + shown) t.overShown = std::max(t.overShown, held - budget - shown);
        }
    };
    look();
    g.playClicked();
    look();
    for (const int level : {1, 3, 7}) {
        g.callLevel(level);
        look();
        g.menuClicked();
        look();
    }
    g.mainMenuClicked();
    look();
    t.drawn = source.drawn;
    return t;
}

TEST(ListerBudget, HeldToABudgetTheListerKeepsLessAndDrawsAgainWhatItLetGo) {
    const Tour unbounded = tour(PictureBudget::kUnbounded);
    ASSERT_GT(unbounded.most, std::size_t{8} << 20) << "the tour should outgrow the budget below";
    const std::size_t budget = unbounded.most / 3;
    const Tour bounded = tour(budget);
    EXPECT_LT(bounded.most, unbounded.most);
    EXPECT_EQ(bounded.overShown, 0u) << "only what a frame shows may go past the budget";
    EXPECT_GT(bounded.drawn, unbounded.drawn) << "pictures let go are drawn again when needed";
}

TEST(ListerBudget, ALevelsPicturesGoWhenAskedOnceTheNextScreenShows) {
    GameRoot g;
    SizedSource source;
    FrameLister lister{source};
    g.startUp();
    g.playClicked();
    g.callLevel(3);
    const std::set<PictureId> levelThree = named(listed(g, lister, source, 30));
    g.menuClicked();
    g.mainMenuClicked();
    listed(g, lister, source, 60);
    const std::size_t before = source.held.size();
    lister.dropUnseen(1000);
    EXPECT_EQ(source.held.size(), before) << "every picture showed in the last 1000 lists";
    lister.dropUnseen();
    EXPECT_LT(source.held.size(), before);
    const std::set<PictureId> menu = named(listed(g, lister, source));
    for (const PictureId id : levelThree) {
        EXPECT_TRUE(!source.held.count(id) || menu.count(id)) << "picture " << id << " of level 3";
    }
}

}  // namespace
}  // namespace gt
