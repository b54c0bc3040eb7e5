#include "game/play/completion_panel.h"

eng::Routine completecash::panelshow() {
    co_await eng::WaitSeconds{2};
    adsobj->setActive(true);
}

void coinani::describe(eng::Describer& d) {
    d.field("spawnTemplate", spawnTemplate);
    d.field("isQuitting", isQuitting);
}

void coinani::onDisable() {
    // Leaving the scene switches every coin off too; nothing is left behind then.
    if (isQuitting || engine().unloading()) return;
    eng::Vec3 at = transform().position();
    auto& copy = engine().instantiate(*spawnTemplate);
    copy.transform().setPositionAndRotation(at, eng::Quat(1, 0, 0, 0));
    copy.setActive(true);
}
