#include "content/store_notice.h"

#include <cstdio>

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
    ui::upright(panel, ui::centre({700, 400}));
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

bool& ghostNoticeDismissed() {
    static bool dismissed = false;
    return dismissed;
}

void buildGhostNotice(eng::Engine& e) {
    if (importRefusal().empty() || ghostNoticeDismissed()) return;
    notice(e, "GhostNotice", "GHOST NOT LOADED", "The run you brought cannot be raced as a ghost.",
           "Your own best runs and the par ghosts drive as before.", importRefusal(), ghostNoticeDismissed());
}

// Above Quit: the right column's buttons grow to a finger's size on phones and leave no room.
void addGhostPicker(eng::Engine& e, eng::GameObject& panel) {
    if (!ghostPicker()) return;
    auto& pick = ui::button(e, panel, "GhostFile", "Race a file", ui::Place{{0, 1}, {110, -170}, {190, 64}},
                            eng::WidgetStyle::Normal, "GhostFile.pick", [] { ghostPicker()(); });
    // Upright, Rate us takes that corner: between its row and PLAY.
    ui::upright(pick, ui::bottom({0, 290}, {220, 64}));
}

void ghostFilePicked(eng::Engine& e, const std::vector<std::uint8_t>& bytes, const std::string& name) {
    if (eng::GameObject* old = e.find("GhostNoticeCanvas")) e.destroy(*old);
    ghostNoticeDismissed() = false;
    if (!importGhost(bytes, name).empty()) {
        buildGhostNotice(e);
        return;
    }
    const auto& run = *importedGhost();
    char what[96];
    std::snprintf(what, sizeof what, "Mode %d, level %d: %.1f s.", run.mode + 1, run.level + 1,
                  static_cast<double>(run.seconds));
    notice(e, "GhostNotice", "GHOST LOADED", what, "It drives beside you on that level.", name,
           ghostNoticeDismissed());
}

}  // namespace content
