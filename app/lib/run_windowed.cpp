#include <SDL.h>

#include <cstdio>
#include <string>

#include "app/lib/context.h"
#include "app/lib/inspector.h"
#include "app/lib/window_ads.h"
#include "content/scenes.h"
#include "engine/platform/front_end.h"

namespace app {

// The windowed main loop; the only place that reads the wall clock.
int runWindowed(Context& c, const Options& o) {
    std::string scene = o.scene.empty() ? content::kMenuScene : o.scene;
    if (!c.engine.hasScene(scene)) {
        std::fprintf(stderr, "skyway: no scene named '%s'\n", scene.c_str());
        return 2;
    }
    Uint64 launched = SDL_GetPerformanceCounter();
    eng::platform::FrontEnd::Config cfg;
    cfg.window.width = o.windowWidth;
    cfg.window.height = o.windowHeight;
    std::string error;
    auto front = eng::platform::FrontEnd::open(c.engine, cfg, &error);
    if (!front) {
        std::fprintf(stderr, "skyway: %s\n", error.c_str());
        return 1;
    }
    eng::Log& log = c.engine.log();
    front->window().onFocusChanged = [&log](bool focused) {
        log.info(focused ? "focus gained" : "focus lost");
    };

    auto* ads = dynamic_cast<services::LocalAdvertising*>(c.ads.get());
    auto w = [&] { return static_cast<float>(front->window().width()); };
    auto h = [&] { return static_cast<float>(front->window().height()); };
    if (ads)
        front->overlayPointer = [&](eng::Vec2 p, bool held) { return adsPointer(*ads, p, held, w(), h()); };
    bool inspector = false;
    front->drawOverlay = [&] {
        // F1 opens and closes the inspector; its own close box clears the flag.
        if (c.engine.input().keyDown(eng::Key::F1)) inspector = !inspector;
        if (inspector) drawInspector(c.engine, &inspector);
        if (ads) drawAds(*ads, w(), h());
    };

    c.engine.loadSceneNow(scene);
    const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    bool shot = !o.screenshot.empty();
    long frames = o.frames >= 0 ? o.frames : (shot ? 60 : -1);
    for (long n = 1;; ++n) {
        Uint64 now = SDL_GetPerformanceCounter();
        double dt = static_cast<double>(now - last) / ticks;
        last = now;
        if (c.ads) c.ads->update(dt);
        bool lastFrame = frames >= 0 && n >= frames;
        bool going = front->frame(dt, !(lastFrame && shot));
        if (n == 1)
            log.info("first frame after " + std::to_string(static_cast<double>(now - launched) / ticks) +
                     " s");
        if (lastFrame) {
            if (shot) {
                if (!front->window().savePng(o.screenshot, &error)) {
                    std::fprintf(stderr, "skyway: %s\n", error.c_str());
                    return 1;
                }
                front->present();
            }
            break;
        }
        if (!going) break;
    }
    return 0;
}

}  // namespace app
