#include "game/play/zire_fail_script.h"

#include <array>
#include <string>

#include "engine/physics/collider.h"
#include "engine/settings/settings.h"
#include "game/cash_label.h"
#include "game/hooks/analytics_calls.h"
#include "game/keys.h"
#include "game/play/zire_play_ui.h"
#include "game/track/player_car.h"
#include "services/hub.h"

namespace {

// The digit under the ring: each row holds for a fill strictly inside its bounds.
struct DigitRow {
    float above, below;
    const char* digit;
};
constexpr std::array<DigitRow, 6> kDigits{{
    {0.0f, 0.2f, "5"},
    {0.2f, 0.4f, "4"},
    {0.4f, 0.6f, "3"},
    {0.6f, 0.8f, "2"},
    {0.8f, 0.9f, "1"},
    {0.98f, 1e30f, "0"},
}};

constexpr int kReviveVideo = 7;  // the advertising placement of the revive video

}  // namespace

void ZireFailScript::describe(eng::Describer& d) {
    d.field("FailPanel", FailPanel);
    d.field("carControlsPanel", carControlsPanel);
    d.field("revivePanel", revivePanel);
    d.field("inst", inst);
    d.field("revivefill", revivefill);
    d.field("Speed", Speed);
    d.field("bike", bike);
    d.field("restoredBody", restoredBody);
    d.field("failbool1", failbool1);
    d.field("isrewardedvid", isrewardedvid);

    d.handler("revivefunctionality", std::function<void(int)>([this](int i) { revivefunctionality(i); }));
    d.handler("revivefunctionality1", [this] { revivefunctionality1(); });
    d.handler("Resetbike1", [this] { Resetbike1(); });
    d.handler("Resetbike", [this] { Resetbike(); });
    d.handler("rewardSuccessfull", [this] { rewardSuccessfull(); });
    d.handler("positionset", [this] { positionset(); });
    d.handler("unfresz", [this] { unfresz(); });
    d.handler("revider", [this] { revider(); });
    d.handler("failvalue", [this] { failvalue(); });
    d.handler("failvalue1", [this] { failvalue1(); });
    d.handler("failvalue2", [this] { failvalue2(); });
}

const char* ZireFailScript::countdownDigit(float v) {
    for (const DigitRow& r : kDigits)
        if (v > r.above && v < r.below) return r.digit;
    return nullptr;
}

// The countdown follows scaled time: a slowed game gives the player longer to decide.
void ZireFailScript::update() {
    ZirePlayUI& ui = *ZirePlayUI::inst;
    if (!ui.rslider) return;
    float f = revivefill->fillAmount();
    if (f >= 0.99f) {
        revivefill->setFillAmount(1);
        if (failbool1) return;
        engine().log().info("player die");
        failbool1 = true;
        ui.rslider = false;
        startRoutine(levelFail());
        return;
    }
    float v = f + Speed * engine().time().deltaTime * 0.25f;
    revivefill->setFillAmount(v);
    if (const char* digit = countdownDigit(v)) ui.revievetxt->text = digit;
}

void ZireFailScript::onTriggerEnter(eng::Collider& other) {
    const std::string& tag = other.gameObject().tag();
    engine().log().info("player die0" + tag);
    if (tag != "Player") return;
    engine().log().info("player die");
    ZirePlayUI& ui = *ZirePlayUI::inst;
    if (ui.fail == 0) {
        ui.rslider = false;
        engine().audio().setListenerVolume(0);
        startRoutine(revivefun());
    }
    failbool1 = false;
}

eng::Routine ZireFailScript::revivefun() {
    failbool1 = false;
    engine().audio().setListenerVolume(0);
    // Real time: the offer opens on the next frame even while the game is slowed or paused.
    co_await eng::WaitRealSeconds{0};
    revivePanel->setActive(true);
    ZirePlayUI::inst->rslider = true;
}

// The offer has muted the sound; time scale and volume stay as they are.
eng::Routine ZireFailScript::levelFail() {
    co_await eng::WaitRealSeconds{0.5};
    engine().log().info("fail");
    revivePanel->setActive(false);
    FailPanel->setActive(true);
    auto& s = engine().settings();
    if (auto id = hooks::levelId(s.getInt(keys::mode), s.getInt(keys::level_number)))
        hooks::levelStarted(hooks::kLevelFail, *id);
}

