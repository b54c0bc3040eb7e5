#include "game/play/zire_parkingbar_scrip.h"

#include <string>
#include <utility>

#include "engine/physics/collider.h"
#include "engine/settings/settings.h"
#include "game/cash_label.h"
#include "game/checked.h"
#include "game/hooks/analytics_calls.h"
#include "game/keys.h"
#include "game/play/zire_fail_script.h"
#include "game/play/zire_play_ui.h"

namespace {

// Null means the mode keeps no progress key; completed then leaves progress alone instead of
// writing under another mode's key.
const char* progressKey(int mode) {
    switch (mode) {
        case 0:
            return keys::compare;
        case 1:
            return keys::compare2;
        case 2:
            return keys::compare3;
        default:
            return nullptr;
    }
}

}  // namespace

void ZireParkingbarScrip::describe(eng::Describer& d) {
    d.field("inst", inst);
    d.field("CompletePanel", CompletePanel);
    d.field("PointsPanel", PointsPanel);
    d.field("carControlsPanel", carControlsPanel);
    d.field("TimeSlider", TimeSlider);
    d.field("StuntsSlider", StuntsSlider);
    d.field("BonusSlider", BonusSlider);
    d.field("winsound", winsound);
    d.field("water", water);
    d.field("bikes", bikes);
    d.field("coins", coins);
    d.field("cashfinal", cashfinal);
    d.field("completeadscall", completeadscall);
    d.field("ParkingBar", ParkingBar);
    d.field("PBar", PBar);
    d.field("anim", anim);
    d.field("Timer", Timer);
    d.field("stunter", stunter);
    d.field("bonuser", bonuser);
    d.field("coinstxt", coinstxt);
    d.field("tslider", tslider);
    d.field("sslider", sslider);
    d.field("bslider", bslider);
    d.field("unlockL", unlockL);
    d.field("win", win);
    d.handler("completecond", [this] { completecond(); });
}

// Activation and start ---------------------------------------------------------------------------

void ZireParkingbarScrip::onEnable() {
    inst = this;
    started = false;
    auto& s = engine().settings();
    s.setInt(keys::coins, 0);
    s.setInt(keys::cashget, 0);
    engine().log().info("Leveladded" + std::to_string(s.getInt(keys::level_number)) + "START vali");
}

void ZireParkingbarScrip::start() {
    auto& r = engine().random();
    // The upper bound is exclusive, so the targets lie in 20 to 100, 30 to 149 and 10 to 49.
    Timer = r.range(20, 101);
    stunter = r.range(30, 150);
    bonuser = r.range(10, 50);
}

// Per frame: one bar at a time -------------------------------------------------------------------

bool ZireParkingbarScrip::fill(eng::Slider& bar, int target) {
    // The step follows the frame time: at 0.02 s it is 20, so a target of 50 is passed in three
    // calls (20, 40, 60) and the fourth returns true. The slider must be able to hold its target,
    // or the sequence stays at this bar.
    if (bar.value() < static_cast<float>(target)) {
        bar.setValue(bar.value() + 1000 * engine().time().deltaTime);
        return false;
    }
    return true;
}

void ZireParkingbarScrip::update() {
    // The frame that finds a bar full only passes the turn; the next bar moves from the following
    // frame on. With all three flags down, as before Ddelay ends, nothing happens.
    if (tslider) {
        if (fill(*TimeSlider, Timer)) tslider = false, sslider = true;
    } else if (sslider) {
        if (fill(*StuntsSlider, stunter)) sslider = false, bslider = true;
    } else if (bslider) {
        if (fill(*BonusSlider, bonuser)) {
            // With the flag down, later frames cannot find the bar full and start completed again.
            bslider = false;
            startRoutine(completed());
        }
    }
}

// Contacts ---------------------------------------------------------------------------------------

void ZireParkingbarScrip::onTriggerEnter(eng::Collider& other) {
    if (other.gameObject().tag() == "Player") completecond();
}

void ZireParkingbarScrip::onTriggerExit(eng::Collider&) {
    anim->setBool("Paint", true);
    PBar->setValue(0);
    ParkingBar->setActive(false);
}

