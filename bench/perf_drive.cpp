// perf_drive: the autopilot drives one level and this prints the figures tools/perf.sh tabulates,
// one "key value" line each. Headless (default) it runs on the virtual clock as fast as it can;
// with --window it opens the game's window and times every frame on the wall clock.
//
//   perf_drive [--mode M] [--level L] [--car N] [--seconds S] [--restart-every R] [--window] [--menu]
//              [--empty-window] [--clear] [--triangle] [--flat] [--widgets-only] [--shot FILE]
//              [--fingerprint]
//
// Headless: whole level runs (Select to the finish, scene load included) give the virtual seconds
// per wall second; then S seconds of driving frames give the time per frame. Under callgrind,
// collect only driveFrames (--collect-atstart=no --toggle-collect=*driveFrames*) and divide by the
// "frames" line: scene loads stay out of the count. --restart-every R plays a restart-heavy
// session instead: load, Select, drive R seconds, again (what a player retrying a hard bit does).
// --menu shows the menu scene "User" instead of driving; --empty-window only shows the window,
// for the GL driver's own share of memory and time. The floor of a frame on this GL, step by
// step: --clear clears the window before showing it (what any picture costs); --triangle also
// draws one full-screen triangle with a trivial program (what any 3D picture costs before the
// game draws anything); --widgets-only drives with the widgets drawn but no 3D scene (the game's
// own work and the widget layer); --flat drives with every lit pixel one flat colour (the scene's
// triangles without their pixels' shading). --shot FILE saves the window's picture after S
// seconds of play (at 60 frames per second of virtual time, so always the same).
// --fingerprint plays every level with car models 0 and 25 and prints where each run ended, to
// six decimals: a change meant to keep behaviour (a faster step, say) must print the same lines.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/lib/context.h"
#include "content/play_autopilot.h"
#include "content/scenes.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/widgets.h"
#include "game/keys.h"
#include "game/play/zire_play_ui.h"

#ifdef SKY_WINDOWED
#include "engine/platform/front_end.h"
#include "engine/render/gl_program.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;

struct Args {
    int mode = 2, level = 2, car = 0;
    double seconds = 60;
    double restartEvery = 0;  ///< s of driving between restarts; 0: drive each run to near its finish
    bool window = false, emptyWindow = false, menu = false, fingerprint = false;
    bool clear = false, triangle = false, flat = false, widgetsOnly = false;
    bool noGhost = false;  ///< the ghost car switched off (its cost, against a run with it)
    std::string shot;      ///< PNG of the frame after `seconds` of play at 60 frames per second
};

double peakMiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // Linux: KiB
}

// CPU seconds of every thread of the process so far (the GL driver draws on threads of its own):
// on a machine shared with other work this moves much less than the wall clock.
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto s = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return s(u.ru_utime) + s(u.ru_stime);
}

// CPU seconds of the calling thread alone: the game, the GL driver's binning and vertex work, the
// present's copy; the driver's rasteriser threads are not in it.
double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    auto i = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// Level laid out, the garage's Select pressed, the autopilot at the wheel. `frame` runs one frame
// (in the window a whole window frame: the engine draws from inside its tick).
template <class Frame>
void startDriving(app::Context& c, Frame frame) {
    c.engine.loadSceneNow(content::kPlayScene);
    frame();
    if (ZirePlayUI::inst && ZirePlayUI::inst->Selectbtn)
        if (auto* select = ZirePlayUI::inst->Selectbtn->getComponent<eng::Button>()) select->click();
    // What Select brought into play (the chosen car's colliders) is built now, with the start, not
    // in the first counted frame of driving.
    if (auto* w = dynamic_cast<eng::PhysicsWorld*>(c.engine.physics())) w->flush();
    content::PlayAutopilot::engaged = true;
}

// Kept out of line under its own name: callgrind counts only what runs inside it.
__attribute__((noinline)) void driveFrames(eng::Engine& e, int frames) {
    for (int i = 0; i < frames; ++i) e.tick(1.0 / 60);
}

content::AutoplayResult autoplay(app::Context& c, const Args& a) {
    content::AutoplayRun run;
    run.mode = a.mode;
    run.level = a.level;
    run.car = a.car;
    return content::autoplay(c.engine, run);
}

// Frames of driving before the autopilot would reach the finish of a level run like `r`.
int leg(const content::AutoplayResult& r) { return std::max(60, static_cast<int>(r.seconds * 60) - 30); }

