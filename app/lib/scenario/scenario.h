#pragma once
// Scripted play: a JSON scenario of clicks, calls, input, waits and expectations run headless on
// the virtual clock, with a JSON report of the whole state. docs/scenarios.md describes the format.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/lib/context.h"
#include "app/lib/scenario/state_report.h"

namespace app::scenario {

struct RunConfig {
    std::filesystem::path file;                    ///< the scenario; also names it in messages
    std::optional<std::filesystem::path> report;   ///< where the report goes, if anywhere
    std::optional<std::filesystem::path> dataDir;  ///< default: a fresh temporary folder, removed after
    Options options;                               ///< seed, verbose and start scene are taken from here
    /// Called on every context the run makes (start and each restart), before any scene loads;
    /// tests register their own scenes here.
    std::function<void(Context&)> prepare;
};

struct Outcome {
    int code = 0;         ///< 0 every expectation held, 1 one failed, 2 not a valid scenario
    std::string message;  ///< the line to print
    Json report;
};

/// Reads, checks and plays the scenario file.
Outcome runFile(const RunConfig& cfg);
/// Checks and plays an already parsed scenario (cfg.file only names it).
Outcome runDocument(const Json& doc, const RunConfig& cfg);

}  // namespace app::scenario

namespace app {
/// `skyway --scenario` without a context made beforehand, so the player's own data folder is never
/// opened for a scenario.
int runScenario(const Options& o);
}  // namespace app
