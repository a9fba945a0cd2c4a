/*
 * Draws paths, gradients and text on a cairo context. Callers build a path, then fill, stroke or
 * clip it; fill() and stroke() keep the path so that one shape can have both, while clip() and the
 * text calls use it up. Opacity is kept beside cairo's state in a stack that save() and restore()
 * move in step, and setSource() multiplies it into the colours. Text goes through placeText(),
 * which picks the face and sets the start of the baseline. The font check throws when the family
 * is not installed.
 */
#include "platform/cairo/cairo_painter.h"

#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

namespace gt {
namespace {

constexpr double kRad = std::numbers::pi / 180;

cairo_fill_rule_t ruleOf(art::FillRule r) {
    return r == art::FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
}

cairo_line_cap_t capOf(art::LineCap c) {
    switch (c) {
        case art::LineCap::Butt:
            return CAIRO_LINE_CAP_BUTT;
        case art::LineCap::Square:
            return CAIRO_LINE_CAP_SQUARE;
        // Round leaves the switch and shares the final return, so a value outside the enum also
        // gets a round cap.
        case art::LineCap::Round:
            break;
    }
    return CAIRO_LINE_CAP_ROUND;
}

cairo_line_join_t joinOf(art::LineJoin j) {
    switch (j) {
        case art::LineJoin::Miter:
            return CAIRO_LINE_JOIN_MITER;
        case art::LineJoin::Bevel:
            return CAIRO_LINE_JOIN_BEVEL;
        case art::LineJoin::Round:
            break;
    }
    return CAIRO_LINE_JOIN_ROUND;
}

// The toy font faces, made once: cairo resolves the family through fontconfig, which
// requireFont has asked already.
struct Faces {
    cairo_font_face_t* regular = nullptr;
    cairo_font_face_t* bold = nullptr;
};

// Made on the first call and shared from then on; callers borrow the faces and must not destroy
// them. The name is copied into a string because a string_view need not end in a zero byte.
Faces& faces() {
    static Faces f{cairo_toy_font_face_create(std::string(kGameFont).c_str(),
                                              CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL),
                   cairo_toy_font_face_create(std::string(kGameFont).c_str(),
                                              CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD)};
    return f;
}

cairo_font_face_t* faceOf(bool bold) {
    return bold ? faces().bold : faces().regular;
}

#if defined(__SANITIZE_ADDRESS__)
// fontconfig and cairo's font caches live for the whole run and the leak checker counts them as
// lost: a sanitised run lets them go at exit. Registered while the first renderer is being made,
// this runs after every cairo object made later is gone, which cairo's reset requires.
void releaseFontCaches() {
    Faces& f = faces();
    // The order matters: cairo's reset expects no live font faces, and fontconfig goes last
    // because cairo's font code uses it.
    cairo_font_face_destroy(f.regular);
    cairo_font_face_destroy(f.bold);
    f = {};
    cairo_debug_reset_static_data();
    FcFini();
}
#endif

}  // namespace

void requireFont(std::string_view family) {
    const std::string name(family);
    // The fonts of exactly this family; a match would fall back to another one.
    FcPattern* wanted = FcPatternCreate();
    // The null ends the variable argument list.
    FcObjectSet* fields = FcObjectSetBuild(FC_FAMILY, FC_FILE, nullptr);
    bool found = false;
    if (wanted && fields &&
        FcPatternAddString(wanted, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()))) {
        if (FcFontSet* fonts = FcFontList(nullptr, wanted, fields)) {
            // An empty list is still a valid result that has to be freed, so the count decides,
            // not the pointer. If fontconfig cannot make one of its objects, found stays false and
            // the font is reported as missing.
            found = fonts->nfont > 0;
            FcFontSetDestroy(fonts);
        }
    }
    // Both are freed before the throw below, which would otherwise leak them.
    if (fields) FcObjectSetDestroy(fields);
    if (wanted) FcPatternDestroy(wanted);
    if (!found) {
        throw FontMissing("the font \"" + name +
                          "\" is not installed; Geartrain draws its text with it (Debian "
                          "package fonts-comfortaa)");
    }
}

