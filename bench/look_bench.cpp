// Loading the play scene "PlayMenu" in the window, with every model and picture its garage and
// track show, to its first drawn frame (1280x720, Mesa llvmpipe under Xvfb), after the menu was
// drawn as the game draws it at launch:
//   BM_PlayMenuFirstLoad  the process's first load: models and pictures read from their files and
//                         sent to GL (budget: the garage's first frame 0.3 s after Select);
//   BM_PlayMenuLoad       every load after it, with what was read kept (budget 50 ms).
// Run: xvfb-run -a -s "-screen 0 1280x720x24" build/<dir>/bench/look_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "app/lib/context.h"
#include "content/scenes.h"
#include "engine/platform/front_end.h"

namespace {

namespace fs = std::filesystem;

struct Game {
    fs::path dir = fs::temp_directory_path() / ("sky_look_bench_" + std::to_string(::getpid()));
    std::unique_ptr<app::Context> ctx;
    std::unique_ptr<eng::platform::FrontEnd> front;
    std::string error;

    bool open() {
        app::Options o;
        o.dataDir = dir;
        ctx = app::makeContext(o, false);
        eng::platform::FrontEnd::Config cfg;
        cfg.window.vsync = false;
        cfg.audio = false;
        front = eng::platform::FrontEnd::open(ctx->engine, cfg, &error);
        if (!front) return false;
        // The menu first, as at launch (its shaders are built as it is first drawn).
        ctx->engine.loadSceneNow(content::kMenuScene);
        for (int i = 0; i < 10; ++i) front->frame(1.0 / 60);
        return true;
    }
    ~Game() {
        front.reset();
        ctx.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Seconds from the load to its first frame handed to GL (the rasteriser finishes it while the
    // next frame's work runs).
    double load() {
        auto t0 = std::chrono::steady_clock::now();
        ctx->engine.loadSceneNow(content::kPlayScene);
        front->frame(1.0 / 60);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
};

Game& game() {
    static Game g;
    static bool opened = g.open();
    (void)opened;
    return g;
}

void BM_PlayMenuFirstLoad(benchmark::State& state) {
    Game& g = game();
    if (!g.front) return state.SkipWithError(g.error.c_str());
    for (auto _ : state) state.SetIterationTime(g.load());
    state.counters["meshes"] = static_cast<double>(g.front->renderer().lastFrame().meshCount());
}
BENCHMARK(BM_PlayMenuFirstLoad)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PlayMenuLoad(benchmark::State& state) {
    Game& g = game();
    if (!g.front) return state.SkipWithError(g.error.c_str());
    for (auto _ : state) state.SetIterationTime(g.load());
}
BENCHMARK(BM_PlayMenuLoad)->UseManualTime()->Iterations(10)->Repetitions(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
