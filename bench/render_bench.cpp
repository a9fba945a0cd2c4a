// What one frame of a level costs offscreen at 720x1280: the game's update and the stage drawn
// by the cairo renderer, with its images cached and its last frame kept as they are while a
// level is played; the update alone; and the first frame, which draws every picture into its
// image.
#include <benchmark/benchmark.h>

#include "game/game_root.h"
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

// A frame drawn over the last one, as the window draws into pixels that still hold it (only
// what changed is painted and copied), or onto a target that keeps nothing, as a screenshot
// does (the whole stage is copied out every frame).
void frameUpdateAndRender(benchmark::State& state, bool over) {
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
        if (over) {
            renderer.drawStageOver(cr, g.stage, view.scale);
        } else {
            renderer.drawStage(cr, g.stage, view.scale);
        }
        cairo_surface_flush(target.get());
        benchmark::ClobberMemory();
    }
    cairo_destroy(cr);
}
BENCHMARK_CAPTURE(frameUpdateAndRender, over_the_last, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frameUpdateAndRender, whole, false)->Unit(benchmark::kMillisecond);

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
