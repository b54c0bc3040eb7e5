#include "game/play/zire_play_ui.h"

#include "engine/settings/settings.h"
#include "game/bikes/bike_switch.h"
#include "game/cash_label.h"
#include "game/checked.h"
#include "game/hooks/analytics_calls.h"
#include "game/hooks/rewarded_call_back.h"
#include "game/keys.h"
#include "game/play/list_entry.h"
#include "game/play/zire_fail_script.h"
#include "game/play/zire_parkingbar_scrip.h"
#include "game/track/nos.h"
#include "services/hub.h"

void ZirePlayUI::describe(eng::Describer& d) {
    d.field("instance", instance);
    d.field("inst", inst);
    d.field("isnextClick", isnextClick);
    d.field("tfunction", tfunction);
    d.field("doublecoinbool", doublecoinbool);

    d.field("carCanvas", carCanvas);
    d.field("carControlsPanel", carControlsPanel);
    d.field("PausePanel", PausePanel);
    d.field("cash", cash);
    d.field("coins", coins);
    d.field("coinsfinal", coinsfinal);
    d.field("t1", t1);
    d.field("t2", t2);
    d.field("uianim", uianim);
    d.field("gpsound", gpsound);
    d.field("dummy", dummy);
    d.field("CarModle", CarModle);
    d.field("CarModle2", CarModle2);
    d.field("levelset", levelset);
    d.field("level_numb", level_numb);
    d.field("env_numb", env_numb);
    d.field("env_numb1", env_numb1);

    d.field("levels", levels);
    d.field("levels2", levels2);
    d.field("levels3", levels3);
    d.field("bbase", bbase);
    d.field("wateredd", wateredd);
    d.field("bikes", bikes);
    d.field("bikepos", bikepos);
    d.field("helicopterani", helicopterani);

    d.field("CarSelectionPanel", CarSelectionPanel);
    d.field("carscam", carscam);
    d.field("carCamera", carCamera);
    d.field("buybtn", buybtn);
    d.field("Selectbtn", Selectbtn);
    d.field("LockImage", LockImage);
    d.field("CashRequired", CashRequired);
    d.field("PurchasedText", PurchasedText);
    d.field("LowCashText", LowCashText);
    d.field("helicopter", helicopter);

    d.field("position", position);
    d.field("rslider", rslider);
    d.field("fail", fail);
    d.field("revie1", revie1);
    d.field("revie2", revie2);
    d.field("revievetxt", revievetxt);
    d.field("ModleNum", ModleNum);
    d.field("playedLevel", playedLevel);
    d.field("ModeCompletePanel", ModeCompletePanel);
    d.field("DoubleCoinsBtn", DoubleCoinsBtn);
    d.field("coinsDoubled", coinsDoubled);

    d.handler("OnPause", [this] { OnPause(); });
    d.handler("OnResume", [this] { OnResume(); });
    d.handler("OnRestart", [this] { OnRestart(); });
    d.handler("OnCompleteRestart", [this] { OnCompleteRestart(); });
    d.handler("OnNext", [this] { OnNext(); });
    d.handler("OnHome", [this] { OnHome(); });
    d.handler("garageBack", [this] { garageBack(); });
    d.handler("toglee", [this] { toglee(); });
    d.handler("doubleupCoin", [this] { doubleupCoin(); });
    d.handler("cashupdate", [this] { cashupdate(); });
    d.handler("startgpsound", [this] { startgpsound(); });
    d.handler("cointextupdate", [this] { cointextupdate(); });
    d.handler("Reset", [this] { Reset(); });
    d.handler("MegaRampsLvls", [this] { MegaRampsLvls(); });
    d.handler("ImposibleTrackslvls", [this] { ImposibleTrackslvls(); });
    d.handler("deadlytrackslvl", [this] { deadlytrackslvl(); });
    d.handler("bikeposset", [this] { bikeposset(); });
    d.handler("CarCheck", [this] { CarCheck(); });
    d.handler("NextModleBtn", [this] { NextModleBtn(); });
    d.handler("PreviousModleBtn", [this] { PreviousModleBtn(); });
    d.handler("buyCars", [this] { buyCars(); });
    d.handler("textoff", [this] { textoff(); });
    d.handler("ModleSelctionBtn", [this] { ModleSelctionBtn(); });
    d.handler("cameraReverse", [this] { cameraReverse(); });
}

