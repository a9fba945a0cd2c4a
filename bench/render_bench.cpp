// What one frame costs: the game's update and the stage composited, as the window does it, for a
// scene at a size and with a compositor.
//
//   render_bench [--scene level:3|main|levels] [--size WxH] [--compositor cpu|gpu]
//                [--frames N] [Google Benchmark's own options]
//
// Without --scene or --size it measures level 3 (its train turning) and the main menu (four
// buttons spinning) at 720x1280 and at 1440x2560, and the first frame of level 3, which draws
// every picture. The frame is drawn over the last one, as a window keeps it: only what changed
// is composited and copied. On the CPU the target is an image in memory; on the GPU it is a
// window of that size (a display is needed: under Xvfb, Mesa's llvmpipe stands in for a GPU).
// Beside the time, a CPU frame counts the pixels it listed as changed (listed_px) and those
// that really differ from the frame before (differ_px), over some frames after the timed ones.
// With --frames it draws exactly N frames and counts nothing: what callgrind is to measure.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/gpu_frame.h"
#include "game/drive/scenes.h"
#include "platform/cairo/stage_renderer.h"
#include "platform/common/session.h"
#include "platform/common/stage_place.h"

namespace gt {
namespace {

struct Case {
    std::string scene = "level:3";
    Size size{720, 1280};
    bool gpu = false;
    int frames = 0;  // exactly this many frames, and none more to count pixels in; 0: as timed
};

// A session played to the scene, as the window opens it.
struct Played {
    Scene scene;
    std::unique_ptr<Session> session;
};

std::unique_ptr<Played> sceneFor(const std::string& name) {
    auto p = std::make_unique<Played>();
    std::string error;
    if (p->scene.choose(name, error)) {
        p->session = std::make_unique<Session>(p->scene.services());
        if (p->scene.playTo(p->session->game(), p->session->keys(), error)) return p;
    }
    std::fprintf(stderr, "render_bench: %s\n", error.c_str());
    return nullptr;
}

// How close the list of changed pixels keeps to the pixels that change: each listed pixel is
// composited again, whether it differs or not.
void countChanges(benchmark::State& state, Session& g, StageRenderer& renderer, cairo_t* cr,
                  cairo_surface_t* target, double scale) {
    const int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
    const int stride = cairo_image_surface_get_stride(target);
    const auto rows = [&] { return cairo_image_surface_get_data(target); };
    std::vector<unsigned char> last(rows(), rows() + static_cast<std::ptrdiff_t>(stride) * h);
    constexpr int kFrames = 30;
    double listed = 0, differ = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        g.tick(1);
        renderer.drawStageOver(cr, g.stage(), scale);
        cairo_surface_flush(target);
        if (renderer.changedAll()) {
            listed += static_cast<double>(w) * h;
        } else {
            // The listed boxes never overlap.
            for (const cairo_rectangle_int_t& r : renderer.changedRects()) {
                listed += static_cast<double>(r.width) * r.height;
            }
        }
        for (int y = 0; y < h; ++y) {
            const auto* now = reinterpret_cast<const std::uint32_t*>(rows() + y * stride);
            const auto* was = reinterpret_cast<const std::uint32_t*>(last.data() + y * stride);
            for (int x = 0; x < w; ++x) differ += (now[x] & 0xFFFFFF) != (was[x] & 0xFFFFFF);
        }
        std::memcpy(last.data(), rows(), last.size());
    }
    state.counters["listed_px"] = listed / kFrames;
    state.counters["differ_px"] = differ / kFrames;
    state.counters["listed_per_differ"] = differ > 0 ? listed / differ : 0;
}

// The window's way: the bars once, then each frame over the last, on whole pixels.
void cpuFrame(benchmark::State& state, const Case& c) {
    const auto scene = sceneFor(c.scene);
    if (!scene) return state.SkipWithError("no scene");
    Session& g = *scene->session;
    StageRenderer renderer;
    const Surface target(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, c.size.width, c.size.height));
    cairo_t* cr = cairo_create(target.get());
    const StagePlace place = placeStage(c.size);
    cairo_translate(cr, place.x, place.y);
    renderer.drawStage(cr, g.stage(), place.scale);
    for (auto _ : state) {
        g.tick(1);
        renderer.drawStageOver(cr, g.stage(), place.scale);
        cairo_surface_flush(target.get());
        benchmark::ClobberMemory();
    }
    if (c.frames == 0) countChanges(state, g, renderer, cr, target.get(), place.scale);
    cairo_destroy(cr);
}

void firstFrame(benchmark::State& state, const Case& c) {
    const auto scene = sceneFor(c.scene);
    if (!scene) return state.SkipWithError("no scene");
    Session& g = *scene->session;
    const Surface target(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, c.size.width, c.size.height));
    cairo_t* cr = cairo_create(target.get());
    const StagePlace place = placeStage(c.size);
    for (auto _ : state) {
        StageRenderer renderer;
        renderer.render(cr, g.stage(), place);
        cairo_surface_flush(target.get());
        benchmark::ClobberMemory();
    }
    cairo_destroy(cr);
}

