// The GPU compositor against the processor's: every gallery scene drawn by both, the GPU's read
// back from the window. Run on a display with OpenGL (./test runs it under Xvfb, where Mesa's
// llvmpipe stands in for a GPU).
#include "platform/sdl/gpu_compositor.h"

#include <SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game/drive/scenes.h"
#include "game/game_root.h"
#include "platform/cairo/cpu_compositor.h"
#include "platform/cairo/stage_renderer.h"
#include "platform/common/stage_place.h"

namespace gt::sdl {
namespace {

constexpr int kWidth = 360, kHeight = 640;

// Bilinear filtering on a GPU weighs the neighbours of a turned picture's pixel a little
// otherwise than pixman does (llvmpipe: at most 5 levels on the gallery); an upright picture
// lands on the same pixels exactly.
constexpr int kTolerance = 8;           // one channel of one pixel
constexpr double kMostOff = 0.001;      // the share of pixels off by more than 4
constexpr double kMeanTolerance = 0.2;  // the mean difference of a channel

// The GPU's pixels against the processor's, rows [top, bottom) of a window `width` wide.
void expectAlike(const char* name, cairo_surface_t* expected, const std::vector<std::uint32_t>& got,
                 int width, int top, int bottom) {
    long worst = 0;
    double off = 0, count = 0;
    double total = 0;
    for (int y = top; y < bottom; ++y) {
        const unsigned char* row =
            cairo_image_surface_get_data(expected) + y * cairo_image_surface_get_stride(expected);
        for (int x = 0; x < width; ++x) {
            std::uint32_t want;
            std::memcpy(&want, row + 4 * x, 4);
            const std::uint32_t have = got[static_cast<std::size_t>(y) * width + x];
            int most = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                const int d = std::abs(static_cast<int>((want >> shift) & 0xFF) -
                                       static_cast<int>((have >> shift) & 0xFF));
                most = std::max(most, d);
                total += d;
            }
            worst = std::max<long>(worst, most);
            off += most > 4 ? 1 : 0;
            count += 1;
        }
    }
    EXPECT_LE(worst, kTolerance);
    EXPECT_LE(off / count, kMostOff);
    EXPECT_LE(total / (3.0 * count), kMeanTolerance);
    std::printf("%-10s worst %ld, %.3f%% off by more than 4, mean %.3f\n", name, worst,
                100.0 * off / count, total / (3.0 * count));
}

// What the renderer drew, read back; empty when it cannot be.
std::vector<std::uint32_t> readBack(SDL_Renderer* renderer, int width, int height) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                             width * 4) != 0) {
        pixels.clear();
    }
    return pixels;
}

class GpuWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            GTEST_SKIP() << "no display: " << SDL_GetError();
        }
        window = SDL_CreateWindow("gpu test", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
};

TEST_F(GpuWindow, DrawsEveryGallerySceneAsTheProcessorDoes) {
    const char* scenes[] = {"main",     "levels",    "level:1",   "level:12", "level:54",
                            "drag",     "menu",      "win",       "loss",     "score",
                            "movesout", "minhearts", "nohints",   "options",  "reset",
                            "story:40", "story:150", "story:240", "offline"};
    for (const char* name : scenes) {
        SCOPED_TRACE(name);
        Scene scene;
        std::string error;
        ASSERT_TRUE(scene.setUp(name, error)) << error;
        const Stage& stage = scene.game().stage;
        const StagePlace place = placeStage({kWidth, kHeight});
        const cairo_matrix_t m = matrixOf(place);

        // The processor's picture of the same list, placed alike: every layer as a picture,
        // as the GPU gets them (the window's own draws a changing layer at its exact place,
        // where the picture lands on whole pixels, up to half a pixel off).
        StageRenderer cpuLister;
        CpuCompositor cpu;
        cpu.setDrawsLayers(false);
        cpuLister.compose(cpu, stage, m, kWidth, kHeight);
        const Surface expected(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight));
        cairo_t* cr = cairo_create(expected.get());
        cpu.copyTo(cr, false);
        cairo_destroy(cr);
        cairo_surface_flush(expected.get());

        StageRenderer lister;
        GpuCompositor gpu(renderer);
        gpu.presents(false);
        lister.compose(gpu, stage, m, kWidth, kHeight);
        ASSERT_EQ(gpu.failure(), "");
        const std::vector<std::uint32_t> got = readBack(renderer, kWidth, kHeight);
        ASSERT_FALSE(got.empty()) << SDL_GetError();

        // Inside the stage, where both drew.
        const int top = static_cast<int>(place.y);
        const int bottom = top + static_cast<int>(std::floor(place.box().height));
        expectAlike(name, expected.get(), got, kWidth, top, bottom);
    }
}

// A window wider than the stage: the bars show the room beyond it, under the veil of a panel
// or a fade, on the GPU as on the processor. At 720x568 the stage lies on whole pixels.
TEST_F(GpuWindow, DrawsTheRoomBeyondTheStageAsTheProcessorDoes) {
    constexpr int kWide = 720, kLow = 568;
    // A window of its own: a resized one keeps its first viewport until events are handled.
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    window = SDL_CreateWindow("gpu test", 0, 0, kWide, kLow, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    int w = 0, h = 0;
    ASSERT_EQ(SDL_GetRendererOutputSize(renderer, &w, &h), 0) << SDL_GetError();
    if (w != kWide || h != kLow) GTEST_SKIP() << "the window stayed " << w << "x" << h;
    for (const char* name : {"main", "menu", "level:3", "story:240"}) {
        SCOPED_TRACE(name);
        Scene scene;
        std::string error;
        ASSERT_TRUE(scene.setUp(name, error)) << error;
        const Stage& stage = scene.game().stage;
        const StagePlace view = placeStage({kWide, kLow});
        ASSERT_EQ(view.x, 200);
        ASSERT_EQ(view.y, 0);
        cairo_matrix_t m;
        cairo_matrix_init(&m, view.scale, 0, 0, view.scale, view.x, view.y);

        StageRenderer cpu;
        const Surface expected(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWide, kLow));
        cairo_t* cr = cairo_create(expected.get());
        cpu.render(cr, stage, view);
        cairo_destroy(cr);
        cairo_surface_flush(expected.get());

        const Surface room = roomImage(m, kWide, kLow);
        StageRenderer lister;
        GpuCompositor gpu(renderer);
        gpu.presents(false);
        gpu.setRoom(pictureOf(room.get()));
        lister.compose(gpu, stage, m, kWide, kLow);
        ASSERT_EQ(gpu.failure(), "");
        const std::vector<std::uint32_t> got = readBack(renderer, kWide, kLow);
        ASSERT_FALSE(got.empty()) << SDL_GetError();
        expectAlike(name, expected.get(), got, kWide, 0, kLow);
    }
}

}  // namespace
}  // namespace gt::sdl
