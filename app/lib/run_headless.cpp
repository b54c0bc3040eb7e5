/*
 * Plays one scene without a window in fixed steps of 1/60 s, so the pace of the machine does not
 * matter, until the frames run out or a quit is requested.
 */
#include <cstdio>

#include "app/lib/context.h"
#include "content/scenes.h"

namespace app {

int runHeadless(Context& c, const Options& o) {
    std::string scene = o.scene.empty() ? content::kMenuScene : o.scene;
    if (!c.engine.hasScene(scene)) {
        std::fprintf(stderr, "skyway: no scene named '%s'\n", scene.c_str());
        return 2;
    }
    c.engine.loadSceneNow(scene);
    // A given 0 is kept: the scene is loaded but no frame runs.
    long frames = o.frames >= 0 ? o.frames : 300;
    for (long i = 0; i < frames && !c.engine.quitRequested(); ++i) {
        c.engine.tick(1.0 / 60.0);
        if (c.ads) c.ads->update(1.0 / 60.0);
    }
    return 0;
}

}  // namespace app