// Creation: the overrides go in before the start step reads the keys.
void ZirePlayUI::awake() {
    instance = this;
    if (levelset) engine().settings().setInt(keys::level_number, level_numb);
    if (env_numb) engine().settings().setInt(keys::mode, env_numb1);
    inst = this;
    doublecoinbool = false;
    // A boost still running when the last run was left (Restart or Next mid-boost) ends with it.
    nos::NOS = false;
}

void ZirePlayUI::onEnable() { carCanvas->setActive(true); }

void ZirePlayUI::start() {
    auto& s = engine().settings();
    engine().setTimeScale(1);
    engine().audio().setListenerVolume(1);  // every run starts audible, whatever the menu's switch says
    ModleNum = s.getInt(keys::MNum);
    if (ModleNum < 0 || ModleNum >= static_cast<int>(CarModle.size())) {
        // A stored model that is not in the scene would leave nothing to drive: fall back to model 0.
        engine().log().warn("MNum " + std::to_string(ModleNum) + " names no car model; showing model 0");
        ModleNum = 0;
    }
    play::entry(CarModle, ModleNum, "CarModle").setActive(true);
    cash->text = game::cashLabel(s.getInt(keys::cashin));
    playedLevel = s.getInt(keys::level_number);
    switch (s.getInt(keys::mode)) {
        case 0:
            MegaRampsLvls();
            break;
        case 1:
            ImposibleTrackslvls();
            break;
        case 2:
            deadlytrackslvl();
            break;
        default:
            break;  // an unknown mode lays out nothing
    }
}

// One panel at a time: a failed run has nothing left to pause, and an open offer steps aside for
// the pause panel (its countdown waits) until the player resumes.
void ZirePlayUI::OnPause() {
    ZireFailScript* failure = ZireFailScript::inst.get();
    if (failure && (failure->failing() || failure->FailPanel->activeSelf())) return;
    carControlsPanel->setActive(false);
    PausePanel->setActive(true);
    if (failure) failure->coverOffer(true);
    engine().audio().setListenerVolume(0);
    // Not 0: scaled waits still move, a thousand times slower.
    engine().setTimeScale(0.001f);
}

void ZirePlayUI::OnResume() {
    PausePanel->setActive(false);
    engine().setTimeScale(1);
    if (ZireFailScript* failure = ZireFailScript::inst.get(); failure && failure->offerUp()) {
        // Back to the offer, which keeps the driving controls away and the sound off.
        failure->coverOffer(false);
        return;
    }
    carControlsPanel->setActive(true);
    engine().audio().setListenerVolume(1);
}

void ZirePlayUI::OnRestart() { restartWith(0); }

// The finish has already stored the next level; Restart on the complete panel means this one again.
void ZirePlayUI::OnCompleteRestart() {
    engine().settings().setInt(keys::level_number, playedLevel);
    restartWith(-1);
}

void ZirePlayUI::OnNext() {
    isnextClick = true;
    // After a mode's last level there is nothing to reload onto: the mode complete panel instead.
    if (modeFinished()) {
        showModeComplete();
        return;
    }
    restartWith(0);
}

void ZirePlayUI::OnHome() {
    isnextClick = false;
    engine().loadScene("User");
}

// The reload takes effect after the handler, so the report below still runs.
void ZirePlayUI::restartWith(int analyticsOffset) {
    // Requested before the mode test, so every mode reloads and only modes 0 and 1 go on to
    // report.
    engine().loadScene("PlayMenu");
    auto& s = engine().settings();
    int mode = s.getInt(keys::mode);
    if (mode != 0 && mode != 1) return;
    int v = s.getInt(keys::level_number_ab);
    // The condition asks whether the sum exists, not whether it is nonzero: a stored 1 with offset
    // -1 still reports 0. A sum outside the int range gives no id and ends in the warning.
    if (auto id = game::checkedAdd(v, analyticsOffset))
        hooks::levelStarted(hooks::kLevelSelect, *id);
    else
        engine().log().warn("level_select not reported: stored level_number_ab " + std::to_string(v) +
                            " has no level id");
    // Logs the stored number without the offset, also when nothing was reported.
    engine().log().info("level number" + std::to_string(v));
}

