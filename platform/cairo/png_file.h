#pragma once
// A picture written as a PNG file whole or not at all.

#include <cairo.h>

#include <string>

namespace gt {

// Writes `image` as a PNG through replaceFile, synced before it is renamed over `path`: a write
// that fails part-way (a full disk) leaves what was there before, and no temporary file. The
// file gets the umask's permissions. Returns an empty string on success, else "cannot write
// PATH: " and the cause as the system names it ("No space left on device", "Read-only file
// system", ...), or that the folder does not exist.
std::string writePngFile(cairo_surface_t* image, const std::string& path);

}  // namespace gt