void ZireFailScript::revivefunctionality(int i) {
    if (i != 0 && i != 1) return;
    auto& s = engine().settings();
    ZirePlayUI& ui = *ZirePlayUI::inst;
    const int price = i == 0 ? kRevivePrice : kDearRevivePrice;
    const int cash = s.getInt(keys::cashin);
    ui.rslider = false;
    if (cash <= price) {
        // Not enough cash ends the run, with no message.
        startRoutine(levelFail());
        revivefill->setFillAmount(0);
        return;
    }
    engine().log().info("reviewd");
    if (i == 0) engine().setTimeScale(1);
    {
        // A payment is one group of writes, like every payment of the game.
        eng::Settings::Transaction paid(s);
        s.setInt(keys::cashin, cash - price);
    }
    if (i == 0) {
        // The cheap revive is offered once a run; the dearer one takes its place.
        ui.revie1->setActive(false);
        ui.revie2->setActive(true);
    }
    rewardSuccessfull();
    // The cash label shows what is left, as the play scene's start shows it.
    ui.cash->text = game::cashLabel(cash - price);
}

void ZireFailScript::rewardSuccessfull() {
    positionset();
    revivefill->setFillAmount(0);
    player_Car& car = *player_Car::inst;
    car.OTP = true;
    car.carhealth->setValue(player_Car::kFullHealth);
    revider();
}

// The countdown goes on while the video is asked for: an unavailable video changes nothing.
void ZireFailScript::revivefunctionality1() {
    if (auto* ads = services::hub().ads) ads->showRewardedVideo(kReviveVideo);
    if (isrewardedvid) Resetbike();
}

// A watched video revives whatever the run's state, also after the failure panel; the ring and the
// health bar stay where they were.
void ZireFailScript::Resetbike1() {
    failbool1 = true;
    ZirePlayUI::inst->rslider = false;
    positionset();
    revider();
}

void ZireFailScript::Resetbike() {
    ZirePlayUI::inst->rslider = false;
    positionset();
    revider();
}

// Every vehicle in play hangs 20 m above the revive point, frozen, until unfresz drops it onto the
// track; velocities are left alone (a kinematic body has none).
void ZireFailScript::positionset() {
    if (bike.size() < 5)
        engine().log().warn("ZireFailScript.bike holds " + std::to_string(bike.size()) +
                            " of five vehicles; reviving those");
    const eng::Transform& point = ZirePlayUI::instance->position->transform();
    const eng::Vec3 at = point.position() + eng::Vec3(0, kReviveLift, 0);
    const eng::Vec3 euler = point.eulerAngles();
    for (std::size_t k = 0; k < bike.size(); ++k) {
        eng::GameObject* v = bike[k].get();
        if (!v) {
            engine().log().warn("ZireFailScript.bike[" + std::to_string(k) + "] is empty");
            continue;
        }
        if (!v->activeInHierarchy()) continue;
        auto* body = v->getComponent<eng::Rigidbody>();
        restoredBody = body;
        invoke("unfresz", kFreezeSeconds, [this] { unfresz(); });
        v->transform().setEulerAngles(euler);
        v->transform().setPosition(at);
        if (!body) {
            engine().log().warn("ZireFailScript.bike[" + std::to_string(k) + "] has no rigid body to hold");
            continue;
        }
        body->constraints = eng::kFreezeAll;
        body->isKinematic = true;
    }
}

void ZireFailScript::unfresz() {
    restoredBody->constraints = eng::kFreezeNone;
    restoredBody->isKinematic = false;
}

void ZireFailScript::revider() {
    revivePanel->setActive(false);
    FailPanel->setActive(false);
    carControlsPanel->setActive(true);
    engine().audio().setListenerVolume(1);
    ZirePlayUI::inst->Reset();
}

void ZireFailScript::failvalue() { ZirePlayUI::inst->fail = 1; }
void ZireFailScript::failvalue1() { ZirePlayUI::inst->fail = 2; }
void ZireFailScript::failvalue2() { ZirePlayUI::inst->fail = 3; }
