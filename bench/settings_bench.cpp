// Stored settings: one committed write and one transaction of 8 keys (budget: median under 1 ms each),
// a scope that writes nothing (what a frame without a purchase or finish pays: no disk work), and
// 10,000 reads, on a real file in a temp folder, filled with the keys a played-through game has.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/settings/settings.h"

namespace {

namespace fs = std::filesystem;

// One store for every benchmark of the run; the folder goes when the program ends.
struct Store {
    fs::path dir;
    eng::Log log;
    std::unique_ptr<eng::Settings> settings;
    std::vector<std::string> keys;

    Store() {
        const char* tmp = std::getenv("TMPDIR");
        std::string tmpl = (fs::path(tmp && *tmp ? tmp : "/tmp") / "skyway-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        dir = tmpl;
        settings = eng::Settings::open(dir / eng::kSettingsFile, log);
        for (const char* k :
             {"First", "cashin", "cashget", "coins", "cashearned1", "mode", "level_number", "level_number_ab",
              "compare", "compare2", "compare3", "MNum", "iconnumber", "firstcontroller"}) {
            keys.emplace_back(k);
            settings->setInt(k, 3);
        }
        for (int i = 1; i <= 26; ++i) {
            keys.push_back("car" + std::to_string(i));
            settings->setInt(keys.back(), i % 2);
        }
        settings->setFloat("sound", 1.0f);
        settings->setString("username", "player one");
        keys.emplace_back("sound");
        keys.emplace_back("username");
    }
    ~Store() {
        settings.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Store& store() {
    static Store s;
    return s;
}

void BM_SettingsWrite(benchmark::State& state) {
    eng::Settings& s = *store().settings;
    std::int32_t cash = 0;
    for (auto _ : state) s.setInt("cashin", ++cash);
    // A write that failed would be fast and wrong: make it show.
    if (!store().log.lines().empty()) state.SkipWithError(store().log.lines().back().c_str());
}
BENCHMARK(BM_SettingsWrite)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// A finish: reward, unlock, progress and best time, and a purchase's two keys, 8 keys in one group.
void BM_SettingsTransaction8Keys(benchmark::State& state) {
    eng::Settings& s = *store().settings;
    std::int32_t n = 0;
    for (auto _ : state) {
        eng::Settings::Transaction t(s);
        ++n;
        for (const char* k :
             {"cashin", "cashget", "level_number", "level_number_ab", "compare", "car3", "coins"})
            s.setInt(k, n);
        s.setFloat("best_time_0_0", static_cast<float>(n));
    }
    if (!store().log.lines().empty()) state.SkipWithError(store().log.lines().back().c_str());
}
BENCHMARK(BM_SettingsTransaction8Keys)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_SettingsEmptyScope(benchmark::State& state) {
    eng::Settings& s = *store().settings;
    for (auto _ : state) {
        eng::Settings::Transaction t(s);
        benchmark::DoNotOptimize(s.getInt("cashin"));
    }
}
BENCHMARK(BM_SettingsEmptyScope)->Unit(benchmark::kNanosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_Settings10kReads(benchmark::State& state) {
    const Store& st = store();
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (int i = 0; i < 10000; ++i)
            sum += st.settings->getInt(st.keys[static_cast<std::size_t>(i) % st.keys.size()]);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Settings10kReads)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
