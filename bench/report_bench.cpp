// The scenario report of a store with many keys: one dump of the whole state, which must grow in
// proportion to the keys (a quadratic dump took 58 s for 100,000 keys).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/lib/context.h"
#include "app/lib/scenario/state_report.h"
#include "content/scenes.h"

namespace {

namespace fs = std::filesystem;

void BM_ReportOfManyKeys(benchmark::State& state) {
    std::string tmpl = (fs::temp_directory_path() / "skyway-report-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    {
        app::Options o;
        o.headless = true;
        o.dataDir = tmpl;
        auto c = app::makeContext(o, false);
        c->engine.loadSceneNow(content::kMenuScene);
        for (int i = 0; i < state.range(0); ++i) c->settings->setInt("key" + std::to_string(i), i);
        for (auto _ : state) benchmark::DoNotOptimize(app::scenario::dumpState(*c, "bench").dump());
        state.SetComplexityN(state.range(0));
    }
    std::error_code ec;
    fs::remove_all(tmpl, ec);
}
BENCHMARK(BM_ReportOfManyKeys)
    ->RangeMultiplier(4)
    ->Range(1000, 16000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
