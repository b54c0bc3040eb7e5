#pragma once
// Checks a whole scenario before anything runs: header keys, step kinds, value types, paths.
#include <optional>
#include <string>

#include "app/lib/scenario/state_report.h"

namespace app::scenario {

struct Invalid {
    int step = 0;  ///< 1-based; 0 for the header
    std::string reason;
};

/// Null when the document is a valid scenario.
std::optional<Invalid> validate(const Json& doc);

/// Every scene name the scenario loads ("scene", "load", "restart"), with the step that names it.
std::vector<std::pair<int, std::string>> scenesNamed(const Json& doc);

}  // namespace app::scenario
