// What one frame of a level costs offscreen at 720x1280: the game's update and the stage drawn
// by the cairo renderer, with its images cached and its still back flattened as they are while a
// level is played; the update alone; and the first frame, which draws every picture into its
// image.
#include <benchmark/benchmark.h>

#include "core/board/game_root.h"
#include "platform/cairo/stage_renderer.h"

namespace gt {
namespace {

constexpr int kWidth = 720, kHeight = 1280;

// Level 3: no story in front, a train turning from the drive gear.
void openLevel(GameRoot& g) {
    g.startUp();
    g.playClicked();
    g.callLevel(3);
    g.stage.advanceFrames(10);
}

// As the window draws: into pixels that still hold the last frame, so only what changed is
// painted and copied.
void BM_FrameUpdateAndRender(benchmark::State& state) {
    GameRoot g;
    openLevel(g);
    StageRenderer renderer;
    const Surface target(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight));
    cairo_t* cr = cairo_create(target.get());
    const View view = letterbox(kWidth, kHeight);
    renderer.render(cr, g.stage, view);
    cairo_translate(cr, view.x, view.y);
    for (auto _ : state) {
        g.stage.advanceFrames(1);
        renderer.drawStageOver(cr, g.stage, view.scale);
        cairo_surface_flush(target.get());
        benchmark::ClobberMemory();
    }
    cairo_destroy(cr);
}
BENCHMARK(BM_FrameUpdateAndRender)->Unit(benchmark::kMillisecond);

// Onto a target that keeps nothing, as a screenshot or a renderer's texture: the whole stage is
// copied out every frame.
void BM_FrameUpdateAndRenderWhole(benchmark::State& state) {
    GameRoot g;
    openLevel(g);
    StageRenderer renderer;
    const Surface target(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight));
    cairo_t* cr = cairo_create(target.get());
    const View view = letterbox(kWidth, kHeight);
    renderer.render(cr, g.stage, view);
    for (auto _ : state) {
        g.stage.advanceFrames(1);
        renderer.render(cr, g.stage, view);
        cairo_surface_flush(target.get());
        benchmark::ClobberMemory();
    }
    cairo_destroy(cr);
}
BENCHMARK(BM_FrameUpdateAndRenderWhole)->Unit(benchmark::kMillisecond);

// The game's side of a frame alone, to tell it apart from the drawing above.
void BM_FrameUpdateOnly(benchmark::State& state) {
    GameRoot g;
    openLevel(g);
    for (auto _ : state) {
        g.stage.advanceFrames(1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameUpdateOnly)->Unit(benchmark::kMicrosecond);

void BM_FirstFrameDrawsEveryPicture(benchmark::State& state) {
    GameRoot g;
    openLevel(g);
    const Surface target(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight));
    cairo_t* cr = cairo_create(target.get());
    const View view = letterbox(kWidth, kHeight);
    for (auto _ : state) {
        StageRenderer renderer;
        renderer.render(cr, g.stage, view);
        cairo_surface_flush(target.get());
        benchmark::ClobberMemory();
    }
    cairo_destroy(cr);
}
BENCHMARK(BM_FirstFrameDrawsEveryPicture)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gt
