#pragma once
// Checks a whole scenario before anything runs: header keys, step kinds, value types, paths.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "app/lib/scenario/state_report.h"

namespace app::scenario {

struct Invalid {
    int step = 0;  ///< 1-based; 0 for the header
    std::string reason;
};

/// Limits of a scenario file, checked before and while it is parsed so that no file can exhaust the
/// stack, the memory or the time of a run.
inline constexpr std::size_t kMaxScenarioBytes = 4u << 20;
inline constexpr int kMaxNesting = 64;               ///< lists and objects inside each other
inline constexpr long long kMaxFrames = 10'000'000;  ///< frames of the whole scenario
inline constexpr std::size_t kMaxPathBytes = 1024;   ///< a path naming something in the scene
/// Seconds a frame of the scenario may last: from a thousandth (finer steps only multiply frames)
/// to the engine's own cap of a third.
/// `dump` steps of a scenario: each is the whole state, about 1.4 MB of the report in "PlayMenu".
inline constexpr int kMaxDumps = 100;
inline constexpr double kMinDt = 0.001, kMaxDt = 1.0 / 3.0;

/// Parses the text of a scenario file (comments allowed) into `doc`; the reason when it is not
/// well-formed UTF-8, nests too deep, is too large, holds a number out of range or is not JSON.
std::optional<std::string> parseScenario(std::string_view text, Json& doc);

/// Null when the document is a valid scenario.
std::optional<Invalid> validate(const Json& doc);

/// Every scene name the scenario loads ("scene", "load", "restart"), with the step that names it.
std::vector<std::pair<int, std::string>> scenesNamed(const Json& doc);

}  // namespace app::scenario