int fingerprint(app::Context& c) {
    for (int mode = 0; mode < 3; ++mode)
        for (int level = 0; level < 10; ++level)
            for (int car : {0, 25}) {
                content::AutoplayRun run;
                run.mode = mode;
                run.level = level;
                run.car = car;
                content::AutoplayResult r = content::autoplay(c.engine, run);
                eng::Vec3 p =
                    ZirePlayUI::inst ? ZirePlayUI::inst->currentCar().transform().position() : eng::Vec3(0);
                std::printf(
                    "mode %d level %d car %d: finished %d, %.4f s, %.6f m, coins %d, at %.6f %.6f %.6f\n",
                    mode, level + 1, car, r.finished ? 1 : 0, r.seconds, static_cast<double>(r.metres),
                    r.coins, static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z));
            }
    return 0;
}

int headless(app::Context& c, const Args& a) {
    // Whole runs, as a bot or a test plays them.
    content::AutoplayResult r;
    double played = 0, wall = 0;
    int runs = 0;
    for (; runs < 20 && (runs < 3 || wall < 0.5); ++runs) {
        auto t0 = Clock::now();
        r = autoplay(c, a);
        wall += since(t0);
        played += r.seconds;
    }
    std::printf("level_finished %d\n", r.finished ? 1 : 0);
    std::printf("level_seconds %.1f\n", r.seconds);
    std::printf("level_virtual_per_wall %.0f\n", played / wall);

    // Driving frames only: the level is started again before the autopilot reaches the finish.
    const int total = static_cast<int>(a.seconds * 60);
    auto tick = [&] { c.engine.tick(1.0 / 60); };
    wall = 0;
    for (int done = 0; done < total;) {
        startDriving(c, tick);
        int n = std::min(a.restartEvery > 0 ? static_cast<int>(a.restartEvery * 60) : leg(r), total - done);
        auto t0 = Clock::now();
        driveFrames(c.engine, n);
        wall += since(t0);
        done += n;
    }
    content::PlayAutopilot::engaged = false;
    std::printf("frames %d\n", total);
    std::printf("objects %zu\n", c.engine.objects().size());
    std::printf("virtual_per_wall %.0f\n", a.seconds / wall);
    std::printf("us_per_frame %.2f\n", wall * 1e6 / total);
    std::printf("peak_mib %.1f\n", peakMiB());
    return 0;
}

#ifdef SKY_WINDOWED
// One trivial program drawing one triangle over the whole screen: what any 3D picture costs on
// this GL before the game draws anything.
class FloorTriangle {
public:
    FloorTriangle() { glGenVertexArrays(1, &vao_); }
    ~FloorTriangle() { glDeleteVertexArrays(1, &vao_); }
    FloorTriangle(const FloorTriangle&) = delete;
    FloorTriangle& operator=(const FloorTriangle&) = delete;
    void draw() const {
        glUseProgram(program_.id());
        glBindVertexArray(vao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }

private:
    eng::render::GlProgram program_{"floor triangle", R"(
const vec2 corners[3] = vec2[3](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));
void main() { gl_Position = vec4(corners[gl_VertexID], 0.0, 1.0); }
)",
                                    R"(
out vec4 fragColor;
void main() { fragColor = vec4(0.3, 0.5, 0.7, 1.0); }
)"};
    GLuint vao_ = 0;
};

