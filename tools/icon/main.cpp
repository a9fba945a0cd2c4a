// geartrain-icon: the game's icon for the web app's manifest and the desktop's menus, drawn by
// the game's own art.
//
//   geartrain-icon OUT.png SIZE [--maskable]
//   geartrain-icon OUT.svg SIZE [--maskable]   the same in SVG, for the scalable icon
//
// A brass gear meshing with the green output gear on the wall of the workshop. A maskable icon
// fills its whole square and keeps the gears inside the middle 80%, which every mask leaves.
#include <cairo.h>
#if CAIRO_HAS_SVG_SURFACE
#include <cairo-svg.h>
#endif

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "art/art.h"
#include "art/palette.h"
#include "platform/cairo/cairo_painter.h"

namespace {

// The look's extent, the clip's picture as the stage would show it.
gt::Rect extentOf(const gt::art::ClipView& v) {
    const gt::art::Look look = gt::art::lookOf(v);
    gt::Rect r = look.layers[0].extent;
    for (int k = 1; k < look.count; ++k) {
        const gt::Rect& e = look.layers[static_cast<std::size_t>(k)].extent;
        const double l = std::min(r.left, e.left), t = std::min(r.top, e.top);
        r = {l, t, std::max(r.right(), e.right()) - l, std::max(r.bottom(), e.bottom()) - t};
    }
    return r;
}

void draw(cairo_t* cr, int size, bool maskable) {
    using namespace gt::art;
    gt::CairoPainter painter(cr);
    Painter& p = painter;
    const double s = size;
    p.newPath();
    if (maskable) {
        p.moveTo(0, 0), p.lineTo(s, 0), p.lineTo(s, s), p.lineTo(0, s), p.closePath();
    } else {
        roundedRectPath(p, 0, 0, s, s, s * 0.18);
    }
    p.fill(Paint::linear(
        0, 0, 0, s,
        {{0, palette::kRoomTop}, {0.55, palette::kRoomMiddle}, {1, palette::kRoomBottom}}));
    ClipView big;
    big.name = "yellowLarge_mc";
    big.parent = "YL01_mc";
    ClipView small;
    small.name = "greenSmall_mc";
    small.parent = "end_mc";
    const gt::Rect bigBox = extentOf(big);
    // The two gears side by side fill the safe part of the square.
    const double room = maskable ? 0.62 : 0.74;
    const double k = s * room / bigBox.width;
    p.save();
    p.translate(s * 0.42, s * 0.56);
    p.scale(k, k);
    p.rotate(8);
    drawClip(p, big);
    p.restore();
    // Meshing: the small gear's teeth in the big one's, up to the right.
    const double reach = (bigBox.width + extentOf(small).width) * k * 0.5 * 0.86;
    p.save();
    p.translate(s * 0.42 + reach * 0.766, s * 0.56 - reach * 0.643);
    p.scale(k, k);
    p.rotate(-14);
    drawClip(p, small);
    p.restore();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view usage = "usage: geartrain-icon OUT.png|OUT.svg SIZE [--maskable]\n";
    if (argc < 3 || argc > 4 || (argc == 4 && std::string_view(argv[3]) != "--maskable")) {
        std::fputs(usage.data(), stderr);
        return 2;
    }
    int size = 0;
    const std::string_view sizeText = argv[2];
    const auto [end, ec] =
        std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
    if (ec != std::errc{} || end != sizeText.data() + sizeText.size() || size < 16 || size > 4096) {
        std::fputs("geartrain-icon: SIZE wants a side from 16 to 4096 pixels\n", stderr);
        return 2;
    }
    const std::string_view out = argv[1];
    const bool svg = out.ends_with(".svg");
    cairo_surface_t* surface = nullptr;
    if (svg) {
#if CAIRO_HAS_SVG_SURFACE
        surface = cairo_svg_surface_create(argv[1], size, size);
#if CAIRO_VERSION >= CAIRO_VERSION_ENCODE(1, 16, 0)
        // In pixels, as the PNGs are: cairo's default points would make it a third larger.
        cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
#endif
#else
        std::fputs("geartrain-icon: this cairo cannot write SVG\n", stderr);
        return 1;
#endif
    } else {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    }
    cairo_t* cr = cairo_create(surface);
    draw(cr, size, argc == 4);
    cairo_destroy(cr);
    // The SVG is written as it is drawn and closed by finishing; the PNG is written whole.
    cairo_status_t status = CAIRO_STATUS_SUCCESS;
    if (svg) {
        cairo_surface_finish(surface);
        status = cairo_surface_status(surface);
    } else {
        status = cairo_surface_write_to_png(surface, argv[1]);
    }
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "geartrain-icon: cannot write %s: %s\n", argv[1],
                     cairo_status_to_string(status));
        return 1;
    }
    return 0;
}