// The stage renderer's side alone: the update and the frame listed, its pictures drawn once;
// what any compositor's frame costs before it turns the list into pixels.
void listOnly(benchmark::State& state, const Case& c) {
    const auto scene = sceneFor(c.scene);
    if (!scene) return state.SkipWithError("no scene");
    struct Counting final : Compositor {
        std::size_t paints = 0;
        void addPicture(PictureId, const PictureImage&) override {}
        void dropPicture(PictureId) override {}
        void composite(const FrameList& f) override { paints += f.paints.size(); }
    } counting;
    StageRenderer renderer;
    const cairo_matrix_t m = matrixOf(placeStage(c.size));
    for (auto _ : state) {
        scene->session->tick(1);
        renderer.compose(counting, scene->session->stage(), m, c.size.width, c.size.height);
    }
    state.counters["paints"] = benchmark::Counter(static_cast<double>(counting.paints),
                                                  benchmark::Counter::kAvgIterations);
}

// The game's side of a frame alone, to tell it apart from the drawing.
void updateOnly(benchmark::State& state, const Case& c) {
    const auto scene = sceneFor(c.scene);
    if (!scene) return state.SkipWithError("no scene");
    for (auto _ : state) {
        scene->session->tick(1);
        benchmark::ClobberMemory();
    }
}

std::string nameOf(const char* what, const Case& c) {
    return std::string(what) + "/" + c.scene + "/" + std::to_string(c.size.width) + "x" +
           std::to_string(c.size.height) + "/" + (c.gpu ? "gpu" : "cpu");
}

void add(const Case& c) {
    if (c.gpu) {
        benchmark::RegisterBenchmark(nameOf("frame", c).c_str(), [c](benchmark::State& s) {
            const auto scene = sceneFor(c.scene);
            if (!scene) return s.SkipWithError("no scene");
            gpuFrame(s, *scene->session, c.size);
        })->Unit(benchmark::kMillisecond);
        return;
    }
    auto* b = benchmark::RegisterBenchmark(nameOf("frame", c).c_str(),
                                           [c](benchmark::State& s) { cpuFrame(s, c); });
    b->Unit(benchmark::kMillisecond);
    if (c.frames > 0) b->Iterations(c.frames);
}

bool parseSize(std::string_view v, Size& out) {
    const auto x = v.find('x');
    if (x == std::string_view::npos) return false;
    try {
        out.width = std::stoi(std::string(v.substr(0, x)));
        out.height = std::stoi(std::string(v.substr(x + 1)));
    } catch (const std::exception&) {
        return false;
    }
    return out.width > 0 && out.height > 0 && out.width <= 8192 && out.height <= 8192;
}

}  // namespace
}  // namespace gt

int main(int argc, char** argv) {
    gt::Case chosen;
    bool scene = false, size = false;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--scene" && hasValue) {
            chosen.scene = argv[++i];
            scene = true;
        } else if (a == "--size" && hasValue) {
            if (!gt::parseSize(argv[++i], chosen.size)) {
                std::fprintf(stderr, "render_bench: --size wants WxH, each 1 to 8192\n");
                return 2;
            }
            size = true;
        } else if (a == "--frames" && hasValue) {
            chosen.frames = std::atoi(argv[++i]);
            if (chosen.frames < 1) {
                std::fprintf(stderr, "render_bench: --frames wants a count of 1 or more\n");
                return 2;
            }
        } else if (a == "--compositor" && hasValue) {
            const std::string_view c = argv[++i];
            if (c != "cpu" && c != "gpu") {
                std::fprintf(stderr, "render_bench: --compositor is cpu or gpu\n");
                return 2;
            }
            chosen.gpu = c == "gpu";
        } else if (a == "--scene" || a == "--size" || a == "--compositor" || a == "--frames") {
            std::fprintf(stderr, "render_bench: %s needs a value\n", argv[i]);
            return 2;
        } else {
            rest.push_back(argv[i]);
        }
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    if (scene || size) {
        gt::add(chosen);
    } else {
        for (const char* s : {"level:3", "main"}) {
            for (gt::Size z : {gt::Size{720, 1280}, gt::Size{1440, 2560}}) {
                gt::Case c = chosen;
                c.scene = s;
                c.size = z;
                gt::add(c);
            }
        }
        const gt::Case first;
        benchmark::RegisterBenchmark("first_frame/level:3/720x1280/cpu", [first](
                                                                             benchmark::State& s) {
            gt::firstFrame(s, first);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("list_only/level:3/1440x2560", [](benchmark::State& s) {
            gt::Case c;
            c.size = {1440, 2560};
            gt::listOnly(s, c);
        })->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("update_only/level:3", [first](benchmark::State& s) {
            gt::updateOnly(s, first);
        })->Unit(benchmark::kMicrosecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