void requireGameFont() {
    // The static makes the check run once. If requireFont() throws, the static stays uninitialised
    // and the next call checks again.
    static const bool checked = [] {
        requireFont(kGameFont);
#if defined(__SANITIZE_ADDRESS__)
        faces();
        std::atexit(releaseFontCaches);
#endif
        return true;
    }();
    (void)checked;
}

void CairoPainter::save() {
    cairo_save(cr_);
    // The new level starts from the current opacity, so setOpacity() inside it combines with what
    // is outside. The path is not part of cairo's saved state and carries on through save() and
    // restore().
    opacity_.push_back(opacity_.back());
}

void CairoPainter::restore() {
    cairo_restore(cr_);
    // The last entry stays, because save(), setOpacity() and setSource() read the back without
    // asking.
    if (opacity_.size() > 1) opacity_.pop_back();
}

void CairoPainter::translate(double dx, double dy) {
    cairo_translate(cr_, dx, dy);
}

void CairoPainter::rotate(double degrees) {
    cairo_rotate(cr_, degrees * kRad);
}

void CairoPainter::scale(double sx, double sy) {
    cairo_scale(cr_, sx, sy);
}

void CairoPainter::setOpacity(double alpha) {
    // Multiplies rather than replaces: 0.5 set twice gives 0.25, and only restore() brings the
    // earlier value back. It acts on each drawing call by itself, so overlapping shapes show
    // through one another.
    opacity_.back() *= alpha;
}

void CairoPainter::newPath() {
    cairo_new_path(cr_);
}

void CairoPainter::moveTo(double x, double y) {
    cairo_move_to(cr_, x, y);
}

void CairoPainter::lineTo(double x, double y) {
    cairo_line_to(cr_, x, y);
}

void CairoPainter::curveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    cairo_curve_to(cr_, x1, y1, x2, y2, x3, y3);
}

void CairoPainter::arc(double cx, double cy, double r, double a0, double a1) {
    // The order of the angles gives the direction. From 90 to 0, cairo_arc would raise the end to
    // 360 and draw 270 degrees; the negative form draws the 90 that were meant. If there is a
    // current point, cairo joins it to the start of the arc with a line.
    if (a1 >= a0) {
        cairo_arc(cr_, cx, cy, r, a0 * kRad, a1 * kRad);
    } else {
        cairo_arc_negative(cr_, cx, cy, r, a0 * kRad, a1 * kRad);
    }
}

void CairoPainter::closePath() {
    cairo_close_path(cr_);
}

// Gradient points are taken in the coordinates in force at this call, so transforms must be set
// before painting. Any kind other than Solid and Linear is built as a radial gradient.
void CairoPainter::setSource(const art::Paint& paint) {
    const double o = opacity_.back();
    if (paint.kind == art::Paint::Kind::Solid) {
        const art::Color& c = paint.color;
        cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a * o);
        return;
    }
    cairo_pattern_t* pattern =
        paint.kind == art::Paint::Kind::Linear
            ? cairo_pattern_create_linear(paint.x0, paint.y0, paint.x1, paint.y1)
            : cairo_pattern_create_radial(paint.x0, paint.y0, paint.r0, paint.x1, paint.y1,
                                          paint.r1);
    for (int k = 0; k < paint.stopCount; ++k) {
        const art::GradientStop& s = paint.stops[static_cast<std::size_t>(k)];
        // Opacity goes into each stop: a stop with alpha 0.8 under opacity 0.5 is added with 0.4.
        cairo_pattern_add_color_stop_rgba(pattern, s.offset, s.color.r, s.color.g, s.color.b,
                                          s.color.a * o);
    }
    // Past its ends a gradient keeps its end colours, as on a canvas.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(cr_, pattern);
    // The context holds its own reference to the pattern, so this one is given up here.
    cairo_pattern_destroy(pattern);
}

