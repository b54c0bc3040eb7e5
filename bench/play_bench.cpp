// The play scene "PlayMenu": loading it with every level file (budget 50 ms) and one 60 Hz frame of
// driving on a level (budget 1 ms: logic and physics).
#include <benchmark/benchmark.h>

#include <memory>

#include "content/scenes.h"
#include "engine/core/engine.h"
#include "engine/settings/settings.h"
#include "engine/ui/widgets.h"
#include "game/keys.h"
#include "game/play/zire_play_ui.h"

namespace {

struct PlayEngine {
    eng::Engine e;
    std::unique_ptr<eng::Settings> settings = eng::Settings::open(":memory:", e.log());
    explicit PlayEngine(int mode) {
        e.setSettings(settings.get());
        settings->setInt(keys::mode, mode);
        content::registerScenes(e);
    }
    ~PlayEngine() { e.setSettings(nullptr); }
};

// Reads every level file and the car data, builds all tracks and both vehicle lists, wakes the
// scene and runs its first frame (the controller lays out the stored level).
void BM_LoadPlayMenu(benchmark::State& state) {
    PlayEngine p(0);
    for (auto _ : state) {
        p.e.loadSceneNow(content::kPlayScene);
        p.e.tick(1.0 / 60);
    }
    state.counters["objects"] = static_cast<double>(p.e.objects().size());
    state.SetLabel("budget 50 ms");
}
BENCHMARK(BM_LoadPlayMenu)->Unit(benchmark::kMillisecond);

// Model chosen, throttle held: one frame of logic and physics (about one fixed step) while the car
// drives level 1 of the mode.
void BM_DrivingFrame(benchmark::State& state) {
    PlayEngine p(static_cast<int>(state.range(0)));
    p.e.loadSceneNow(content::kPlayScene);
    p.e.tick(1.0 / 60);
    ZirePlayUI::inst->ModleSelctionBtn();
    p.e.input().overrideAxis("Vertical", 1.0f);
    p.e.advance(1.0);
    int frames = 0;
    for (auto _ : state) {
        p.e.tick(1.0 / 60);
        // Start over before the car runs out of track, so every frame is a driving frame.
        if (++frames == 300) {
            state.PauseTiming();
            p.e.loadSceneNow(content::kPlayScene);
            p.e.tick(1.0 / 60);
            ZirePlayUI::inst->ModleSelctionBtn();
            p.e.advance(1.0);
            frames = 0;
            state.ResumeTiming();
        }
    }
    state.SetLabel("budget 1 ms");
}
BENCHMARK(BM_DrivingFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
