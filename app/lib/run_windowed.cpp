// The desktop main loop; the browser has its own (run_web.cpp).
#ifndef __EMSCRIPTEN__
#include <SDL.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "app/lib/context.h"
#include "app/lib/inspector.h"
#include "app/lib/window_ads.h"
#include "content/play_autopilot.h"
#include "content/scenes.h"
#include "engine/platform/front_end.h"
#include "game/keys.h"

namespace app {

namespace {
// Seconds since this process was started (Linux: its start time in /proc), for the start-up figure.
double secondsSinceLaunch() {
    std::ifstream stat("/proc/self/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The second field is the program's name in parentheses and may itself hold spaces or
    // parentheses, so counting starts after the last one. If the file cannot be read, the text is
    // empty and the result is -1.
    auto close = all.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(all.substr(close + 2));
    std::string field;
    // Reads 19 fields and throws them away, so the next one read is field 22, the start time in
    // clock ticks since boot.
    for (int i = 3; i < 22 && rest >> field;) ++i;  // fields 3..21
    unsigned long long startTicks = 0;
    if (!(rest >> startTicks)) return -1;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    // Both times count from boot. At 100 ticks a second, a start at tick 12345 is 123.45 s, so a
    // clock of 124.00 s gives 0.55.
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 -
           static_cast<double>(startTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}
}  // namespace

// The windowed main loop; the only place that reads the wall clock.
int runWindowed(Context& c, const Options& o) {
    std::string scene = o.scene.empty() ? content::kMenuScene : o.scene;
    if (!c.engine.hasScene(scene)) {
        std::fprintf(stderr, "skyway: no scene named '%s'\n", scene.c_str());
        return 2;
    }
    // Window px are CSS px on a desktop (the system scales them on a high-density screen), unless
    // the run plays a phone's screen.
    eng::Canvas::setPixelsPerCss(o.pixelRatio);
    eng::platform::FrontEnd::Config cfg;
    cfg.window.width = o.windowWidth;
    cfg.window.height = o.windowHeight;
    cfg.qualityKey = keys::quality;
    std::string error;
    auto front = eng::platform::FrontEnd::open(c.engine, cfg, &error);
    if (!front) {
        std::fprintf(stderr, "skyway: %s\n", error.c_str());
        return 1;
    }
    eng::Log& log = c.engine.log();
    front->window().onFocusChanged = [&](bool focused) {
        log.info(focused ? "focus gained" : "focus lost");
        c.engine.setFocused(focused);  // components hear it (a run pauses when the window loses focus)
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
        // F2 hands the car to the autopilot and back: a finish to look at without driving a level.
        if (c.engine.input().keyDown(eng::Key::F2))
            content::PlayAutopilot::engaged = !content::PlayAutopilot::engaged;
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
        // In whole microseconds: a recorded run keeps each frame's step in two or three bytes.
        double dt = std::round(static_cast<double>(now - last) / ticks * 1e6) / 1e6;
        last = now;
        if (c.ads) c.ads->update(dt);
        bool lastFrame = frames >= 0 && n >= frames;
        bool going = front->frame(dt, !(lastFrame && shot));
        if (n == 1) log.info("first frame " + std::to_string(secondsSinceLaunch()) + " s after launch");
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
#endif
