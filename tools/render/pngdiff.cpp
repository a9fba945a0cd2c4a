// geartrain-pngdiff: how far apart two pictures of the game are.
//
//   geartrain-pngdiff A.png B.png [--tolerance N] [--map OUT.png]
//
// Prints the pixels that differ, the largest difference of one channel and where it is, and
// with --map writes A darkened with each differing pixel in red, brighter the more it differs.
// Exits 0 when the pictures are the same size and no channel differs by more than N (0 by default),
// 1 when they differ more, 2 when they cannot be read.
#include <cairo.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// Gives 0 to 255 as an int rather than an unsigned type, so that subtracting two channels can go
// below zero before std::abs is taken.
int channel(std::uint32_t v, int shift) {
    return static_cast<int>((v >> shift) & 0xFF);
}

}  // namespace

int main(int argc, char** argv) {
    int tolerance = 0;
    const char* map = nullptr;
    bool usage = argc < 3;
    // Options come in name and value pairs after the two pictures, hence the step of 2; a last
    // name without a value ends in the usage text. This pass checks the names and keeps the map
    // path, the last one winning if it is repeated. Tolerance values wait for the second loop, so
    // a bad option name is reported ahead of a bad number.
    for (int i = 3; i < argc && !usage; i += 2) {
        const std::string_view a = argv[i];
        if (i + 1 >= argc) {
            usage = true;
        } else if (a == "--map") {
            map = argv[i + 1];
        } else if (a != "--tolerance") {
            usage = true;
        }
    }
    if (usage) {
        std::fprintf(stderr,
                     "usage: geartrain-pngdiff A.png B.png [--tolerance N] [--map OUT.png]\n");
        return 2;
    }
    for (int i = 3; i + 1 < argc; i += 2) {
        if (std::string_view(argv[i]) != "--tolerance") continue;
        const std::string_view t = argv[i + 1];
        // The whole argument has to be consumed: "3x" stops at the x and is refused, and an empty
        // value sets ec. A minus sign does parse into an int, which is why the range is tested
        // separately.
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), tolerance);
        if (ec != std::errc{} || end != t.data() + t.size() || tolerance < 0) {
            std::fprintf(stderr, "geartrain-pngdiff: --tolerance wants a whole number\n");
            return 2;
        }
    }
    // cairo hands back a surface object even when loading fails, with the error held in its
    // status, so both can be destroyed at the end whichever branch runs.
    cairo_surface_t* a = cairo_image_surface_create_from_png(argv[1]);
    cairo_surface_t* b = cairo_image_surface_create_from_png(argv[2]);
    int status = 2;
    if (cairo_surface_status(a) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_status(b) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "geartrain-pngdiff: cannot read %s\n",
                     cairo_surface_status(a) != CAIRO_STATUS_SUCCESS ? argv[1] : argv[2]);
    } else if (cairo_image_surface_get_width(a) != cairo_image_surface_get_width(b) ||
               cairo_image_surface_get_height(a) != cairo_image_surface_get_height(b)) {
        std::printf("sizes differ\n");
        status = 1;
    } else {
        const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
        cairo_surface_t* shownDiff = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        long differing = 0;
        int worst = 0, wx = 0, wy = 0;
        // Rows are found through each surface's own stride, since cairo may pad a row beyond 4 * w
        // bytes and the two need not agree.
        for (int y = 0; y < h; ++y) {
            const unsigned char* ra =
                cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a);
            const unsigned char* rb =
                cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b);
            for (int x = 0; x < w; ++x) {
                std::uint32_t va, vb;
                std::memcpy(&va, ra + 4 * x, 4);
                std::memcpy(&vb, rb + 4 * x, 4);
                int most = 0;
                for (int shift : {0, 8, 16, 24}) {
                    const int d = std::abs(channel(va, shift) - channel(vb, shift));
                    most = std::max(most, d);
                    // The strict comparison keeps the first pixel, reading row by row from the
                    // top, that reaches the largest difference.
                    if (d > worst) worst = d, wx = x, wy = y;
                }
                if (map) {
                    // An equal pixel has its channels quartered: 0xC8 becomes 0x32, and the mask
                    // drops bits shifted in from the neighbouring channel. A differing one gets
                    // red 100 + 40 * most, so 1 gives 140, 3 gives 220, and 4 or more stays at
                    // 255.
                    const std::uint32_t shown =
                        most == 0
                            ? (va >> 2) & 0x3F3F3F
                            : 0xFF000000u |
                                  static_cast<std::uint32_t>(std::min(255, 100 + 40 * most)) << 16;
                    std::memcpy(cairo_image_surface_get_data(shownDiff) +
                                    y * cairo_image_surface_get_stride(shownDiff) + 4 * x,
                                &shown, 4);
                }
                // The count ignores the tolerance, so a run can report differing pixels and still
                // exit 0.
                if (va == vb) continue;
                ++differing;
            }
        }
        std::printf("%ld of %ld pixels differ; the largest difference is %d", differing,
                    static_cast<long>(w) * h, worst);
        if (worst > 0) std::printf(" at (%d, %d)", wx, wy);
        std::printf("\n");
        status = worst > tolerance ? 1 : 0;
        if (map) {
            // The pixels were written straight into the surface's memory, so cairo has to be told
            // before it reads them back.
            cairo_surface_mark_dirty(shownDiff);
            if (cairo_surface_write_to_png(shownDiff, map) != CAIRO_STATUS_SUCCESS) {
                std::fprintf(stderr, "geartrain-pngdiff: cannot write %s\n", map);
                // A map that cannot be written overrides the result of the comparison, even when
                // the pictures match.
                status = 2;
            }
        }
        cairo_surface_destroy(shownDiff);
    }
    cairo_surface_destroy(a);
    cairo_surface_destroy(b);
    return status;
}
