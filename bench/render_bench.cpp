// What one frame costs: the game's update and the stage composited, as the window does it, for a
// scene at a size and with a compositor.
//
//   render_bench [--scene level:3|main|levels] [--size WxH] [--compositor cpu|gpu]
//                [--frames N] [--sleep-ms N [--idle sleep|spin|flush]]
//                [--sampler plain|sse41|avx2] [Google Benchmark's own options]
//
// Without --scene or --size it measures level 3 (its train turning) and the main menu (four
// buttons spinning) at 720x1280 and at 1440x2560, and the first frame of level 3, which draws
// every picture. The frame is drawn over the last one, as a window keeps it: only what changed
// is composited and copied. On the CPU the target is an image in memory; on the GPU it is a
// window of that size (a display is needed: under Xvfb, Mesa's llvmpipe stands in for a GPU).
// Beside the time, a CPU frame counts the pixels it listed as changed (listed_px) and those
// that really differ from the frame before (differ_px), over some frames after the timed ones.
// With --frames it draws exactly N frames and counts nothing: what callgrind is to measure.
// With --sleep-ms the CPU frames sleep that long between them, untimed, as the window's loop
// does (a warm frame against a back-to-back one); --idle spin stays busy as long instead, and
// --idle flush sleeps after reading through 64 MB, which leaves the caches cold: which of them
// makes a frame slower tells why. `turned` times only the sampling of the turned
// pictures in each frame's changed boxes, per changed pixel they cover (ns_per_px); --sampler
// picks the way it samples (the best this processor runs by default).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "bench/gpu_frame.h"
#include "game/drive/scenes.h"
#include "platform/cairo/pixel_blend.h"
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
    int sleepMs = 0;  // between CPU frames, untimed
    enum class Idle { sleep, spin, flush } idle = Idle::sleep;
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

// Between two frames, as --sleep-ms and --idle say.
void idle(const Case& c) {
    const auto wait = std::chrono::milliseconds(c.sleepMs);
    if (c.idle == Case::Idle::spin) {
        const auto until = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < until) {
        }
        return;
    }
    if (c.idle == Case::Idle::flush) {
        static std::vector<std::uint64_t> other(std::size_t{8} << 20, 1);
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < other.size(); i += 8) sum += other[i]++;
        benchmark::DoNotOptimize(sum);
    }
    std::this_thread::sleep_for(wait);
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
        if (c.sleepMs > 0) {
            state.PauseTiming();
            idle(c);
            state.ResumeTiming();
        }
        g.tick(1);
        renderer.drawStageOver(cr, g.stage(), place.scale);
        cairo_surface_flush(target.get());
        benchmark::ClobberMemory();
    }
    if (c.frames == 0) countChanges(state, g, renderer, cr, target.get(), place.scale);
    cairo_destroy(cr);
}

// The turned pictures of each frame alone, sampled into its changed boxes as the CPU compositor
// samples them (but for the opaque discs over them, which it skips), per changed pixel they
// cover.
void turnedOnly(benchmark::State& state, const Case& c) {
    const auto scene = sceneFor(c.scene);
    if (!scene) return state.SkipWithError("no scene");
    struct Keeping final : Compositor {
        std::unordered_map<PictureId, PictureImage> pictures;
        FrameList last;
        void addPicture(PictureId id, const PictureImage& image) override { pictures[id] = image; }
        void dropPicture(PictureId id) override { pictures.erase(id); }
        void composite(const FrameList& f) override { last = f; }
    } keeping;
    StageRenderer renderer;
    const cairo_matrix_t m = matrixOf(placeStage(c.size));
    const Surface target(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, c.size.width, c.size.height));
    const blend::Target t{cairo_image_surface_get_data(target.get()),
                          cairo_image_surface_get_stride(target.get())};
    const PixelBox all{0, 0, c.size.width, c.size.height};
    double pixels = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene->session->tick(1);
        renderer.compose(keeping, scene->session->stage(), m, c.size.width, c.size.height);
        const FrameList& f = keeping.last;
        const std::vector<PixelBox> boxes = f.whole ? std::vector<PixelBox>{f.stage} : f.changed;
        state.ResumeTiming();
        for (const PixelBox& box : boxes) {
            for (const FramePaint& p : f.paints) {
                const PixelBox where = box.intersection(p.box).intersection(all);
                const bool slid = p.place.xy == 0 && p.place.yx == 0;
                if (where.empty() || p.upright || p.picture == 0 || slid) continue;
                const auto it = keeping.pictures.find(p.picture);
                if (it == keeping.pictures.end()) continue;
                const PixelBox extents = p.box.intersection(all);
                const blend::Disc disc{p.box.x + p.box.width / 2.0, p.box.y + p.box.height / 2.0,
                                       p.box.width / 2.0 + 1.5};
                blend::turned(t, where, it->second,
                              blend::samplingFor(p.place, p.left, p.top, extents), extents.x,
                              p.clipped ? &disc : nullptr);
                pixels += static_cast<double>(where.width) * where.height;
            }
        }
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_px"] = benchmark::Counter(
        pixels * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["px"] = benchmark::Counter(pixels, benchmark::Counter::kAvgIterations);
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
    benchmark::RegisterBenchmark(nameOf("turned", c).c_str(), [c](benchmark::State& s) {
        turnedOnly(s, c);
    })->Unit(benchmark::kMillisecond);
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
        } else if (a == "--sleep-ms" && hasValue) {
            chosen.sleepMs = std::atoi(argv[++i]);
            if (chosen.sleepMs < 0 || chosen.sleepMs > 1000) {
                std::fprintf(stderr, "render_bench: --sleep-ms is 0 to 1000\n");
                return 2;
            }
        } else if (a == "--idle" && hasValue) {
            const std::string_view v = argv[++i];
            if (v != "sleep" && v != "spin" && v != "flush") {
                std::fprintf(stderr, "render_bench: --idle is sleep, spin or flush\n");
                return 2;
            }
            chosen.idle = v == "spin"    ? gt::Case::Idle::spin
                          : v == "flush" ? gt::Case::Idle::flush
                                         : gt::Case::Idle::sleep;
        } else if (a == "--sampler" && hasValue) {
            const std::string_view v = argv[++i];
            const bool known = v == "plain" || v == "sse41" || v == "avx2";
            const gt::blend::Sampler how = v == "avx2"    ? gt::blend::Sampler::avx2
                                           : v == "sse41" ? gt::blend::Sampler::sse41
                                                          : gt::blend::Sampler::plain;
            if (!known || !gt::blend::use(how)) {
                std::fprintf(stderr, "render_bench: no sampler %s on this processor\n", argv[i]);
                return 2;
            }
        } else if (a == "--scene" || a == "--size" || a == "--compositor" || a == "--frames" ||
                   a == "--sleep-ms" ||
                   a == "--idle" || a == "--sampler") {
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
