#pragma once
// The best run of each level (finished, by time), kept in the settings file in a table of its own
// ("best_runs", one row a level named "<mode>_<level>"), never among the settings' keys.
#include <optional>
#include <string>

#include "game/replay/run_record.h"

namespace eng {
class Log;
class Settings;
}  // namespace eng

namespace replay {

inline constexpr const char* kBestRunsTable = "best_runs";

/// "<mode>_<level>", level counted from 0.
std::string bestRunName(int mode, int level);

/// The level's stored best run; none when there is none or its row cannot be read (said in the log).
std::optional<RunRecord> readBestRun(eng::Settings& s, eng::Log& log, int mode, int level);

/// Keeps `r` as its level's best run when no readable one is stored or `r` is faster; true when it
/// did. Inside a settings transaction scope (the finish's reward and best time) the row reaches the
/// file in the same SQLite transaction.
bool offerBestRun(eng::Settings& s, eng::Log& log, const RunRecord& r);

}  // namespace replay