// The sequence -----------------------------------------------------------------------------------

void ZireParkingbarScrip::completecond() {
    // One panel at a time: a car whose revive offer or failure is on the screen has not finished.
    if (const ZireFailScript* failure = ZireFailScript::inst.get(); failure && failure->holdsScreen()) return;
    started = true;
    int mode = engine().settings().getInt(keys::mode);
    if (mode == 0) winsound->setActive(true);
    if (mode == 2) water->setActive(false);
    carControlsPanel->setActive(false);
    startRoutine(Ddelay());
}

eng::Routine ZireParkingbarScrip::Ddelay() {
    // A scaled wait, so it stretches with a lowered time scale.
    co_await eng::WaitSeconds{1};
    tslider = true;
}

eng::Routine ZireParkingbarScrip::completed() {
    co_await eng::WaitSeconds{1};
    PointsPanel->setActive(false);
    CompletePanel->setActive(true);
    bikes->setActive(false);
    co_await eng::WaitSeconds{1};

    auto& s = engine().settings();
    auto& log = engine().log();
    const int L = s.getInt(keys::level_number);
    // The reward, the unlock and the best time reach the file together: a kill between them would
    // leave a paid level still locked, paid again on the next try.
    eng::Settings::Transaction finish(s);
    if (!win) {
        win = true;
        invokeRepeating("coinsani", 0.05f, 0.05f, [this] { coinsani(); });
        const int reward = game::saturatingAdd(L, 500);
        const int cash = game::saturatingAdd(s.getInt(keys::cashin), reward);
        s.setInt(keys::cashin, cash);
        s.setInt(keys::cashget, reward);
        // What a double-coins video pays again, shown on the complete panel's "2x" labels.
        s.setInt(keys::cashearned1, reward);
        // The cash label stays on screen beside the complete panel: it shows the paid total, not
        // the cash the run started with.
        if (ZirePlayUI* ui = ZirePlayUI::inst.get(); ui && ui->cash) ui->cash->text = game::cashLabel(cash);
        if (ZirePlayUI* ui = ZirePlayUI::inst.get(); ui && ui->t1 && ui->t2) ui->cashupdate();
    }
    if (unlockL) {
        log.info("Leveladded" + std::to_string(L) + "pehla vali");
        const int next = game::saturatingAdd(L, 1);
        s.setInt(keys::level_number, next);
        s.setInt(keys::level_number_ab, game::saturatingAdd(s.getInt(keys::level_number), 1));
        log.info("Leveladded" + std::to_string(next) + "BAD vali");
        log.info("Leveladded" + std::to_string(game::saturatingAdd(next, 1)));
        if (const char* key = progressKey(s.getInt(keys::mode)); key && s.getInt(key) < next)
            s.setInt(key, next);
    }
    unlockL = false;
    if (finishWrites) std::exchange(finishWrites, nullptr)(s);

    // The id of the level just finished, from the level number now stored.
    const int mode = s.getInt(keys::mode);
    const int now = s.getInt(keys::level_number);
    if (mode == 0 || mode == 1) hooks::levelStarted(hooks::kLevelSuccess, now);
    if (mode == 2) hooks::levelStarted(hooks::kLevelSuccess, game::saturatingAdd(now, 20));
    CompletePanel->setActive(true);
}

// The cash counter, every 0.05 s until the scene is left -----------------------------------------

void ZireParkingbarScrip::coinsani() {
    // Counts in steps of 50 and stops at the first multiple that reaches the reward: 507 takes
    // eleven ticks, ending at 550.
    if (coinstxt < engine().settings().getInt(keys::cashget)) {
        coins->play();
        coinstxt = game::saturatingAdd(coinstxt, 50);
        cashfinal->text = std::to_string(coinstxt);
    } else {
        // The timer keeps ticking, so this branch repeats and holds the sound at 0 until
        // ZirePlayUI::start raises it for the next run.
        engine().audio().setListenerVolume(0);
        completeadscall->setActive(true);
    }
}
