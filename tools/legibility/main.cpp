// geartrain-legibility: every text and control of every gallery scene, measured as a phone shows
// it, and each one under its size named.
//
//   geartrain-legibility [--all]
//
// Each scene is played to as the gallery plays it and listed as the browser lists its frames,
// on a page of 390 x 844 CSS pixels at three device pixels each (an iPhone upright), sideways
// (844 x 390) and a tablet sideways (1180 x 820 at 2). A text's size is the one its picture is
// drawn with, a control's size its box; both come out in CSS pixels through the one placement
// of the stage every platform uses. Text with small letters is running text (its em counts),
// text without them a label (its capitals count). Where the page asks to turn the phone, the
// stage stands behind that card and is not measured. Exits 1 when anything is under its size;
// --all lists every item, not only those.
#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <exception>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "art/art.h"
#include "game/drive/gestures.h"
#include "game/drive/scenes.h"
#include "game/game_root.h"
#include "platform/cairo/cairo_painter.h"
#include "platform/cairo/surface.h"
#include "platform/common/frame_lister.h"
#include "platform/common/legible.h"
#include "platform/common/session.h"

namespace gt {
namespace {

// Measures with cairo (fitted text shrinks by the real font's widths) and notes every text
// drawn, with its em in stage units.
class TextNotes final : public art::Painter {
  public:
    explicit TextNotes(cairo_t* cr) : cairo_(cr) {}

    struct Note {
        std::string text;
        double em = 0;
    };
    std::vector<Note> notes;

    void save() override { cairo_.save(), scales_.push_back(scales_.back()); }
    void restore() override {
        cairo_.restore();
        if (scales_.size() > 1) scales_.pop_back();
    }
    void translate(double dx, double dy) override { cairo_.translate(dx, dy); }
    void rotate(double degrees) override { cairo_.rotate(degrees); }
    void scale(double sx, double sy) override {
        cairo_.scale(sx, sy);
        scales_.back() *= std::sqrt(std::abs(sx * sy));
    }
    void setOpacity(double alpha) override { cairo_.setOpacity(alpha); }
    void newPath() override { cairo_.newPath(); }
    void moveTo(double x, double y) override { cairo_.moveTo(x, y); }
    void lineTo(double x, double y) override { cairo_.lineTo(x, y); }
    void curveTo(double x1, double y1, double x2, double y2, double x3, double y3) override {
        cairo_.curveTo(x1, y1, x2, y2, x3, y3);
    }
    void arc(double cx, double cy, double r, double a0, double a1) override {
        cairo_.arc(cx, cy, r, a0, a1);
    }
    void closePath() override { cairo_.closePath(); }
    void fill(const art::Paint& paint, art::FillRule rule) override { cairo_.fill(paint, rule); }
    void stroke(const art::Paint& paint, double width, art::LineCap cap,
                art::LineJoin join) override {
        cairo_.stroke(paint, width, cap, join);
    }
    void clip(art::FillRule rule) override { cairo_.clip(rule); }
    void fillText(std::string_view text, double x, double y, const art::Font& font,
                  art::TextAlign align, const art::Paint& paint) override {
        note(text, font);
        cairo_.fillText(text, x, y, font, align, paint);
    }
    void strokeText(std::string_view text, double x, double y, const art::Font& font,
                    art::TextAlign align, const art::Paint& paint, double width) override {
        note(text, font);
        cairo_.strokeText(text, x, y, font, align, paint, width);
    }
    double textWidth(std::string_view text, const art::Font& font) override {
        return cairo_.textWidth(text, font);
    }

  private:
    void note(std::string_view text, const art::Font& font) {
        if (text.empty()) return;
        // A text drawn twice (its outline, its shadow) is one text, at its largest.
        for (Note& n : notes) {
            if (n.text == text) {
                n.em = std::max(n.em, font.size * scales_.back());
                return;
            }
        }
        notes.push_back({std::string(text), font.size * scales_.back()});
    }

    CairoPainter cairo_;
    std::vector<double> scales_{1.0};
};

// Pictures nobody looks at: the list only needs an id for each.
class NoPictures final : public PictureSource {
  public:
    Drawn draw(const art::Layer&, const art::ClipView&, double, const PixelBox&) override {
        return {++last_, {}};
    }
    void drop(PictureId) override {}

