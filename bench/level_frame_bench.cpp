// The frame rate in a level, windowed, on this machine's GL (Mesa llvmpipe under Xvfb), 1280x720:
// the autopilot drives the heaviest shipped level (most meshes drawn) so the camera, the shadow
// map and the car move every frame. Both looks in one run, side by side:
//   look:0  hard shadow edges (one filtered tap), no multisampling: the renderer as it was;
//   look:1  soft shadow edges (four taps): what ships on software GL, where multisampling is off;
//   look:2  soft shadow edges and 4x multisampled polygon edges: what ships on a GPU.
// And the steps of the quality setting (keys::quality, 1 HIGH .. 4 LOWEST), each held fixed, as
// shipped on software GL (look:1 at HIGH): what the automatic choice picks from.
// Goal: 250 fps or more with every visual feature on.
// Run: xvfb-run -a -s "-screen 0 1280x720x24" build/<dir>/bench/level_frame_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "app/lib/context.h"
#include "content/play_autopilot.h"
#include "content/scenes.h"
#include "engine/platform/front_end.h"
#include "engine/settings/settings.h"
#include "game/keys.h"
#include "game/play/zire_play_ui.h"

namespace {

namespace fs = std::filesystem;

struct Level {
    int mode = 0, number = 0;
    std::size_t meshes = 0;
};

struct Game {
    fs::path dir = fs::temp_directory_path() / ("sky_level_bench_" + std::to_string(::getpid()));
    std::unique_ptr<app::Context> ctx;
    std::unique_ptr<eng::platform::FrontEnd> front;
    std::string error;

    bool open(int look, int quality = 0) {
        app::Options o;
        o.dataDir = dir;
        ctx = app::makeContext(o, false);
        ctx->settings->setInt(keys::quality, quality);
        eng::platform::FrontEnd::Config cfg;
        cfg.qualityKey = keys::quality;
        cfg.window.vsync = false;
        cfg.audio = false;
        cfg.renderer.softShadows = look >= 1;
        cfg.renderer.multisamples = look >= 2 ? 4 : look == 1 ? -1 : 0;
        front = eng::platform::FrontEnd::open(ctx->engine, cfg, &error);
        return front != nullptr;
    }
    ~Game() {
        content::PlayAutopilot::engaged = false;
        front.reset();
        ctx.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The level laid out, the car chosen, the autopilot at the wheel.
    void start(const Level& l) {
        ctx->settings->setInt(keys::mode, l.mode);
        ctx->settings->setInt(keys::level_number, l.number);
        content::PlayAutopilot::engaged = true;
        ctx->engine.loadSceneNow(content::kPlayScene);
        front->frame(1.0 / 60);
        ZirePlayUI::inst->ModleSelctionBtn();
        front->frame(1.0 / 60);
    }
    std::size_t meshes() const { return front->renderer().lastFrame().meshCount(); }
};

// Every shipped level has a file; the one that draws the most meshes at the start is the heaviest.
Level heaviest(Game& g) {
    Level best;
    for (int mode = 0; mode < 3; ++mode)
        for (int n = 0; n < 20; ++n) {
            g.ctx->settings->setInt(keys::mode, mode);
            g.ctx->settings->setInt(keys::level_number, n);
            g.ctx->engine.loadSceneNow(content::kPlayScene);
            const ZirePlayUI& u = *ZirePlayUI::inst;
            const auto& list = mode == 0 ? u.levels : mode == 1 ? u.levels2 : u.levels3;
            if (n >= static_cast<int>(list.size())) break;
            if (!list[static_cast<std::size_t>(n)]) continue;
            g.start({mode, n, 0});
            for (int i = 0; i < 30; ++i) g.front->frame(1.0 / 60);
            if (g.meshes() > best.meshes) best = {mode, n, g.meshes()};
        }
    return best;
}

void levelFrames(benchmark::State& state, int look, int quality) {
    Game g;
    if (!g.open(look, quality)) {
        state.SkipWithError(g.error.c_str());
        return;
    }
    static const Level level = heaviest(g);
    g.start(level);
    long frames = 0;
    for (auto _ : state) {
        g.front->frame(1.0 / 60);
        // A run that ended (a fall, the finish) starts again, outside the timing.
        if (++frames % 900 == 0 ||
            !g.ctx->engine.find("PlayCanvas/CarCanvas/CarControlsPanel")->activeInHierarchy()) {
            state.PauseTiming();
            g.start(level);
            state.ResumeTiming();
        }
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["meshes"] = static_cast<double>(g.meshes());
    state.counters["mode"] = level.mode;
    state.counters["level"] = level.number;
}
void BM_LevelFrame(benchmark::State& state) { levelFrames(state, static_cast<int>(state.range(0)), 1); }
void BM_LevelFrameQuality(benchmark::State& state) {
    levelFrames(state, 1, static_cast<int>(state.range(0)));
}

BENCHMARK(BM_LevelFrame)
    ->ArgName("look")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(4)
    ->UseRealTime();
BENCHMARK(BM_LevelFrameQuality)
    ->ArgName("quality")
    ->DenseRange(1, eng::kQualityStepCount)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(4)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
