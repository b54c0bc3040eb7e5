#pragma once
// Every class-wide slot and flag of the game, back to what a new process starts with. A class-wide
// value outlives scene loads on purpose; a run that stands for a fresh start of the game (a
// scenario's restart) must not inherit them. A class that adds a static adds it here.
#include "game/bikes/bike_switch.h"
#include "game/menu/zire_hci.h"
#include "game/play/play_flags.h"
#include "game/play/zire_fail_script.h"
#include "game/play/zire_play_ui.h"
#include "game/replay/run_tape.h"

namespace game {

inline void resetClassWide() {
    PlayFlags::isnextClick = false;
    PlayFlags::tfunction = false;
    PlayFlags::doublecoinbool = false;
    ZirePlayUI::instance.reset(nullptr);
    ZirePlayUI::inst.reset(nullptr);
    ZireHCI::inst.reset(nullptr);
    ZireFailScript::inst.reset(nullptr);
    BikeSwitch::inst.reset(nullptr);
    RunTape::inst.reset(nullptr);
    RunTape::playing = nullptr;
}

}  // namespace game
