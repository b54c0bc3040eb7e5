#include "content/store_notice.h"

#include "content/run_files.h"
#include "content/ui_builder.h"
#include "engine/settings/settings.h"

namespace content {

namespace {
/// A notice on a canvas of its own above every other, dismissed with OK for the rest of the run.
void notice(eng::Engine& e, const std::string& name, const char* title, const char* what, const char* then,
            const std::string& why, bool& dismissed) {
    auto& canvas = ui::canvas(e, name + "Canvas", 100);
    // The backdrop keeps the screens below from showing through and from taking taps meanwhile.
    auto& shade = ui::panel(e, canvas, name, ui::fill(), {0, 0, 0, 0.6f});
    auto& panel = ui::panel(e, shade, "Dialog", ui::centre({760, 360}), {0.05f, 0.08f, 0.16f, 0.98f});
    ui::text(e, panel, "Title", title, ui::top({0, 60}, {700, 56}), 40, ui::colors::gold);
    ui::text(e, panel, "What", what, ui::top({0, 130}, {700, 36}), 26);
    ui::text(e, panel, "Then", then, ui::top({0, 172}, {700, 36}), 24);
    ui::text(e, panel, "Why", why, ui::top({0, 216}, {700, 30}), 20, ui::colors::dim);
    eng::GameObject* shown = &shade;
    bool* gone = &dismissed;
    ui::button(e, panel, "Ok", "OK", ui::bottom({0, 60}, {220, 70}), eng::WidgetStyle::Primary, name + ".Ok",
               [shown, gone] {
                   *gone = true;
                   shown->setActive(false);
               });
}
}  // namespace

bool& storeNoticeDismissed() {
    static bool dismissed = false;
    return dismissed;
}

void buildStoreNotice(eng::Engine& e) {
    if (!e.hasSettings() || e.settings().unavailable().empty() || storeNoticeDismissed()) return;
    notice(e, "StoreNotice", "PROGRESS NOT SAVED", "Your saved progress could not be opened.",
           "This run starts fresh and is not saved; the saved one is kept.", e.settings().unavailable(),
           storeNoticeDismissed());
}

void buildGhostNotice(eng::Engine& e) {
    static bool dismissed = false;
    if (importRefusal().empty() || dismissed) return;
    notice(e, "GhostNotice", "GHOST NOT LOADED", "The run you brought cannot be raced as a ghost.",
           "Your own best runs and the par ghosts drive as before.", importRefusal(), dismissed);
}

}  // namespace content
