#pragma once
// The checks of an "expect" step against the running game.
#include <cstddef>
#include <optional>
#include <string>

#include "app/lib/context.h"
#include "app/lib/scenario/state_report.h"

namespace app::scenario {

/// Why a step failed: a value that differs from the expected one, or a reason when there is no
/// value to compare (a path that does not resolve, a button that cannot be clicked).
struct Failure {
    int step = 0;
    std::string kind;  ///< "text", "settings", "click", ...
    std::string path;  ///< the path or key checked; empty for scene-wide checks
    Json expected = nullptr, actual = nullptr;
    std::string reason;
    std::string note;  ///< added context ("still after 10 s")

    std::string message() const;
    Json toJson() const;
};

/// Where the log and the service call lists stood at the last expect.
struct Marks {
    std::size_t log = 0, analytics = 0, ads = 0, opened = 0;
    static Marks now(Context& c);
};

/// Numbers within 1e-3, lists entry by entry, everything else exactly.
bool sameValue(const Json& expected, const Json& actual);

/// The first check of `expect` that does not hold, in the order written.
std::optional<Failure> checkExpect(Context& c, const Json& expect, const Marks& since);

}  // namespace app::scenario
