#pragma once
// Every class-wide slot and flag of the game, back to what a new process starts with. A class-wide
// value outlives scene loads on purpose; a run that stands for a fresh start of the game (a
// scenario's restart) must not inherit them. A class that adds a static adds it here, in both.
#include "game/bikes/bike_switch.h"
#include "game/menu/ui_sounds.h"
#include "game/menu/zire_hci.h"
#include "game/play/play_flags.h"
#include "game/play/zire_fail_script.h"
#include "game/play/zire_parkingbar_scrip.h"
#include "game/play/zire_play_ui.h"
#include "game/replay/run_tape.h"
#include "game/track/nos.h"
#include "game/track/player_car.h"

namespace game {

inline void resetClassWide() {
    PlayFlags::isnextClick = false;
    PlayFlags::levelChoice = false;
    PlayFlags::tfunction = false;
    PlayFlags::doublecoinbool = false;
    nos::NOS = false;
    ZirePlayUI::instance.reset(nullptr);
    ZirePlayUI::inst.reset(nullptr);
    ZireHCI::inst.reset(nullptr);
    ZireFailScript::inst.reset(nullptr);
    ZireParkingbarScrip::inst.reset(nullptr);
    UiSounds::inst.reset(nullptr);
    player_Car::inst.reset(nullptr);
    BikeSwitch::inst.reset(nullptr);
    RunTape::inst.reset(nullptr);
    RunTape::playing = nullptr;
}

/// Every class-wide value as it was when made, put back when it goes: a second play scene run in
/// the middle of this one (the replay viewer's re-run of the run) hands the live scene its slots back.
class ClassWideKept {
public:
    ClassWideKept() = default;
    ClassWideKept(const ClassWideKept&) = delete;
    ClassWideKept& operator=(const ClassWideKept&) = delete;
    ~ClassWideKept() {
        PlayFlags::isnextClick = isnextClick_;
        PlayFlags::levelChoice = levelChoice_;
        PlayFlags::tfunction = tfunction_;
        PlayFlags::doublecoinbool = doublecoinbool_;
        nos::NOS = nos_;
        ZirePlayUI::instance = playInstance_;
        ZirePlayUI::inst = play_;
        ZireHCI::inst = hci_;
        ZireFailScript::inst = fail_;
        ZireParkingbarScrip::inst = parking_;
        UiSounds::inst = sounds_;
        player_Car::inst = car_;
        BikeSwitch::inst = bikes_;
        RunTape::inst = tape_;
        RunTape::playing = playing_;
    }

private:
    bool isnextClick_ = PlayFlags::isnextClick, levelChoice_ = PlayFlags::levelChoice,
         tfunction_ = PlayFlags::tfunction, doublecoinbool_ = PlayFlags::doublecoinbool, nos_ = nos::NOS;
    eng::Ref<ZirePlayUI> playInstance_ = ZirePlayUI::instance, play_ = ZirePlayUI::inst;
    eng::Ref<ZireHCI> hci_ = ZireHCI::inst;
    eng::Ref<ZireFailScript> fail_ = ZireFailScript::inst;
    eng::Ref<ZireParkingbarScrip> parking_ = ZireParkingbarScrip::inst;
    eng::Ref<UiSounds> sounds_ = UiSounds::inst;
    eng::Ref<player_Car> car_ = player_Car::inst;
    eng::Ref<BikeSwitch> bikes_ = BikeSwitch::inst;
    eng::Ref<RunTape> tape_ = RunTape::inst;
    const replay::RunRecord* playing_ = RunTape::playing;
};

}  // namespace game
