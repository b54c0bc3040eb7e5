// `skyway --autoplay`: the autopilot plays levels headless on a settings store of its own.
#include <cstdio>
#include <optional>

#include "app/lib/context.h"
#include "app/lib/temp_dir.h"
#include "content/play_autopilot.h"

namespace app {

int runAutoplay(const Options& given) {
    Options o = given;
    std::optional<TempDir> temp;
    if (!o.dataDir) {
        temp.emplace();
        if (temp->path().empty()) {
            std::fprintf(stderr, "skyway: no temporary folder could be made for the settings\n");
            return 2;
        }
        o.dataDir = temp->path();
    }
    auto ctx = makeContext(o, false);
    content::AutoplayRun run;
    run.mode = o.autoplay->mode;
    run.level = o.autoplay->level;
    run.car = o.car;
    content::AutoplayResult r = content::autoplay(ctx->engine, run);
    std::fprintf(r.finished ? stdout : stderr, "%s\n", r.line(run).c_str());
    return r.finished ? 0 : 1;
}

}  // namespace app