void CairoPainter::fill(const art::Paint& paint, art::FillRule rule) {
    setSource(paint);
    cairo_set_fill_rule(cr_, ruleOf(rule));
    cairo_fill_preserve(cr_);
}

void CairoPainter::stroke(const art::Paint& paint, double width, art::LineCap cap,
                          art::LineJoin join) {
    setSource(paint);
    // The width is in user units, so a scale in force at this point thickens the line too.
    cairo_set_line_width(cr_, width);
    cairo_set_line_cap(cr_, capOf(cap));
    cairo_set_line_join(cr_, joinOf(join));
    cairo_stroke_preserve(cr_);
}

void CairoPainter::clip(art::FillRule rule) {
    cairo_set_fill_rule(cr_, ruleOf(rule));
    // The new clip is intersected with the old one, so it can only shrink until restore().
    // cairo_clip also clears the path.
    cairo_clip(cr_);
}

// Sets up the font and the current point for the text calls. False means there is nothing to draw,
// and the context and its path are then left as they were.
bool CairoPainter::placeText(std::string_view text, double x, double y, const art::Font& font,
                             art::TextAlign align) {
    if (text.empty() || font.size <= 0) return false;
    cairo_set_font_face(cr_, faceOf(font.bold));
    cairo_set_font_size(cr_, font.size);
    const std::string s(text);
    cairo_text_extents_t ext;
    cairo_text_extents(cr_, s.c_str(), &ext);
    cairo_text_extents_t cap;
    // The height of a capital H is used instead of the text's own, so the baseline does not jump
    // between strings with and without tall letters.
    cairo_text_extents(cr_, "H", &cap);
    double left = x;
    // With an advance of 40 and x at 100, centred text starts at 80 and right-aligned text at 60.
    if (align == art::TextAlign::Centre) left = x - ext.x_advance / 2;
    if (align == art::TextAlign::Right) left = x - ext.x_advance;
    // Drops any shape still in the path, which strokeText() would otherwise outline along with the
    // letters.
    cairo_new_path(cr_);
    // y is the middle of the capitals. The bearing is negative upwards: at -14 the baseline lands
    // at y + 7 and an H reaches from y - 7 to y + 7.
    cairo_move_to(cr_, left, y - cap.y_bearing / 2);
    return true;
}

void CairoPainter::fillText(std::string_view text, double x, double y, const art::Font& font,
                            art::TextAlign align, const art::Paint& paint) {
    if (!placeText(text, x, y, font, align)) return;
    setSource(paint);
    cairo_show_text(cr_, std::string(text).c_str());
    // Showing text leaves a current point behind its end; without this a following lineTo() or
    // arc() would be joined to it.
    cairo_new_path(cr_);
}

void CairoPainter::strokeText(std::string_view text, double x, double y, const art::Font& font,
                              art::TextAlign align, const art::Paint& paint, double width) {
    if (!placeText(text, x, y, font, align)) return;
    cairo_text_path(cr_, std::string(text).c_str());
    setSource(paint);
    cairo_set_line_width(cr_, width);
    // Round joins keep sharp corners in the letters from growing the long spikes of a miter. The
    // stroke is centred on the outline, so half its width falls outside the letter.
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr_);
}

// Measures with the same face, size and advance as placeText(), so the result agrees with how text
// is aligned. It changes the context's font but not its path.
double CairoPainter::textWidth(std::string_view text, const art::Font& font) {
    if (text.empty() || font.size <= 0) return 0;
    cairo_set_font_face(cr_, faceOf(font.bold));
    cairo_set_font_size(cr_, font.size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr_, std::string(text).c_str(), &ext);
    return ext.x_advance;
}

}  // namespace gt
