#pragma once
// A cairo surface owned as a unique_ptr, and an image surface's pixels as a compositor takes
// them.

#include <cairo.h>

#include <memory>

#include "platform/common/compositor.h"

namespace gt {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// An ARGB32 image surface's pixels, which stay the surface's.
inline PictureImage pictureOf(cairo_surface_t* image, PixelBox opaque = {},
                              double opaqueRadius = 0) {
    return {cairo_image_surface_get_data(image),
            cairo_image_surface_get_width(image),
            cairo_image_surface_get_height(image),
            cairo_image_surface_get_stride(image),
            opaque,
            opaqueRadius};
}

}  // namespace gt
