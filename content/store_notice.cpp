#include "content/store_notice.h"

#include "content/ui_builder.h"
#include "engine/settings/settings.h"

namespace content {

bool& storeNoticeDismissed() {
    static bool dismissed = false;
    return dismissed;
}

void buildStoreNotice(eng::Engine& e) {
    if (!e.hasSettings() || e.settings().unavailable().empty() || storeNoticeDismissed()) return;
    auto& canvas = ui::canvas(e, "StoreNoticeCanvas", 100);
    // The backdrop keeps the screens below from showing through and from taking taps meanwhile.
    auto& shade = ui::panel(e, canvas, "StoreNotice", ui::fill(), {0, 0, 0, 0.6f});
    auto& panel = ui::panel(e, shade, "Dialog", ui::centre({760, 360}), {0.05f, 0.08f, 0.16f, 0.98f});
    ui::upright(panel, ui::centre({700, 400}));
    ui::text(e, panel, "Title", "PROGRESS NOT SAVED", ui::top({0, 60}, {700, 56}), 40, ui::colors::gold);
    ui::text(e, panel, "What", "Your saved progress could not be opened.", ui::top({0, 130}, {700, 36}), 26);
    ui::text(e, panel, "Then", "This run starts fresh and is not saved; the saved one is kept.",
             ui::top({0, 172}, {700, 36}), 24);
    ui::text(e, panel, "Why", e.settings().unavailable(), ui::top({0, 216}, {700, 30}), 20, ui::colors::dim);
    eng::GameObject* shown = &shade;
    ui::button(e, panel, "Ok", "OK", ui::bottom({0, 60}, {220, 70}), eng::WidgetStyle::Primary,
               "StoreNotice.Ok", [shown] {
                   storeNoticeDismissed() = true;
                   shown->setActive(false);
               });
}

}  // namespace content
