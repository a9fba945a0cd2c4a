// The turn-the-phone card stands only where the stage cannot be read and pressed: a touch screen
// held sideways too low for the stage's smallest control to meet a fingertip.
#include "platform/common/legible.h"

#include <gtest/gtest.h>

namespace gt {
namespace {

struct TurnCase {
    const char* what;
    Size pixels;
    double ratio;
    bool touch;
    bool asks;
};

TEST(TurnCard, OnlyASidewaysPhoneIsAskedToTurn) {
    const TurnCase cases[] = {
        {"a phone upright", {1170, 2532}, 3, true, false},
        {"the same phone sideways", {2532, 1170}, 3, true, true},
        {"a small phone sideways", {1136, 640}, 2, true, true},
        {"a tablet sideways", {2360, 1640}, 2, true, false},
        {"a desktop window, wide and low", {1600, 500}, 1, false, false},
        {"a desktop window too small for anything", {400, 200}, 1, false, false},
        {"a touch laptop's wide screen", {1920, 1080}, 1, true, false},
        {"a square touch page", {900, 900}, 3, true, false},
    };
    for (const TurnCase& c : cases) {
        EXPECT_EQ(legible::asksToTurn(c.pixels, c.ratio, c.touch), c.asks) << c.what;
    }
}

TEST(TurnCard, ThePhoneUprightMeetsEverySizeThatSidewaysItCannot) {
    const double upright = legible::cssPerUnit({1170, 2532}, 3);
    const double sideways = legible::cssPerUnit({2532, 1170}, 3);
    EXPECT_NEAR(upright, 390.0 / 640, 1e-9);
    EXPECT_GE(legible::kSmallestControl * upright, legible::kControlCss);
    EXPECT_LT(legible::kSmallestControl * sideways, legible::kControlCss);
    EXPECT_EQ(legible::cssPerUnit({1170, 2532}, 0), 0);
}

}  // namespace
}  // namespace gt
