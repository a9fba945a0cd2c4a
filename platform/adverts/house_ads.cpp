/*
 * Runs and paints a banner and a full-stage interstitial without any network, the load being a
 * countdown. Calls from the game change the state at once but queue their events, which advance()
 * hands out after moving the clock. An interstitial goes from Idle through Loading and Loaded to
 * Showing, and close() returns it to Idle. Pointer input is claimed by remembering who took the
 * press, so that moves and the release follow it. Drawing reads this state and changes none of it.
 * The banner needs initialise() first; the interstitial does not.
 */
#include "platform/adverts/house_ads.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "art/palette.h"
#include "art/pictures.h"
#include "art/shapes.h"
#include "content/layout/board_geometry.h"

namespace gt {
namespace {

using namespace art;
using namespace art::palette;

constexpr double kStageW = geometry::kStageWidth, kStageH = geometry::kStageHeight;
// What the events report, in stage units as the game lays out in them.
constexpr int kStagePixelsW = static_cast<int>(kStageW), kStagePixelsH = static_cast<int>(kStageH);
// Whole numbers for the received event, here 640 and 100.
constexpr int kBannerPixelsW = static_cast<int>(HouseAdverts::kBannerWidth);
constexpr int kBannerPixelsH = static_cast<int>(HouseAdverts::kBannerHeight);

struct Message {
    std::string_view headline;
    std::string_view byline;
};

// Indexed by message_, which refreshBanner keeps below kBannerMessages. Raising that count without
// adding a text here would leave an empty entry.
constexpr Message kMessages[HouseAdverts::kBannerMessages] = {
    {"Enjoying Geartrain?", "Tell a friend!"},
    {"54 gear puzzles on a 3\u00d73 board", "Can you earn every heart?"},
    {"Stuck on a level?", "A hint sets the board one move from a win."},
    {"Make the output gear turn clockwise", "and mind the odd loops!"},
};

// A big brass gear at (x, y) driving a small blue one to its right, and with `third` a copper
// one beyond that: gears of the board at `scale` of their size there. The small one turns three
// times as fast the other way and the copper one as the brass one, so the teeth stay meshed.
void gearTrain(Painter& p, double x, double y, double scale, double degrees, bool third) {
    // Meshing gears stand the sum of their radii apart. The third gear is as big as the first, so
    // it sits two spacings away.
    constexpr double kSpacing = geometry::kBigRadius + geometry::kSmallRadius;
    p.save();
    p.translate(x, y);
    p.scale(scale, scale);
    // This inner save keeps the gear's rotation from the steps after it; otherwise the small gear
    // would circle the big one instead of turning in place.
    p.save();
    p.rotate(degrees);
    art::detail::drawGear(p, art::detail::kBrassFinish);
    p.restore();
    if (third) {
        p.save();
        p.translate(2 * kSpacing, 0);
        p.rotate(degrees);
        art::detail::drawGear(p, art::detail::kCopperFinish);
        p.restore();
    }
    p.translate(kSpacing, 0);
    p.rotate(-3 * degrees);
    art::detail::drawGear(p, art::detail::kBlueFinish);
    p.restore();
}

// The small mark every advert carries, so nobody takes it for part of the game.
void adMark(Painter& p, double x, double y, double size) {
    // The plate grows with the letters: size 16 gives 35.2 by 20.8.
    const double w = size * 2.2, h = size * 1.3;
    p.newPath();
    roundedRectPath(p, x, y, w, h, h * 0.25);
    p.fill(kBrassDark);
    p.stroke(kBrassLight, 1.5);
    p.fillText("AD", x + w / 2, y + h / 2, font(size, true), TextAlign::Centre, kCream);
}

// The wrap does not show: at 18500 ms the angle is 370, so 10, and the small gear's factor of 3
// turns a lost 360 into three whole turns.
double gearAngle(double clockMs) {
    return std::fmod(clockMs * 0.02, 360.0);  // 20 degrees a second
}

}  // namespace

// The unit id is not used. This only lets showSmartBanner through.
void HouseAdverts::initialise(std::string_view) {
    initialised_ = true;
}

std::string HouseAdverts::version() {
    return "Geartrain house adverts 1.0";
}

// Queued events look up their handler when delivered, so one posted before this call reaches the
// new handlers.
void HouseAdverts::setEvents(AdvertEvents events) {
    events_ = std::move(events);
}

// The horizontal alignment is ignored, as bannerArea starts at the left edge. A call before
// initialise() reports its failure through the queue, like other results.
void HouseAdverts::showSmartBanner(HAlign, VAlign v) {
    if (!initialised_) {
        post([this] {
            if (events_.failedToReceive) events_.failedToReceive("the banner is not initialised");
        });
        return;
    }
    // Stored before the test below, so a second call moves a banner that is already up, without
    // another received event.
    bannerAlign_ = v;
    if (bannerShown_) return;
    bannerShown_ = true;
    post([this] {
        if (events_.received) events_.received(false, kBannerPixelsW, kBannerPixelsH);
    });
}

// Steps to the next message, from 3 back to 0, and reports it as a newly received advert.
// destroyBanner keeps the index, so a banner shown again resumes with the same message.
void HouseAdverts::refreshBanner() {
    if (!bannerShown_) return;
    message_ = (message_ + 1) % kBannerMessages;
    post([this] {
        if (events_.received) events_.received(false, kBannerPixelsW, kBannerPixelsH);
    });
}

void HouseAdverts::destroyBanner() {
    bannerShown_ = false;
    // A press held on the banner loses its owner, so its release is no longer claimed for a strip
    // that is gone.
    if (press_ == Owner::Banner) press_ = Owner::None;
}

// True means that the request was accepted, not that an advert is up. Loaded is where a load asked
// for with showWhenLoaded false comes to rest; a later call with true presents it at once.
bool HouseAdverts::loadInterstitial(std::string_view, bool showWhenLoaded) {
    switch (interstitial_) {
        case Interstitial::Loading:
        case Interstitial::Showing:
            return false;
        case Interstitial::Loaded:
            if (showWhenLoaded) present();
            return true;
        case Interstitial::Idle:
            interstitial_ = Interstitial::Loading;
            showWhenLoaded_ = showWhenLoaded;
            loadLeftMs_ = kLoadMs;
            return true;
    }
    return false;
}

// Counts a load down and then delivers the queue. With 16 ms frames, the 500 ms load ends on the
// 32nd call, at 512 ms.
void HouseAdverts::advance(double ms) {
    if (ms > 0) clockMs_ += ms;
    if (interstitial_ == Interstitial::Loading) {
        loadLeftMs_ -= ms;
        if (loadLeftMs_ <= 0) {
            interstitial_ = Interstitial::Loaded;
            // Posted before present() posts its own event, so the game hears of the advert first
            // and of its screen second, both in this same call.
            post([this] {
                if (events_.received) events_.received(true, kStagePixelsW, kStagePixelsH);
            });
            if (showWhenLoaded_) present();
        }
    }
    // An event may make the game call us again; what that posts waits for the next frame.
    std::vector<std::function<void()>> due;
    // Swapping also keeps the loop valid: a handler that posts appends to pending_, not to the
    // vector being walked.
    due.swap(pending_);
    for (const auto& event : due) event();
}

// Tells how long the picture and the queue can stay as they are: 0 asks for the next frame, and
// infinity means that nothing is timed. A Loaded advert gives infinity when no banner or event is
// waiting, since only a call can move it on.
double HouseAdverts::nextChangeMs() const {
    if (shows() || !pending_.empty()) return 0;
    if (interstitial_ == Interstitial::Loading) return std::max(0.0, loadLeftMs_);
    return std::numeric_limits<double>::infinity();
}

void HouseAdverts::post(std::function<void()> event) {
    pending_.push_back(std::move(event));
}

// The advert covers the stage and takes input from this moment, while the game learns of it at the
// next delivery.
void HouseAdverts::present() {
    interstitial_ = Interstitial::Showing;
    pressOnClose_ = false;
    post([this] {
        if (events_.screenPresented) events_.screenPresented();
    });
}

bool HouseAdverts::close() {
    if (interstitial_ != Interstitial::Showing) return false;
    // Idle is set before the handler runs, so a game that asks for the next interstitial from
    // screenDismissed is accepted, not refused as still Showing.
    interstitial_ = Interstitial::Idle;
    pressOnClose_ = false;
    if (events_.screenDismissed) events_.screenDismissed();
    return true;
}

// The interstitial is tested first because it covers the banner as well. Every press sets an
// owner, which pointerMove and pointerUp go by.
bool HouseAdverts::pointerDown(double x, double y) {
    if (interstitial_ == Interstitial::Showing) {
        press_ = Owner::Interstitial;
        pressOnClose_ = closeButton().contains({x, y});
        return true;
    }
    if (bannerShown_ && bannerArea().contains({x, y})) {
        // A house banner has nowhere to send the player: the tap ends here.
        press_ = Owner::Banner;
        return true;
    }
    press_ = Owner::Stage;
    return false;
}

bool HouseAdverts::pointerMove(double, double) {
    // A gesture begun on the stage stays there even if an interstitial has since appeared. With no
    // press at all, the move is taken only while one shows.
    if (press_ == Owner::Stage) return false;
    return press_ != Owner::None || capturesInput();
}

bool HouseAdverts::pointerUp(double x, double y) {
    // Ownership is given up before close() calls into the game, so the handler does not find a
    // finished press.
    const Owner owner = std::exchange(press_, Owner::None);
    if (owner == Owner::Stage) return false;
    // Both press and release must be on the cross: sliding off it cancels, and a press begun on
    // the banner cannot close an interstitial that came up meanwhile.
    if (owner == Owner::Interstitial && pressOnClose_ && closeButton().contains({x, y})) {
        close();
        return true;
    }
    return owner != Owner::None || capturesInput();
}

Rect HouseAdverts::bannerArea() const {
    // Bottom is the default; the other two alignments replace it.
    double top = kStageH - kBannerHeight;
    if (bannerAlign_ == VAlign::Top) top = 0;
    if (bannerAlign_ == VAlign::Centre) top = (kStageH - kBannerHeight) / 2;
    return {0, top, kBannerWidth, kBannerHeight};
}

// A 112 square, 8 units from the top and right edges. The hit test and the drawing both use it, so
// they stay together. The ring reaches 48 from the centre with its stroke, which leaves 8 units of
// touch area around it.
Rect HouseAdverts::closeButton() {
    return {kStageW - 120, 8, 112, 112};
}

// The interstitial comes second, to lie over the banner.
void HouseAdverts::draw(Painter& p) const {
    if (bannerShown_) drawBanner(p);
    if (interstitial_ == Interstitial::Showing) drawInterstitial(p);
}

void HouseAdverts::drawBanner(Painter& p) const {
    const Rect b = bannerArea();
    const double cy = b.top + b.height / 2;
    p.save();
    p.newPath();
    roundedRectPath(p, b.left, b.top, b.width, b.height, 0);
    // Cuts the artwork at the strip's edges; the restore at the end lifts the clip.
    p.clip();

    p.newPath();
    roundedRectPath(p, b.left, b.top, b.width, b.height, 0);
    p.fill(Paint::linear(0, b.top, 0, b.bottom(),
                         {{0, kFrameLight}, {0.35, kFrame}, {1, kFrameDark}}));
    // Brass trim along both long edges.
    for (double y : {b.top + 2, b.bottom() - 2}) {
        p.newPath();
        p.moveTo(b.left, y);
        p.lineTo(b.right(), y);
        p.stroke(Paint::linear(b.left, 0, b.right(), 0,
                               {{0, kBrassDark}, {0.5, kBrassLight}, {1, kBrassDark}}),
                 4, LineCap::Butt);
    }

    // The gear pair in a dark recess on the left.
    p.newPath();
    roundedRectPath(p, b.left + 10, b.top + 12, 132, b.height - 24, 16);
    p.fill(mix(kFrameDark, kBlack, 0.4));
    p.stroke(kBrassDark, 1.5);
    p.save();
    p.newPath();
    roundedRectPath(p, b.left + 10, b.top + 12, 132, b.height - 24, 16);
    p.clip();
    gearTrain(p, b.left + 64, cy, 0.36, gearAngle(clockMs_), false);
    p.restore();

    const Message& m = kMessages[message_];
    // The text begins to the right of the recess, which ends at 142, and leaves 70 at the far end
    // for the mark. On a width of 640 that gives 410.
    const double textX = b.left + 160, textW = b.width - 160 - 70;
    const double head = fittedSize(p, m.headline, 28, textW, true);
    label(p, m.headline, textX, cy - 14, head, kCream, true, TextAlign::Left);
    const double by = fittedSize(p, m.byline, 20, textW, false);
    p.fillText(m.byline, textX, cy + 22, font(by), TextAlign::Left, kBrassLight);

    adMark(p, b.right() - 54, b.top + 12, 16);
    p.restore();
}

void HouseAdverts::drawInterstitial(Painter& p) const {
    art::detail::drawWall(p, 0);
    p.newPath();
    roundedRectPath(p, 0, 0, kStageW, kStageH, 0);
    p.fill(kScrim.withAlpha(0.35));

    // The card.
    const double cx = 48, cy = 160, cw = kStageW - 96, ch = 820;
    softShadow(p, cx + 4, cy + 10, cw - 8, ch, 34, 20, 0.5);
    bevelPlate(p, cx, cy, cw, ch, 34, kPanel, kCream, kPanelEdge);
    p.newPath();
    roundedRectPath(p, cx + 14, cy + 14, cw - 28, ch - 28, 24);
    p.stroke(kPanelEdge.withAlpha(0.7), 2);

    const double mid = kStageW / 2;
    label(p, "Geartrain", mid, cy + 96, 68, kBrassDark, true);

    // The pair of gears in a walnut well.
    const double wellY = cy + 180, wellH = 250;
    bevelPlate(p, cx + 40, wellY, cw - 80, wellH, 26, kFrame, kFrameLight, kFrameDark);
    p.save();
    p.newPath();
    roundedRectPath(p, cx + 52, wellY + 12, cw - 104, wellH - 24, 18);
    p.clip();
    p.newPath();
    roundedRectPath(p, cx + 52, wellY + 12, cw - 104, wellH - 24, 18);
    p.fill(Paint::linear(0, wellY, 0, wellY + wellH,
                         {{0, mix(kFrameDark, kBlack, 0.35)}, {1, kFrameDark}}));
    const double scale = 0.92;
    // The offset is multiplied by the scale because gearTrain moves to the point before it scales.
    gearTrain(p, mid - 120 * scale, wellY + wellH / 2, scale, gearAngle(clockMs_), true);
    p.restore();

    // The hearts stand 74 apart, with the middle one on the centre line.
    for (int k = -1; k <= 1; ++k) heart(p, mid + k * 74, wellY + wellH + 80, 56, true);

    label(p, "Enjoying Geartrain?", mid, cy + 620,
          fittedSize(p, "Enjoying Geartrain?", 46, cw - 80, true), kInk, true);
    label(p, "Tell a friend!", mid, cy + 684, 46, kHeart, true);
    p.fillText("54 gear puzzles on a 3\u00d73 board", mid, cy + 756, font(26), TextAlign::Centre,
               kInkSoft);

    adMark(p, 24, 28, 22);

    // The way out: a clear cross in a ring, top right, a finger wide.
    const Rect c = closeButton();
    // The ring and cross are placed from the touch area's centre, so moving closeButton moves
    // both.
    const Point o = c.centre();
    discShadow(p, o.x + 2, o.y + 4, 46, 6, 0.5);
    p.newPath();
    circlePath(p, o.x, o.y, 46);
    p.fill(kDarkIron.withAlpha(0.92));
    p.stroke(kCream, 4);
    p.newPath();
    p.moveTo(o.x - 18, o.y - 18);
    p.lineTo(o.x + 18, o.y + 18);
    p.moveTo(o.x + 18, o.y - 18);
    p.lineTo(o.x - 18, o.y + 18);
    p.stroke(kCream, 8, LineCap::Round);
}

}  // namespace gt