void ZirePlayUI::toglee() {
    if (tfunction) {
        tfunction = false;
        uianim->setBool("Open", false);
    } else {
        // The drawer stays shut while the revive offer or the failure panel has the screen.
        if (ZireFailScript* failure = ZireFailScript::inst.get(); failure && failure->holdsScreen()) return;
        uianim->setBool("Open", true);
        tfunction = true;
    }
}

void ZirePlayUI::doubleupCoin() {
    if (auto* ads = services::hub().ads) ads->showRewardedVideo(hooks::kDoubleCoinsPlacement);
    doublecoinbool = true;
}

void ZirePlayUI::doubleCoinsWatched() {
    auto& s = engine().settings();
    const int reward = s.getInt(keys::cashget);
    // Only a video asked for by this run, after its reward was paid, and only once.
    if (!doublecoinbool || coinsDoubled || reward <= 0) {
        engine().log().info("double coins: nothing to double in this run");
        return;
    }
    coinsDoubled = true;
    const int total = game::saturatingAdd(s.getInt(keys::cashin), reward);
    {
        // The cash and the doubled reward (the counter's target) reach the store together.
        eng::Settings::Transaction paid(s);
        s.setInt(keys::cashget, game::saturatingAdd(reward, reward));
        s.setInt(keys::cashin, total);
    }
    // The complete panel's counter is still ticking: it counts on up to the doubled reward.
    cash->text = game::cashLabel(total);
    DoubleCoinsBtn->setActive(false);
}

void ZirePlayUI::cashupdate() {
    std::string v = "2x " + std::to_string(engine().settings().getInt(keys::cashearned1));
    t1->text = v;
    t2->text = v;
}

void ZirePlayUI::startgpsound() { startRoutine(gpsoundRoutine()); }

eng::Routine ZirePlayUI::gpsoundRoutine() {
    // Real time, so the two seconds pass at their normal rate even under the pause's slowed clock.
    co_await eng::WaitRealSeconds{2};
    gpsound->setActive(true);
}

void ZirePlayUI::cointextupdate() {
    std::string v = std::to_string(engine().settings().getInt(keys::coins));
    coins->text = v;
    coinsfinal->text = v;
}

const ZirePlayUI::ObjList* ZirePlayUI::modeLevels(int mode) const {
    switch (mode) {
        case 0:
            return &levels;
        case 1:
            return &levels2;
        case 2:
            return &levels3;
        default:
            return nullptr;
    }
}

bool ZirePlayUI::modeFinished() {
    auto& s = engine().settings();
    const ObjList* list = modeLevels(s.getInt(keys::mode));
    // A finish stores one past the level it finished; a level further on is no finish's doing.
    return list && !list->empty() && s.getInt(keys::level_number) == static_cast<int>(list->size());
}

void ZirePlayUI::showModeComplete() {
    if (ZireParkingbarScrip* finish = ZireParkingbarScrip::inst.get())
        finish->CompletePanel->setActive(false);
    carControlsPanel->setActive(false);
    CarSelectionPanel->setActive(false);  // nothing left to choose a car for
    ModeCompletePanel->setActive(true);
}

// The mode is read anew on each call, while ModleNum indexes either list, so both lists must keep
// the models in the same order.
eng::GameObject& ZirePlayUI::currentCar() {
    int mode = engine().settings().getInt(keys::mode);
    if (mode == 1 || mode == 2) return play::entry(CarModle2, ModleNum, "CarModle2");
    return play::entry(CarModle, ModleNum, "CarModle");
}

void ZirePlayUI::Reset() {
    // Only the pose is copied from dummy; nothing else about the car is changed here.
    eng::Transform& car = currentCar().transform();
    car.setPosition(dummy->transform().position());
    car.setEulerAngles(dummy->transform().eulerAngles());
}