  private:
    PictureId last_ = 0;
};

struct Page {
    const char* name;
    Size css;
    double ratio;
    bool touch;
};

const Page kPages[] = {
    {"phone 390x844", {390, 844}, 3, true},
    {"phone 844x390", {844, 390}, 3, true},
    {"tablet 1180x820", {1180, 820}, 2, true},
};

bool running(std::string_view text) {
    for (unsigned char ch : text) {
        if (std::islower(ch)) return true;
    }
    return false;
}

struct Item {
    std::string what;  // "text" or "control"
    std::string clip;
    std::string detail;
    double css = 0, least = 0;
};

// Every text and control the scene shows on the page.
bool measure(const std::string& name, const Page& page, std::vector<Item>& items,
             std::string& error) {
    Scene scene;
    if (!scene.choose(name, error)) return false;
    Session session(scene.services());
    if (!scene.playTo(session.game(), session.keys(), error)) return false;
    const Stage& stage = session.stage();
    const Size pixels{static_cast<int>(page.css.width * page.ratio),
                      static_cast<int>(page.css.height * page.ratio)};
    const StagePlace place = placeStage(pixels);
    const double k = legible::cssPerUnit(pixels, page.ratio);

    NoPictures pictures;
    FrameLister lister(pictures);
    const Affine m{place.scale, 0, 0, place.scale, place.x, place.y};
    const FrameList& frame = lister.list(stage, m, place.covered, false, true);
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
    cairo_t* cr = cairo_create(surface.get());
    for (const FramePaint& p : frame.paints) {
        TextNotes notes(cr);
        cairo_save(cr);
        art::drawLayer(notes, p.layer, p.view);
        cairo_restore(cr);
        for (const TextNotes::Note& n : notes.notes) {
            const bool words = running(n.text);
            Item item{"text", std::string(p.view.name), "\"" + n.text + "\"", 0, 0};
            if (words) {
                item.css = n.em * k, item.least = legible::kRunningTextCss;
                item.detail += " em";
            } else {
                item.css = n.em * legible::kCapHeight * k, item.least = legible::kCapsCss;
                item.detail += " caps";
            }
            items.push_back(item);
        }
    }
    cairo_destroy(cr);

    GameRoot& g = session.game();
    const Gestures finger(g);
    for (ClipId id = 0; id < stage.clipCount(); ++id) {
        const bool takes = stage.listened(Event::Press, id) || stage.listened(Event::Click, id);
        if (!takes || !finger.clickable(id)) continue;
        const Rect b = stage.bounds(id);
        const double least = std::min(b.width, b.height);
        items.push_back({"control", stage.path(id),
                         std::to_string(static_cast<int>(b.width)) + "x" +
                             std::to_string(static_cast<int>(b.height)) + " units",
                         least * k, legible::kControlCss});
    }
    return true;
}

}  // namespace
}  // namespace gt

int main(int argc, char** argv) {
    using namespace gt;
    const bool all = argc > 1 && std::string_view(argv[1]) == "--all";
    int under = 0, measured = 0;
    try {
        requireGameFont();
        for (const Page& page : kPages) {
            const Size pixels{static_cast<int>(page.css.width * page.ratio),
                              static_cast<int>(page.css.height * page.ratio)};
            std::printf("== %s at %.0fx, %.3f CSS px a stage unit\n", page.name, page.ratio,
                        legible::cssPerUnit(pixels, page.ratio));
            if (legible::asksToTurn(pixels, page.ratio, page.touch)) {
                std::printf("   the page asks to turn the phone upright; the stage is not shown\n");
                continue;
            }
            for (const std::string& name : galleryScenes()) {
                std::vector<Item> items;
                std::string error;
                if (!measure(name, page, items, error)) {
                    std::fprintf(stderr, "geartrain-legibility: %s: %s\n", name.c_str(),
                                 error.c_str());
                    return 2;
                }
                for (const Item& i : items) {
                    ++measured;
                    const bool small = i.css + 1e-9 < i.least;
                    under += small ? 1 : 0;
                    if (!small && !all) continue;
                    std::printf("%s %-12s %-8s %-34s %-40s %5.1f px (least %.0f)\n",
                                small ? "UNDER" : "   ok", name.c_str(), i.what.c_str(),
                                i.clip.c_str(), i.detail.c_str(), i.css, i.least);
                }
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "geartrain-legibility: %s\n", e.what());
        return 2;
    }
    std::printf("%d of %d texts and controls under their size\n", under, measured);
    return under == 0 ? 0 : 1;
}
