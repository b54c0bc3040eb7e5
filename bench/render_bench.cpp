// The windowed build on this machine's GL (Mesa llvmpipe under Xvfb):
//   BM_Frame2000BoxesAnd40Widgets: one whole frame at 1280x720 (goal: 200 fps or more);
//   BM_StartToFirstFrame: window, GL, fonts, shaders, scene and the first picture (goal: 0.15 s);
// the peak resident memory of the process is reported as a counter (goal: under 100 MiB).
// Run: xvfb-run -a -s "-screen 0 1280x720x24" build/<dir>/bench/render_bench
#include <benchmark/benchmark.h>
#include <imgui.h>
#include <sys/resource.h>

#include <chrono>

#include "engine/graphics/graphics.h"
#include "engine/platform/front_end.h"
#include "engine/settings/settings.h"
#include "engine/ui/widgets.h"

namespace {

// Each call gives the same scene, since positions, turns and colours come from the loop index
// alone, so runs can be compared with each other.
void buildBenchScene(eng::Engine& e) {
    auto& cam = e.create("Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 25, -60});
    cam.transform().lookAt({0, 0, 20});
    cam.addComponent<eng::Camera>();
    e.create("Sun").addComponent<eng::Light>().transform().setEulerAngles({50, 30, 0});
    for (int i = 0; i < 2000; ++i) {
        auto& g = e.create("Box");
        // Boxes form 50 columns and 40 rows spaced 2.5 apart: i = 0 sits at x = -62, z = 0, and i
        // = 1999 at x = 60.5, z = 97.5.
        g.transform().setPosition({static_cast<float>(i % 50) * 2.5f - 62,
                                   0.5f + static_cast<float>(i % 7) * 0.3f,
                                   static_cast<float>(i / 50) * 2.5f});
        g.transform().setEulerAngles({0, static_cast<float>(i * 17 % 360), 0});
        auto& m = g.addComponent<eng::MeshRenderer>();
        m.color = {0.3f + 0.1f * static_cast<float>(i % 7), 0.5f, 0.8f - 0.1f * static_cast<float>(i % 5), 1};
    }
    auto& canvas = e.create("Canvas");
    canvas.addComponent<eng::Canvas>();
    for (int i = 0; i < 40; ++i) {
        auto& g = e.create("W" + std::to_string(i), &canvas);
        auto& r = g.addComponent<eng::UiRect>();
        // Eight columns by five rows: i = 0 is anchored at (0.1, 0.12) and i = 39 at (0.9, 0.88).
        r.anchor = {0.1f + 0.8f * static_cast<float>(i % 8) / 7,
                    0.12f + 0.76f * static_cast<float>(i / 8) / 4};
        r.size = {130, 60};
        // Every fourth widget is an image, which leaves 30 buttons; i = 3 shows the coin and i = 7
        // the star.
        if (i % 4 == 3) {
            g.addComponent<eng::Image>().icon = i % 8 == 3 ? "coin" : "star";
        } else {
            auto& b = g.addComponent<eng::Button>();
            b.label = "Level " + std::to_string(i + 1);
            b.interactable = i % 5 != 0;
        }
    }
}

// Member order matters: settings is initialised from the engine's log, and destruction runs in
// reverse, so the front end goes before the settings and engine it was opened with.
struct Run {
    eng::Engine engine;
    std::unique_ptr<eng::Settings> settings = eng::Settings::open(":memory:", engine.log());
    std::unique_ptr<eng::platform::FrontEnd> front;
    std::string error;
    bool open() {
        engine.setSettings(settings.get());
        eng::platform::FrontEnd::Config cfg;
        // With vsync on, the frame rate would be capped by the display's refresh and not show the
        // cost of a frame.
        cfg.window.vsync = false;
        cfg.audio = false;
        front = eng::platform::FrontEnd::open(engine, cfg, &error);
        if (!front) return false;
        engine.registerScene("Bench", buildBenchScene);
        engine.loadSceneNow("Bench");
        return true;
    }
};

// On Linux ru_maxrss is in KiB, hence the division by 1024. It is a high-water mark for the whole
// process, so it also covers benchmarks that ran earlier.
void peakMemory(benchmark::State& state) {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    state.counters["peak_MiB"] = static_cast<double>(ru.ru_maxrss) / 1024.0;
}

// state.range(0) = 1: one box turns every frame, so the shadow map is drawn again each frame (as
// while driving); 0: a still scene, whose shadow map is kept.
void BM_Frame2000BoxesAnd40Widgets(benchmark::State& state) {
    Run run;
    if (!run.open()) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    eng::Transform& spinner = run.engine.find("Box")->transform();
    auto step = [&] {
        if (state.range(0)) spinner.rotate(eng::kUp, 3);
        run.front->frame(1.0 / 60);
    };
    // Ten untimed frames keep first-use work out of the measured ones.
    for (int i = 0; i < 10; ++i) step();
    for (auto _ : state) step();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["meshes"] = static_cast<double>(run.front->renderer().lastFrame().meshCount());
    if (ImDrawData* d = ImGui::GetDrawData()) state.counters["ui_vertices"] = d->TotalVtxCount;
    peakMemory(state);
}
// Wall time is used because the default CPU time counts the main thread only, while a software
// rasteriser may work in others.
BENCHMARK(BM_Frame2000BoxesAnd40Widgets)
    ->ArgName("moving")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3)
    ->UseRealTime();

void BM_StartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        Run run;
        if (!run.open()) {
            state.SkipWithError(run.error.c_str());
            return;
        }
        // The clock stops before run is destroyed at the end of the loop body, so teardown is not
        // counted.
        run.front->frame(1.0 / 60);
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    peakMemory(state);
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
