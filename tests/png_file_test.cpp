// A screenshot's PNG written whole or not at all, and a failure that names its cause.

#include "platform/cairo/png_file.h"

#include <cairo.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cairo/stage_renderer.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace gt {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string, not an error.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Sorted, because a directory is listed in no set order. Subfolders are named too, but not
// entered.
std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// A picture of noise, so that its PNG is large and does not compress away.
Surface noise(int size) {
    Surface image(cairo_image_surface_create(CAIRO_FORMAT_RGB24, size, size));
    unsigned char* data = cairo_image_surface_get_data(image.get());
    std::uint32_t x = 12345;
    // Fills whole rows by the stride, which is in bytes: at size 64, four bytes a pixel make 256 a
    // row and 16384 in all.
    for (int i = 0; i < cairo_image_surface_get_stride(image.get()) * size; ++i) {
        x = x * 1103515245u + 12345u;
        // The top byte, since the low bits of such a generator repeat after a short cycle.
        data[i] = static_cast<unsigned char>(x >> 24);
    }
    // Cairo must be told of pixels written behind its back before it uses the surface again.
    cairo_surface_mark_dirty(image.get());
    return image;
}

TEST(PngFile, WritesAWholePictureAndNothingElse) {
    TempDir dir;
    const fs::path file = dir.path() / "shot.png";
    const Surface image = noise(64);
    EXPECT_EQ(writePngFile(image.get(), file.string()), "");
    EXPECT_EQ(readBytes(file).substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_THAT(namesIn(dir.path()), ElementsAre("shot.png"));
    // Permissions as the umask gives them, like any file the player makes.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    // With a umask of 022 this is 0644.
    EXPECT_EQ(fs::status(file).permissions(), static_cast<fs::perms>(0666 & ~mask));
}

TEST(PngFile, AWriteThatFailsPartWayLeavesThePictureThatWasThere) {
    TempDir dir;
    const fs::path file = dir.path() / "shot.png";
    ASSERT_EQ(writePngFile(noise(16).get(), file.string()), "");
    const std::string before = readBytes(file);
    std::string error;
    {
        // The noise holds 256 * 256 * 3 = 196608 bytes of colour, so its PNG runs far past 4096
        // bytes and the write fails midway. The limit covers this block only.
        FileSizeLimit limit(4096);
        error = writePngFile(noise(256).get(), file.string());
    }
    EXPECT_THAT(error, StartsWith("cannot write " + file.string() + ": "));
    EXPECT_THAT(error, HasSubstr(std::strerror(EFBIG)));
    // The old picture must survive byte for byte, and the next check finds no partial file beside
    // it.
    EXPECT_EQ(readBytes(file), before);
    EXPECT_THAT(namesIn(dir.path()), ElementsAre("shot.png"));
}

TEST(PngFile, AFailureNamesItsCause) {
    TempDir dir;
    fs::create_directory(dir.path() / "a folder.png");
    const struct {
        fs::path file;
        std::string cause;
    } table[] = {
        {dir.path() / "nowhere" / "shot.png",
         "the folder " + (dir.path() / "nowhere").string() + " does not exist"},
        {dir.path() / "a folder.png", std::strerror(EISDIR)},
        {"/proc/shot.png", ""},  // the kernel's own: the system's word for it, whatever it is
    };
    for (const auto& row : table) {
        const std::string error = writePngFile(noise(8).get(), row.file.string());
        EXPECT_THAT(error, StartsWith("cannot write " + row.file.string() + ": ")) << error;
        EXPECT_THAT(error, HasSubstr(row.cause));
        // Cairo's own message for a failed write speaks only of an output stream, which would tell
        // the player nothing.
        EXPECT_THAT(error, ::testing::Not(HasSubstr("output stream"))) << error;
    }
    // The missing folder was not created on the way, and no failed attempt left a file behind.
    EXPECT_THAT(namesIn(dir.path()), ElementsAre("a folder.png"));
    EXPECT_TRUE(fs::is_empty(dir.path() / "a folder.png"));
}

}  // namespace
}  // namespace gt
