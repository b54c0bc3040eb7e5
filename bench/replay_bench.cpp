// Recorded runs: what the tape costs a driving frame (budget 1 % of the frame), and a recorded run
// played back headless (budget 1,000 x real time), on Deadly level 3 driven by the autopilot at 60 Hz.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <variant>

#include "content/play_autopilot.h"
#include "content/play_replay.h"
#include "content/scenes.h"
#include "engine/core/engine.h"
#include "engine/settings/settings.h"
#include "engine/ui/widgets.h"
#include "game/keys.h"
#include "game/play/zire_play_ui.h"
#include "game/replay/replay_viewer.h"
#include "game/replay/run_tape.h"

namespace {

struct PlayEngine {
    eng::Engine e;
    std::unique_ptr<eng::Settings> settings = eng::Settings::open(":memory:", e.log());
    PlayEngine() {
        e.setSettings(settings.get());
        content::registerScenes(e);
    }
    ~PlayEngine() { e.setSettings(nullptr); }
};

// The run every case uses.
replay::RunRecord recorded(PlayEngine& p) {
    content::AutoplayRun run{2, 2, 0};
    run.frameDt = 1.0 / 60;
    content::autoplay(p.e, run);
    return RunTape::inst->record();
}

// One driving frame at 60 Hz with the tape recording (arg 1) and with it taken off the engine (arg 0).
void BM_DrivingFrameTape(benchmark::State& state) {
    PlayEngine p;
    p.settings->setInt(keys::mode, 2);
    p.settings->setInt(keys::level_number, 2);
    auto start = [&] {
        p.e.loadSceneNow(content::kPlayScene);
        p.e.tick(1.0 / 60);
        ZirePlayUI::inst->ModleSelctionBtn();
        p.e.input().overrideAxis("Vertical", 1.0f);
        p.e.advance(1.0);
        if (!state.range(0)) p.e.setRunTap(nullptr);
    };
    start();
    int frames = 0;
    for (auto _ : state) {
        p.e.tick(1.0 / 60);
        if (++frames == 300) {
            state.PauseTiming();
            start();
            frames = 0;
            state.ResumeTiming();
        }
    }
    state.SetLabel(state.range(0) ? "tape on" : "tape off");
}
BENCHMARK(BM_DrivingFrameTape)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The tape's own work for one frame of a 60 Hz driving frame: the frame's step and one physics
// step's controls and pose (a 60 Hz frame has 0.83 steps on average, so this is an upper bound).
void BM_TapeFrame(benchmark::State& state) {
    PlayEngine p;
    recorded(p);
    p.e.loadSceneNow(content::kPlayScene);
    p.e.tick(1.0 / 60);
    ZirePlayUI::inst->ModleSelctionBtn();
    p.e.advance(1.0);
    RunTape* tape = RunTape::inst.get();
    p.e.setRunTap(nullptr);  // only the calls below
    long n = 0;
    for (auto _ : state) {
        tape->frameStarting(1.0 / 60);
        tape->fixedStepDone();
        if (++n % 100000 == 0) {
            state.PauseTiming();
            p.e.loadSceneNow(content::kPlayScene);  // a fresh tape, before it fills up
            p.e.tick(1.0 / 60);
            ZirePlayUI::inst->ModleSelctionBtn();
            p.e.advance(1.0);
            p.e.setRunTap(nullptr);
            tape = RunTape::inst.get();
            state.ResumeTiming();
        }
    }
    state.SetLabel("budget 1 % of BM_DrivingFrameTape/0");
}
BENCHMARK(BM_TapeFrame)->Unit(benchmark::kNanosecond);

// A whole recorded run played back: game time over wall time, and the file's size per minute.
void BM_PlayBack(benchmark::State& state) {
    PlayEngine p;
    const replay::RunRecord rec = recorded(p);
    double wall = 0;
    bool exact = true;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        content::PlaybackResult r = content::playBack(p.e, rec);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        exact = exact && r.exact();
    }
    state.counters["x_real_time"] = rec.seconds * static_cast<double>(state.iterations()) / wall;
    state.counters["run_s"] = rec.seconds;
    state.counters["kb_per_min"] =
        static_cast<double>(replay::encode(rec).size()) / 1024 / (rec.drivingSeconds() / 60);
    state.counters["exact"] = exact;
    state.SetLabel("budget 1000 x real time, 30 KB a minute");
}
BENCHMARK(BM_PlayBack)->Unit(benchmark::kMillisecond);

// A run of two minutes of driving on Deadly 3: the car waits a minute after Select (the props go on
// moving meanwhile), then the autopilot drives it to the finish. Watched, with the reward paid.
std::shared_ptr<const replay::RunRecord> twoMinutes(PlayEngine& p) {
    p.settings->setInt(keys::mode, 2);
    p.settings->setInt(keys::level_number, 2);
    p.e.loadSceneNow(content::kPlayScene);
    p.e.tick(1.0 / 60);
    // Clicked, so the run has it (a replay presses the buttons the run pressed).
    p.e.find("PlayCanvas/CarSelectionPanel/Select")->getComponent<eng::Button>()->click();
    p.e.advance(60);
    content::PlayAutopilot::engaged = true;
    for (int f = 0; f < 60 * 300 && !RunTape::inst->done(); ++f) p.e.tick(1.0 / 60);
    content::PlayAutopilot::engaged = false;
    p.e.advance(5);  // the reward, and the count
    return std::make_shared<const replay::RunRecord>(RunTape::inst->record());
}

// What Watch does once per run: the run played again headless from its start in an engine of its
// own, the level's changing parts taken down as a timeline. Budget: a seek's, 150 ms.
// The process's peak resident memory so far, MiB (Linux), 0 where unknown.
double peakMiB() {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return 0;
}

void BM_ViewerRerun(benchmark::State& state) {
    PlayEngine p;
    auto run = twoMinutes(p);
    const double peakBefore = peakMiB();
    std::size_t parts = 0, bytes = 0;
    for (auto _ : state) {
        auto w = content::replayWorld(p.e, *run);
        if (auto* t = std::get_if<replay::WorldTimeline>(&w)) {
            parts = t->parts.size();
            bytes = t->bytes();
        } else {
            state.SkipWithError(std::get<std::string>(w).c_str());
            break;
        }
    }
    state.counters["run_s"] = run->drivingSeconds();
    state.counters["parts"] = static_cast<double>(parts);
    state.counters["timeline_kb"] = static_cast<double>(bytes) / 1024;
    state.counters["peak_rise_mib"] = peakMiB() - peakBefore;  // the second engine's scene, at most
    state.counters["peak_mib"] = peakMiB();
    state.SetLabel("budget 150 ms");
}
BENCHMARK(BM_ViewerRerun)->Unit(benchmark::kMillisecond);

// The replay viewer's seek on that run, back or on, the world shown at that moment, and the frame
// that shows it. Budget 150 ms.
void BM_ViewerSeek(benchmark::State& state) {
    PlayEngine p;
    auto run = twoMinutes(p);
    ReplayViewer* v = p.e.findComponent<ReplayViewer>(true);
    v->watch(run);
    std::uint32_t x = 12345;
    for (auto _ : state) {
        x = x * 1664525u + 1013904223u;
        v->seek(v->length() * static_cast<double>(x >> 8) / static_cast<double>(1u << 24));
        p.e.tick(1.0 / 60);
    }
    state.counters["run_s"] = v->length();
    state.counters["world"] = v->lastCoin ? 1 : 0;
    state.SetLabel("budget 150 ms a seek");
}
BENCHMARK(BM_ViewerSeek)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
