// geartrain-pngdiff: how far apart two pictures of the game are.
//
//   geartrain-pngdiff A.png B.png [--tolerance N]
//
// Prints the pixels that differ, the largest difference of one channel and where it is. Exits
// 0 when the pictures are the same size and no channel differs by more than N (0 by default),
// 1 when they differ more, 2 when they cannot be read.
#include <cairo.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

int channel(std::uint32_t v, int shift) {
    return static_cast<int>((v >> shift) & 0xFF);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && !(argc == 5 && std::string_view(argv[3]) == "--tolerance")) {
        std::fprintf(stderr, "usage: geartrain-pngdiff A.png B.png [--tolerance N]\n");
        return 2;
    }
    int tolerance = 0;
    if (argc == 5) {
        const std::string_view t = argv[4];
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), tolerance);
        if (ec != std::errc{} || end != t.data() + t.size() || tolerance < 0) {
            std::fprintf(stderr, "geartrain-pngdiff: --tolerance wants a whole number\n");
            return 2;
        }
    }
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
        long differing = 0;
        int worst = 0, wx = 0, wy = 0;
        for (int y = 0; y < h; ++y) {
            const unsigned char* ra = cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a);
            const unsigned char* rb = cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b);
            for (int x = 0; x < w; ++x) {
                std::uint32_t va, vb;
                std::memcpy(&va, ra + 4 * x, 4);
                std::memcpy(&vb, rb + 4 * x, 4);
                if (va == vb) continue;
                ++differing;
                for (int shift : {0, 8, 16, 24}) {
                    const int d = std::abs(channel(va, shift) - channel(vb, shift));
                    if (d > worst) worst = d, wx = x, wy = y;
                }
            }
        }
        std::printf("%ld of %ld pixels differ; the largest difference is %d", differing,
                    static_cast<long>(w) * h, worst);
        if (worst > 0) std::printf(" at (%d, %d)", wx, wy);
        std::printf("\n");
        status = worst > tolerance ? 1 : 0;
    }
    cairo_surface_destroy(a);
    cairo_surface_destroy(b);
    return status;
}
