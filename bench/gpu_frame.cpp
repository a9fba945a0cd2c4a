/*
 * Times one session tick plus composing the resulting stage through an accelerated SDL renderer,
 * in a window of the given size. If the display or renderer cannot be had, the benchmark is
 * skipped with SDL's message.
 */
#include "bench/gpu_frame.h"

#include <SDL.h>

#include <cmath>
#include <string>

#include "platform/cairo/stage_renderer.h"
#include "platform/sdl/gpu_compositor.h"

namespace gt {

void gpuFrame(benchmark::State& state, Session& session, Size size) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return state.SkipWithError((std::string("no display: ") + SDL_GetError()).c_str());
    }
    SDL_Window* window = SDL_CreateWindow("render_bench", 0, 0, size.width, size.height, 0);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    // A window that failed to open lands here too, since its renderer is null.
    if (!renderer) {
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return state.SkipWithError((std::string("no GPU renderer: ") + SDL_GetError()).c_str());
    }
    std::string what;
    sdl::drawsOnGpu(renderer, what);
    state.SetLabel(what);
    {
        // The inner block ends the compositor's life before the renderer it was built on is
        // destroyed.
        sdl::GpuCompositor gpu(renderer);
        StageRenderer lister;
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        const cairo_matrix_t m = matrixOf(placeStage({w, h}));
        // One frame is composed untimed, keeping first-use costs out of the measured loop.
        lister.compose(gpu, session.stage(), m, w, h);
        for (auto _ : state) {
            session.tick(1);
            lister.compose(gpu, session.stage(), m, w, h);
        }
        if (!gpu.failure().empty()) state.SkipWithError(gpu.failure().c_str());
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace gt
