#ifdef __EMSCRIPTEN__
#include "app/lib/web_page.h"

#include <emscripten.h>

#include <cstdint>
#include <string>

#include "engine/render/ui_painter.h"
#include "engine/ui/ui_pointers.h"

namespace app::web {

namespace {

constexpr const char* kPlay = "Canvas/MainPanel/Play";
constexpr const char* kDrivingControls = "PlayCanvas/CarCanvas/CarControlsPanel";

struct Page {
    Context* c = nullptr;
    std::uint64_t loads = 0;             ///< the engine's scene loads when Play was last hooked up
    eng::Ref<eng::GameObject> controls;  ///< shown while the player drives
    bool driving = false;
    eng::Ref<eng::InputField> field;  ///< the field the page's text element lies over
    eng::ScreenRect rect;
    std::string text;  ///< the field's text when the page was last told
    std::string kept;  ///< sky_text_set's answer, alive for the page to read
};

Page& page() {
    static Page p;
    return p;
}

void sceneLoaded(Page& p, eng::Engine& e) {
    // Called inside the click, while the browser still counts the tap as the player's: only then
    // may a page go fullscreen.
    if (eng::GameObject* g = e.find(kPlay))
        if (auto* b = g->getComponent<eng::Button>())
            b->addListener("page.fullscreen", [] { EM_ASM({ Module.skyPlay(); }); });
    p.controls = e.find(kDrivingControls);
}

bool sameRect(const eng::ScreenRect& a, const eng::ScreenRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

/// The text field a tap can reach (none when a panel covers it), and its rect.
void followField(Page& p, eng::Engine& e, float w, float h) {
    auto items = eng::UiPointers::layout(e, w, h);
    eng::InputField* f = nullptr;
    eng::ScreenRect r;
    for (const auto& it : items) {
        auto* in = it.object->getComponent<eng::InputField>();
        if (!in || !in->enabled() || !in->interactable) continue;
        if (eng::UiPointers::hit(items, {it.rect.x + it.rect.w / 2, it.rect.y + it.rect.h / 2}) != in)
            continue;
        f = in;
        r = it.rect;
        break;
    }
    std::string text = f ? f->text() : "";
    if (f == p.field.get() && sameRect(r, p.rect) && text == p.text) return;
    p.field = f;
    p.rect = r;
    p.text = text;
    EM_ASM({ Module.skyTextField($0, $1, $2, $3, $4, $5, UTF8ToString($6), $7); }, r.x, r.y, r.w, r.h, w, h,
           p.text.c_str(), f ? f->characterLimit : 0);
}

}  // namespace

void pageFrame(Context& c, float w, float h) {
    Page& p = page();
    p.c = &c;
    eng::Engine& e = c.engine;
    if (e.sceneLoads() != p.loads) {
        p.loads = e.sceneLoads();
        sceneLoaded(p, e);
    }
    // Paused (a time scale near 0) the screen may sleep.
    bool driving = p.controls && p.controls->activeInHierarchy() && e.timeScale() > 0.01f;
    if (driving != p.driving) {
        p.driving = driving;
        EM_ASM({ Module.skyDriving($0); }, driving);
    }
    followField(p, e, w, h);
}

}  // namespace app::web

// For the page's text element: a tap on it focuses the field under it; what it holds becomes the
// field's text (the field's answer, within its limit, goes back); leaving it ends the entry.
extern "C" EMSCRIPTEN_KEEPALIVE int sky_text_focus() {
    auto& p = app::web::page();
    eng::InputField* f = p.field.get();
    if (!p.c || !f) return 0;
    p.c->engine.pointers().focus(*f);
    return 1;
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* sky_text_set(const char* utf8) {
    auto& p = app::web::page();
    p.kept = p.c && utf8 ? eng::render::UiPainter::retype(p.c->engine, utf8) : "";
    return p.kept.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE void sky_text_done() {
    auto& p = app::web::page();
    if (p.c) p.c->engine.pointers().clearFocus();
}

// Return, or the keyboard's Done: the field's own answer to it (the name prompt's OK).
extern "C" EMSCRIPTEN_KEEPALIVE void sky_text_submit() {
    auto& p = app::web::page();
    if (p.c) eng::render::UiPainter::submit(p.c->engine);
}
#endif
