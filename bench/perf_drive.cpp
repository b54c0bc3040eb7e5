// perf_drive: drives one level with the throttle held and prints the figures tools/perf.sh
// tabulates, one "key value" line each. Headless (default) it runs on the virtual clock as fast as
// it can; with --window it opens the game's window and times every frame on the wall clock.
//
//   perf_drive [--mode M] [--level L] [--seconds S] [--window] [--empty-window]
//
// Under callgrind, collect only driveFrames (--collect-atstart=no --toggle-collect=*driveFrames*)
// and divide by the "frames" line: the warm-up and the scene load stay out of the count.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/lib/context.h"
#include "content/scenes.h"
#include "engine/physics/bullet_glue.h"
#include "engine/physics/physics_world.h"
#include "game/keys.h"
#include "game/play/zire_play_ui.h"

#ifdef SKY_WINDOWED
#include "engine/platform/front_end.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;

struct Args {
    int mode = 2, level = 2;
    double seconds = 60;
    bool window = false, emptyWindow = false;
};

double peakMiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // Linux: KiB
}

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    auto i = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// Level laid out, model 0 chosen, throttle held.
void startDriving(app::Context& c) {
    c.engine.loadSceneNow(content::kPlayScene);
    c.engine.tick(1.0 / 60);
    ZirePlayUI::inst->ModleSelctionBtn();
    c.engine.input().overrideAxis("Vertical", 1.0f);
}

// Kept out of line under its own name: callgrind counts only what runs inside it.
__attribute__((noinline)) void driveFrames(eng::Engine& e, int frames) {
    for (int i = 0; i < frames; ++i) e.tick(1.0 / 60);
}

// A level is a few hundred metres: start it again every 10 s so every frame is a driving frame.
constexpr int kLeg = 600;

int headless(app::Context& c, const Args& a) {
    startDriving(c);
    driveFrames(c.engine, 60);  // settle on the track before counting
    const int total = static_cast<int>(a.seconds * 60);
    double wall = 0;
    for (int done = 0; done < total;) {
        int n = std::min(kLeg, total - done);
        auto t0 = Clock::now();
        driveFrames(c.engine, n);
        wall += std::chrono::duration<double>(Clock::now() - t0).count();
        done += n;
        if (done < total) startDriving(c), c.engine.tick(1.0 / 60);
    }
    std::printf("frames %d\n", total);
    std::printf("solids %d\n", eng::PhysicsWorld::of(c.engine).bullet().getNumCollisionObjects());
    std::printf("objects %zu\n", c.engine.objects().size());
    std::printf("virtual_per_wall %.0f\n", a.seconds / wall);
    std::printf("us_per_frame %.2f\n", wall * 1e6 / total);
    std::printf("peak_mib %.1f\n", peakMiB());
    return 0;
}

#ifdef SKY_WINDOWED
int windowed(app::Context& c, const Args& a) {
    eng::platform::FrontEnd::Config cfg;
    cfg.audio = false;
    std::string error;
    auto front = eng::platform::FrontEnd::open(c.engine, cfg, &error);
    if (!front) {
        std::fprintf(stderr, "perf_drive: %s\n", error.c_str());
        return 1;
    }
    if (!a.emptyWindow) startDriving(c);
    std::vector<double> ms;
    auto begin = Clock::now(), last = begin;
    int sinceStart = 0;
    while (std::chrono::duration<double>(last - begin).count() < a.seconds) {
        if (a.emptyWindow) {
            front->window().present();
        } else {
            front->frame(1.0 / 60);  // the virtual step keeps the drive the same whatever the speed
            if (++sinceStart == kLeg) startDriving(c), sinceStart = 0;
        }
        auto now = Clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
    double wall = std::chrono::duration<double>(last - begin).count();
    // The first frames compile shaders and fill caches; they are start-up, not play.
    if (ms.size() > 10) ms.erase(ms.begin(), ms.begin() + 10);
    std::printf("frames %zu\n", ms.size());
    std::printf("fps %.0f\n", static_cast<double>(ms.size()) / wall);
    std::printf("p50_ms %.2f\np99_ms %.2f\nmax_ms %.2f\n", percentile(ms, 0.5), percentile(ms, 0.99),
                percentile(ms, 1.0));
    std::printf("over_8ms %ld\n",
                static_cast<long>(std::count_if(ms.begin(), ms.end(), [](double m) { return m > 8; })));
    std::printf("peak_mib %.1f\n", peakMiB());
    return 0;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    Args a;
    for (int i = 1; i < argc; ++i) {
        std::string s = argv[i];
        auto next = [&] { return i + 1 < argc ? std::atof(argv[++i]) : 0.0; };
        if (s == "--mode")
            a.mode = static_cast<int>(next());
        else if (s == "--level")
            a.level = static_cast<int>(next());
        else if (s == "--seconds")
            a.seconds = next();
        else if (s == "--window")
            a.window = true;
        else if (s == "--empty-window")
            a.window = a.emptyWindow = true;
        else {
            std::fprintf(
                stderr,
                "usage: perf_drive [--mode M] [--level L] [--seconds S] [--window] [--empty-window]\n");
            return 2;
        }
    }
    auto dir = std::filesystem::temp_directory_path() / ("perf_drive." + std::to_string(getpid()));
    app::Options o;
    o.headless = !a.window;
    o.dataDir = dir;
    std::filesystem::create_directories(dir);
    int rc = 0;
    {
        auto c = app::makeContext(o, a.window);
        c->settings->setInt(keys::mode, a.mode);
        c->settings->setInt(keys::level_number, a.level);
#ifdef SKY_WINDOWED
        rc = a.window ? windowed(*c, a) : headless(*c, a);
#else
        rc = a.window ? 2 : headless(*c, a);
#endif
    }
    std::filesystem::remove_all(dir);
    return rc;
}
