// The play scene "PlayMenu": loading it with every level file (budget 50 ms), one 60 Hz frame of
// driving on a level (budget 1 ms: logic and physics), and the autopilot through every level
// (budget 30 s of wall time for the whole suite, each level at 3,000 x real time or faster).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "content/levels.h"
#include "content/play_autopilot.h"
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
// drives a level of the mode (level 1, or the heaviest: Deadly level 10, the most hazards and props).
void BM_DrivingFrame(benchmark::State& state) {
    PlayEngine p(static_cast<int>(state.range(0)));
    p.settings->setInt(keys::level_number, static_cast<int>(state.range(1)));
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
BENCHMARK(BM_DrivingFrame)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({0, 9})
    ->Args({2, 9})
    ->Unit(benchmark::kMicrosecond);

// Every shipped level played by the autopilot from Select to the finish with car model 0 and the
// dearest, model 25 (what tests/game/autopilot_levels_test.cpp runs). Reports each run's ratio of
// game time to wall time: the slowest (and which run) and the median. The level files are read
// once before the clock starts, as the game does at its first level: every later "PlayMenu" load
// (included in each run's time) reuses them.
void BM_AutopilotSuite(benchmark::State& state) {
    PlayEngine p(0);
    eng::Log quiet;
    const auto levels = content::loadLevels(content::levelsDir(), quiet);
    content::keptLevels(content::levelsDir(), quiet);
    std::vector<double> rates;
    double game = 0;
    int unfinished = 0;
    std::string slowest;
    for (auto _ : state) {
        for (const auto& l : levels)
            for (int car : {0, 25}) {
                auto t0 = std::chrono::steady_clock::now();
                content::AutoplayResult r = content::autoplay(p.e, {l.mode, l.index, car});
                double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                double rate = r.seconds / wall;
                if (rates.empty() || rate < *std::min_element(rates.begin(), rates.end()))
                    slowest = "mode " + std::to_string(l.mode) + " level " + std::to_string(l.index + 1) +
                              " car " + std::to_string(car);
                rates.push_back(rate);
                game += r.seconds;
                unfinished += !r.finished;
            }
    }
    std::sort(rates.begin(), rates.end());
    state.counters["runs"] = static_cast<double>(rates.size());
    state.counters["slowest_x_real_time"] = rates.empty() ? 0 : rates.front();
    state.counters["median_x_real_time"] = rates.empty() ? 0 : rates[rates.size() / 2];
    state.counters["game_s"] = game / static_cast<double>(state.iterations());
    state.counters["unfinished"] = unfinished;
    state.SetLabel("budget 30 s, each level >= 3000 x real time; slowest: " + slowest);
}
BENCHMARK(BM_AutopilotSuite)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
