// The per-mode layouts of ZirePlayUI: each activates the stored level's track object (all of them
// start inactive) and fits the shared scenery to it.
#include <optional>

#include "engine/settings/settings.h"
#include "game/keys.h"
#include "game/play/zire_play_ui.h"

namespace {

// Height of the Duda Dera base scenery per level; levels 10 to 15 keep it where the scene put it.
constexpr int kDudaLevelsServed = 16;
constexpr float kBaseHeight[] = {26, 8, 35, 0, -15, 0, 0, -20, 100, 0};
constexpr int kBaseHeights = sizeof(kBaseHeight) / sizeof(kBaseHeight[0]);

// The track object of level n, or null when the list has no such entry or the entry is empty (a
// level whose file was refused): nothing is laid out.
eng::GameObject* track(const ZirePlayUI::ObjList& list, int n) {
    if (n < 0 || n >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(n)].get();
}

}  // namespace

void ZirePlayUI::MegaRampsLvls() {
    int n = engine().settings().getInt(keys::level_number);
    if (n >= kDudaLevelsServed) return;
    eng::GameObject* t = track(levels, n);
    if (!t) return;
    t->setActive(true);
    if (n < kBaseHeights) bbase->transform().setPosition({0, kBaseHeight[n], 0});
}

void ZirePlayUI::ImposibleTrackslvls() {
    int n = engine().settings().getInt(keys::level_number);
    if (eng::GameObject* t = track(levels2, n)) t->setActive(true);
    if (n == 5) wateredd->setActive(false);
}

void ZirePlayUI::deadlytrackslvl() {
    if (eng::GameObject* t = track(levels3, engine().settings().getInt(keys::level_number)))
        t->setActive(true);
}

void ZirePlayUI::bikeposset() {
    if (engine().settings().getInt(keys::mode) != 0) return;
    eng::Transform& b = bikes->transform();
    b.setPosition(bikepos->transform().position());
    b.setEulerAngles(bikepos->transform().eulerAngles());
    helicopterani->transform().setParent(nullptr, true);
}
