#include <cstdio>

#include "app/lib/context.h"

namespace app {
// Replaced by the windowed front end.
int runWindowed(Context&, const Options&) {
    std::fprintf(stderr, "skyway: no window in this build; use --headless\n");
    return 1;
}
}  // namespace app
