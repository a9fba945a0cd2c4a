#pragma once
// A cairo surface owned as a unique_ptr.

#include <cairo.h>

#include <memory>

namespace gt {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

}  // namespace gt
