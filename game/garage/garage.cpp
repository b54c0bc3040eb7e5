// The garage of the play scene: browsing, buying and choosing car models, members of ZirePlayUI.
#include "engine/settings/settings.h"
#include "game/bikes/bike_switch.h"
#include "game/cash_label.h"
#include "game/garage/car_prices.h"
#include "game/keys.h"
#include "game/menu/ui_sounds.h"
#include "game/play/list_entry.h"
#include "game/play/zire_play_ui.h"
#include "kits/vehicle/car_controller.h"

using garage::carKey;
using garage::carPrice;

void ZirePlayUI::CarCheck() {
    int n = ModleNum;
    bool owned =
        n == 0 || (n >= 1 && n <= garage::kHighestOwnedKey && engine().settings().getInt(carKey(n)) == 1);
    buybtn->setActive(!owned);
    Selectbtn->setActive(owned);
    LockImage->setActive(!owned);
    // The label always belongs to the model shown: an owned one, or one not for sale, shows none.
    auto p = owned ? std::nullopt : carPrice(n);
    CashRequired->text = p ? p->label : "";
}

void ZirePlayUI::NextModleBtn() {
    if (ModleNum < static_cast<int>(CarModle.size()) - 1) {
        startRoutine(NextCar());
        return;
    }
    for (auto& m : CarModle) m->setActive(false);
    play::entry(CarModle, 0, "CarModle").setActive(true);
    ModleNum = 0;
    CarCheck();
}

// Forward: the old model goes only when the new one shows.
eng::Routine ZirePlayUI::NextCar() {
    co_await eng::WaitSeconds{0.001};
    // Two presses within one wait must not step past the last model.
    if (ModleNum + 1 >= static_cast<int>(CarModle.size())) co_return;
    play::entry(CarModle, ModleNum, "CarModle").setActive(false);
    ++ModleNum;
    play::entry(CarModle, ModleNum, "CarModle").setActive(true);
    CarCheck();
}

void ZirePlayUI::PreviousModleBtn() {
    if (ModleNum > 0) {
        startRoutine(PreviousCar());
        return;
    }
    for (auto& m : CarModle) m->setActive(false);
    ModleNum = static_cast<int>(CarModle.size()) - 1;
    play::entry(CarModle, ModleNum, "CarModle").setActive(true);
    CarCheck();
}

// Back: the old model goes at once, so for one wait no model shows.
eng::Routine ZirePlayUI::PreviousCar() {
    play::entry(CarModle, ModleNum, "CarModle").setActive(false);
    co_await eng::WaitSeconds{0.001};
    if (ModleNum <= 0) co_return;  // a second press within the wait already reached model 0
    --ModleNum;
    play::entry(CarModle, ModleNum, "CarModle").setActive(true);
    CarCheck();
}

// Relies on the buy button showing only for models not owned.
void ZirePlayUI::buyCars() {
    auto& s = engine().settings();
    int n = ModleNum;
    auto p = carPrice(n);
    if (p && s.getInt(keys::cashin) >= p->price) {
        {
            // Paid and owned together: a kill between the two must not take the cash and give no car.
            eng::Settings::Transaction bought(s);
            s.setInt(keys::cashin, s.getInt(keys::cashin) - p->price);
            s.setInt(carKey(n), 1);
        }
        cash->text = game::cashLabel(s.getInt(keys::cashin));
        buybtn->setActive(false);
        PurchasedText->setActive(true);
        UiSounds::cue(UiSounds::Cue::Purchase);
        UiSounds::cue(UiSounds::Cue::Coin);
        invoke("textoff", p->boughtMessageSeconds, [this] { textoff(); });
        CarCheck();
        return;
    }
    LowCashText->setActive(true);
    UiSounds::cue(UiSounds::Cue::Locked);
    invoke("textoff", 1.0f, [this] { textoff(); });
    CarCheck();
}

void ZirePlayUI::textoff() {
    PurchasedText->setActive(false);
    LowCashText->setActive(false);
}

// Relies on the select button showing only for owned models.
void ZirePlayUI::ModleSelctionBtn() {
    auto& s = engine().settings();
    if (s.getInt(keys::level_number) == 0) helicopter->setActive(true);
    s.setInt(keys::MNum, ModleNum);
    CarSelectionPanel->setActive(false);
    carControlsPanel->setActive(true);
    carCamera->setActive(true);
    carscam->setActive(false);
    int mode = s.getInt(keys::mode);
    if (mode == 1 || mode == 2) {
        for (auto& m : CarModle) m->setActive(false);
        play::entry(CarModle2, ModleNum, "CarModle2").setActive(true);
        BikeSwitch::inst->CurrentBikeActive2(ModleNum);
    } else {
        BikeSwitch::inst->CurrentBikeActive(ModleNum);
    }
}

// Back to the level panel of the stored mode, as a finished level's Next leaves it.
void ZirePlayUI::garageBack() {
    PlayFlags::levelChoice = true;
    engine().loadScene("User");
}

void ZirePlayUI::cameraReverse() {
    // The controller pulls the chase camera back in and clears the flag by itself.
    if (auto* c = currentCar().getComponent<kits::CarController>()) c->cameraPullIn = true;
}
