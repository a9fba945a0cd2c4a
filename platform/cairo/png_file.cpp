#include "platform/cairo/png_file.h"

#include "platform/common/replace_file.h"

namespace gt {
namespace {

// Where cairo's PNG writer sends its chunks. The sink keeps the failed write's errno, since
// cairo itself only reports "error while writing to output stream".
cairo_status_t writeToSink(void* closure, const unsigned char* data, unsigned int length) {
    return static_cast<FileSink*>(closure)->write(data, length) ? CAIRO_STATUS_SUCCESS
                                                                : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

std::string writePngFile(cairo_surface_t* image, const std::string& path) {
    const auto png = [image](FileSink& sink) {
        const cairo_status_t status = cairo_surface_write_to_png_stream(image, writeToSink, &sink);
        if (status != CAIRO_STATUS_SUCCESS) sink.fail(cairo_status_to_string(status));
        return status == CAIRO_STATUS_SUCCESS;
    };
    // Synced before the rename, so that a power cut leaves the old picture or the new, but the
    // folder is not: losing the rename only brings back the older picture.
    return replaceFile(path, png, Durability::Whole, Permissions::Everyone).message();
}

}  // namespace gt
