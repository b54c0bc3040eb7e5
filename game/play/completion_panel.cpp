/*
 * Three independent behaviours for the end of a level, sharing no state with each other. The mode
 * summary is rebuilt from the stored settings each time its panel is enabled, so results must be
 * stored before it shows. Its button's visibility and its handler both go through openNextMode, so
 * they apply the same rule. Moving on passes the choice to the menu through the stored mode and a
 * PlayFlags flag.
 */
#include "game/play/completion_panel.h"

#include <string>

#include "engine/settings/settings.h"
#include "game/keys.h"
#include "game/menu/mode_unlock.h"
#include "game/play/best_time.h"
#include "game/play/medal.h"
#include "game/play/play_flags.h"

namespace {
const char* const kModeNames[] = {"Duda Dera tracks", "Impossible tracks", "Deadly tracks"};
constexpr int kModes = 3;

// The mode after `mode` when the progress has opened it, else -1.
int openNextMode(const eng::Settings& s, int mode) {
    // The last mode has no successor: mode 2 gives 3 >= 3, so -1, and modeOpen is not asked about
    // it.
    if (mode < 0 || mode + 1 >= kModes) return -1;
    return menu::modeOpen(s, mode + 1) ? mode + 1 : -1;
}
}  // namespace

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
    // The copy is an object apart from the coin, so it can play while the coin stays off.
    auto& copy = engine().instantiate(*spawnTemplate);
    copy.transform().setPositionAndRotation(at, eng::Quat(1, 0, 0, 0));
    copy.setActive(true);
}

void ModeComplete::describe(eng::Describer& d) {
    d.field("ModeName", ModeName);
    d.field("BestTimes", BestTimes);
    d.field("Medals", Medals);
    d.field("NextModeBtn", NextModeBtn);
    d.handler("OnNextMode", [this] { OnNextMode(); });
}

void ModeComplete::onEnable() {
    auto& s = engine().settings();
    const int mode = s.getInt(keys::mode);
    ModeName->text = mode >= 0 && mode < kModes ? kModeNames[mode] : "";
    // Indexed by Medal value, 0 to 3. Slot 0 collects levels without a medal and is never printed.
    int won[4] = {};
    for (std::size_t i = 0; i < BestTimes.size(); ++i) {
        const int level = static_cast<int>(i);
        auto best = play::readBestTime(s, mode, level);
        BestTimes[i]->text =
            "LEVEL " + std::to_string(level + 1) + "   " + (best ? play::formatSeconds(*best) : "--");
        ++won[static_cast<int>(play::readMedal(s, mode, level))];
    }
    std::string count;
    for (play::Medal m : {play::Medal::Gold, play::Medal::Silver, play::Medal::Bronze})
        count += (count.empty() ? "" : "   ") + std::string(play::medalName(m)) + " " +
                 std::to_string(won[static_cast<int>(m)]);
    Medals->text = count;
    NextModeBtn->setActive(openNextMode(s, mode) >= 0);
}

void ModeComplete::OnNextMode() {
    auto& s = engine().settings();
    // Worked out afresh from the settings, so a call with no open next mode changes nothing.
    const int next = openNextMode(s, s.getInt(keys::mode));
    if (next < 0) return;
    s.setInt(keys::mode, next);
    // The menu opens on the stored mode's level panel, as after Next.
    PlayFlags::isnextClick = true;
    engine().loadScene("User");
}