void clearWindow(eng::platform::Window& w) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w.drawableWidth(), w.drawableHeight());
    glClearColor(0.1f, 0.1f, 0.1f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

int windowed(app::Context& c, const Args& a) {
    // One run headless first, to know how long a run lasts.
    const int frames = a.menu || a.emptyWindow ? 0 : leg(autoplay(c, a));
    eng::platform::FrontEnd::Config cfg;
    cfg.audio = false;
    cfg.renderer.flatPixels = a.flat;
    std::string error;
    auto front = eng::platform::FrontEnd::open(c.engine, cfg, &error);
    if (!front) {
        std::fprintf(stderr, "perf_drive: %s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<FloorTriangle> triangle;
    if (a.triangle) triangle = std::make_unique<FloorTriangle>();
    if (a.widgetsOnly)
        c.engine.drawHook = [&] {
            eng::platform::Window& w = front->window();
            clearWindow(w);
            front->ui().draw(c.engine, static_cast<float>(w.width()), static_cast<float>(w.height()));
        };
    // The virtual step keeps the drive the same whatever the frame rate.
    auto frame = [&] { front->frame(1.0 / 60); };
    if (a.menu) {
        c.engine.loadSceneNow(content::kMenuScene);
    } else if (!a.emptyWindow) {
        startDriving(c, frame);
    }
    if (!a.shot.empty()) {
        // The same picture on every run: a fixed number of frames of the same virtual step.
        for (int i = 1; i < static_cast<int>(a.seconds * 60); ++i) frame();
        front->frame(1.0 / 60, false);
        bool saved = front->window().savePng(a.shot, &error);
        if (!saved) std::fprintf(stderr, "perf_drive: %s\n", error.c_str());
        content::PlayAutopilot::engaged = false;
        return saved ? 0 : 1;
    }
    std::vector<double> ms;
    auto begin = Clock::now(), last = begin;
    int driven = 0;
    double cpu0 = cpuSeconds(), thread0 = threadCpuSeconds();
    while (std::chrono::duration<double>(last - begin).count() < a.seconds) {
        if (a.emptyWindow) {
            if (a.clear) clearWindow(front->window());
            if (triangle) triangle->draw();
            front->window().present();
        } else {
            frame();
            // Near the finish: drive it again. The scene load is not a frame of play.
            if (frames > 0 && ++driven == frames) {
                startDriving(c, frame);
                driven = 0;
                last = Clock::now();
                continue;
            }
        }
        auto now = Clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
    double cpu = cpuSeconds() - cpu0, thread = threadCpuSeconds() - thread0;
    content::PlayAutopilot::engaged = false;
    // The first frames compile shaders and fill caches; they are start-up, not play.
    if (ms.size() > 10) ms.erase(ms.begin(), ms.begin() + 10);
    double sum = 0;
    for (double m : ms) sum += m;
    std::printf("frames %zu\n", ms.size());
    const double counted = static_cast<double>(ms.size() + 10);
    std::printf("cpu_ms_per_frame %.2f\n", ms.empty() ? 0.0 : cpu * 1000.0 / counted);
    std::printf("thread_ms_per_frame %.2f\n", ms.empty() ? 0.0 : thread * 1000.0 / counted);
    std::printf("fps %.0f\n", sum > 0 ? 1000.0 * static_cast<double>(ms.size()) / sum : 0.0);
    std::printf("p50_ms %.2f\np99_ms %.2f\nmax_ms %.2f\n", percentile(ms, 0.5), percentile(ms, 0.99),
                percentile(ms, 1.0));
    std::printf("over_8ms %ld\n",
                static_cast<long>(std::count_if(ms.begin(), ms.end(), [](double m) { return m > 8; })));
    std::printf("ui_redraws %ld\n", front->window().uiRedraws());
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
        if (s == "--mode") {
            a.mode = static_cast<int>(next());
        } else if (s == "--level") {
            a.level = static_cast<int>(next());
        } else if (s == "--car") {
            a.car = static_cast<int>(next());
        } else if (s == "--seconds") {
            a.seconds = next();
        } else if (s == "--restart-every") {
            a.restartEvery = next();
        } else if (s == "--window") {
            a.window = true;
        } else if (s == "--empty-window") {
            a.window = a.emptyWindow = true;
        } else if (s == "--clear") {
            a.window = a.emptyWindow = a.clear = true;
        } else if (s == "--triangle") {
            a.window = a.emptyWindow = a.clear = a.triangle = true;
        } else if (s == "--flat") {
            a.window = a.flat = true;
        } else if (s == "--no-ghost") {
            a.noGhost = true;
        } else if (s == "--widgets-only") {
            a.window = a.widgetsOnly = true;
        } else if (s == "--shot" && i + 1 < argc) {
            a.window = true;
            a.shot = argv[++i];
        } else if (s == "--fingerprint") {
            a.fingerprint = true;
        } else if (s == "--menu") {
            a.window = a.menu = true;
        } else {
            std::fprintf(
                stderr,
                "usage: perf_drive [--mode M] [--level L] [--car N] [--seconds S] [--restart-every R] "
                "[--window] "
                "[--menu] "
                "[--empty-window] [--clear] [--triangle] [--flat] [--widgets-only] [--no-ghost] [--shot "
                "FILE] "
                "[--fingerprint]\n");
            return 2;
        }
    }
    auto dir = std::filesystem::temp_directory_path() / ("perf_drive." + std::to_string(getpid()));
    app::Options o;
    o.headless = !a.window;
    o.dataDir = dir;
    std::filesystem::create_directories(dir);
    int rc = 2;
    {
        auto c = app::makeContext(o, a.window);
        c->settings->setInt(keys::mode, a.mode);
        c->settings->setInt(keys::level_number, a.level);
        c->settings->setInt(keys::First, 1);
        if (a.noGhost) c->settings->setInt(keys::hideghost, 1);
#ifdef SKY_WINDOWED
        rc = a.fingerprint ? fingerprint(*c) : a.window ? windowed(*c, a) : headless(*c, a);
#else
        if (!a.window) rc = a.fingerprint ? fingerprint(*c) : headless(*c, a);
#endif
    }
    std::filesystem::remove_all(dir);
    return rc;
}
