#include <cstdio>

#include "app/lib/context.h"

namespace app {
// Replaced by the scenario runner.
int runScenario(Context&, const Options&) {
    std::fprintf(stderr, "skyway: scenarios are not available in this build\n");
    return 2;
}
}  // namespace app
