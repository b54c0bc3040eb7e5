// One frame of the engine's own work: 2,000 objects with one component each (budget 0.2 ms).
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"

namespace {

struct Spinner : eng::Behaviour<Spinner> {
    static constexpr const char* kName = "Spinner";
    float angle = 0;
    void update() override { angle += 90.0f * engine().time().deltaTime; }
};

void BM_FrameOf2000Objects(benchmark::State& state) {
    eng::Engine e;
    e.registerScene("Bench", [](eng::Engine& en) {
        for (int i = 0; i < 2000; ++i) en.create("Obj" + std::to_string(i)).addComponent<Spinner>();
    });
    e.loadSceneNow("Bench");
    e.tick(1.0 / 60);
    for (auto _ : state) e.tick(1.0 / 60);
    state.SetLabel("budget 0.2 ms");
}
BENCHMARK(BM_FrameOf2000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
