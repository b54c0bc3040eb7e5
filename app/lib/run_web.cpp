// The browser's main loop: the page calls one frame per animation frame, and the settings store,
// a file in the page's IndexedDB-backed folder, is copied out after every frame that wrote to it.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/lib/context.h"
#include "app/lib/scenario/state_report.h"
#include "app/lib/web_page.h"
#include "app/lib/window_ads.h"
#include "content/play_autopilot.h"
#include "content/run_files.h"
#include "content/scenes.h"
#include "content/store_notice.h"
#include "engine/platform/front_end.h"
#include "game/keys.h"

extern "C" {  // app/web/library_sky.js
void sky_web_runtime();
int sky_download_run(const char* name, const std::uint8_t* data, int size);
void sky_pick_ghost();
}

namespace app {

namespace {

struct WebLoop {
    Context* c = nullptr;
    std::unique_ptr<eng::platform::FrontEnd> front;
    services::LocalAdvertising* ads = nullptr;
    double lastMs = 0;
    long frames = 0;
    int storeChanges = 0;  ///< sqlite3_total_changes when the store was last copied out
    std::string state;     ///< the last answer of sky_state, kept alive for the page to read
};

WebLoop& loop() {
    static WebLoop l;
    return l;
}

// The widgets keep their sizes in CSS px: the window's px per CSS px, measured on the canvas, so it
// holds whether SDL sizes the window in CSS px or in the device's own (device pixel ratio).
void cssScale(eng::platform::FrontEnd& front) {
    double cssW = 0, cssH = 0;
    if (emscripten_get_element_css_size("#canvas", &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS || cssW < 1) {
        eng::Canvas::setPixelsPerCss(1);
        return;
    }
    eng::Canvas::setPixelsPerCss(static_cast<float>(front.window().width() / cssW));
}

void frame(void*) {
    WebLoop& l = loop();
    double now = emscripten_get_now();
    // In whole microseconds: a recorded run keeps each frame's step in two or three bytes.
    double dt = l.frames == 0 ? 1.0 / 60 : std::round((now - l.lastMs) * 1000.0) / 1e6;
    l.lastMs = now;
    if (l.c->ads) l.c->ads->update(dt);
    cssScale(*l.front);
    // A quit (the page being left) changes nothing here: the tab closes the game.
    l.front->frame(dt);
    auto& w = l.front->window();
    web::pageFrame(*l.c, static_cast<float>(w.width()), static_cast<float>(w.height()));
    if (++l.frames == 1) EM_ASM({ Module.skyFirstFrame(); });
    // Written through: the store's file goes to IndexedDB right after the frame that changed it.
    int changes = sqlite3_total_changes(l.c->settings->db());
    if (changes != l.storeChanges) {
        l.storeChanges = changes;
        EM_ASM({ Module.skySyncStore(); });
    }
}

}  // namespace

int runWindowed(Context& c, const Options& o) {
    sky_web_runtime();
    std::string scene = o.scene.empty() ? content::kMenuScene : o.scene;
    eng::platform::FrontEnd::Config cfg;
    cfg.qualityKey = keys::quality;
    std::string error;
    WebLoop& l = loop();
    l.c = &c;
    l.front = eng::platform::FrontEnd::open(c.engine, cfg, &error);
    if (!l.front) {
        std::fprintf(stderr, "skyway: %s\n", error.c_str());
        EM_ASM({ Module.skyFailed(UTF8ToString($0)); }, error.c_str());
        return 1;
    }
    eng::Log& log = c.engine.log();
    l.front->window().onFocusChanged = [&c, &log](bool focused) {
        log.info(focused ? "focus gained" : "focus lost");
        c.engine.setFocused(focused);
    };
    l.ads = dynamic_cast<services::LocalAdvertising*>(c.ads.get());
    if (l.ads) {
        l.front->overlayPointer = [&l](eng::Vec2 p, bool held) {
            auto& w = l.front->window();
            return adsPointer(*l.ads, p, held, static_cast<float>(w.width()), static_cast<float>(w.height()));
        };
        l.front->drawOverlay = [&l] {
            auto& w = l.front->window();
            drawAds(*l.ads, static_cast<float>(w.width()), static_cast<float>(w.height()));
        };
    }
    // Shared runs: a download out, a file picker in.
    content::runDownload() = [](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        return sky_download_run(name.c_str(), bytes.data(), static_cast<int>(bytes.size())) == 0
                   ? std::string()
                   : std::string("the browser refused the download");
    };
    content::ghostPicker() = [] { sky_pick_ghost(); };
    l.storeChanges = sqlite3_total_changes(c.settings->db());
    content::sceneOptions().canQuit = false;  // a page cannot close its tab
    c.engine.loadSceneNow(scene);
    // Never returns: the browser calls frame() from now on, and main's locals are not unwound.
    emscripten_set_main_loop_arg(frame, nullptr, 0, 1);
    return 0;
}

}  // namespace app

// For the page (and its browser test): the game's state as the scenario reports show it, plus the
// screen rectangle (CSS px) of every widget laid out this frame and the driving axes.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sky_state() {
    auto& l = app::loop();
    if (!l.c || !l.front) return "{}";
    app::scenario::Json j = app::scenario::dumpState(*l.c, "page");
    auto& w = l.front->window();
    app::scenario::Json rects = app::scenario::Json::object();
    for (auto& it :
         eng::UiPointers::layout(l.c->engine, static_cast<float>(w.width()), static_cast<float>(w.height())))
        rects[it.object->path()] = app::scenario::Json::array({it.rect.x, it.rect.y, it.rect.w, it.rect.h});
    j["rects"] = std::move(rects);
    // What the car reads this frame, from keys, touch and holds together.
    j["axes"] = {{"Horizontal", l.c->engine.input().axis("Horizontal")},
                 {"Vertical", l.c->engine.input().axis("Vertical")}};
    j["frames"] = l.frames;
    // The picture's quality step as drawn now (the player's, or the automatic one) and the frame
    // rate the automatic choice last judged.
    const eng::QualityStep& q = l.front->renderer().quality();
    j["quality"] = {
        {"scale", q.renderScale},
        {"shadows", q.shadows},
        {"smoothing", q.smoothing},
        {"autoStep", eng::kQualitySteps[static_cast<std::size_t>(l.front->autoQuality().step())].name},
        {"autoFps", l.front->autoQuality().fps()}};
    l.state = j.dump();
    return l.state.c_str();
}

// The file the player picked to race as a ghost (sky_pick_ghost): taken or refused, with a notice.
extern "C" EMSCRIPTEN_KEEPALIVE void sky_ghost_file(const char* name, const std::uint8_t* data, int size) {
    auto& l = app::loop();
    if (!l.c || !name || !data || size < 0) return;
    content::ghostFilePicked(l.c->engine, std::vector<std::uint8_t>(data, data + size), name);
}

// For the browser test, as a scenario's "set" step: a stored whole number (cash to spend, say).
extern "C" EMSCRIPTEN_KEEPALIVE void sky_set_int(const char* key, int value) {
    auto& l = app::loop();
    if (l.c && key) l.c->settings->setInt(key, value);
}
#endif

#ifdef __EMSCRIPTEN__
// For benchmarks in the browser (bench/web_fps.py): the autopilot drives every car put in play, so
// a level's frames are measured on the track, not in a fall.
extern "C" EMSCRIPTEN_KEEPALIVE void sky_autopilot(int on) { content::PlayAutopilot::engaged = on != 0; }
#endif
