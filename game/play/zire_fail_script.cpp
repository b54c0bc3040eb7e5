#include "game/play/zire_fail_script.h"

#include <array>
#include <cmath>
#include <string>

#include "engine/physics/collider.h"
#include "engine/settings/settings.h"
#include "game/cash_label.h"
#include "game/hooks/analytics_calls.h"
#include "game/keys.h"
#include "game/play/zire_parkingbar_scrip.h"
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

// A run whose finish has begun is won: a fall after the line opens no offer.
bool finishStarted() {
    const ZireParkingbarScrip* zone = ZireParkingbarScrip::inst.get();
    return zone && zone->started;
}

}  // namespace

void ZireFailScript::describe(eng::Describer& d) {
    d.field("FailPanel", FailPanel);
    d.field("carControlsPanel", carControlsPanel);
    d.field("revivePanel", revivePanel);
    d.field("lowCashText", lowCashText);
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

eng::Vec3 ZireFailScript::landingAngles(const eng::Quat& point) {
    const eng::Vec3 up = point * eng::kUp;
    if (up.y >= std::cos(kMaxLandingTilt * eng::kDeg2Rad)) return eng::eulerFromQuat(point);
    eng::Vec3 ahead = point * eng::kForward;
    const bool noseDown = ahead.y < 0;
    ahead.y = 0;
    if (glm::length(ahead) < 0.1f) {
        // Nose straight down or up: the roof, or the floor, faces the way the car was going.
        ahead = noseDown ? up : -up;
        ahead.y = 0;
    }
    return {0, std::atan2(ahead.x, ahead.z) * eng::kRad2Deg, 0};
}

bool ZireFailScript::countdownHeld() const {
    const services::Advertising* ads = services::hub().ads;
    return ZirePlayUI::inst->PausePanel->activeSelf() || ZirePlayUI::tfunction ||
           (ads && ads->videoShowing());
}

// The countdown follows scaled time: a slowed game gives the player longer to decide.
void ZireFailScript::update() {
    ZirePlayUI& ui = *ZirePlayUI::inst;
    if (!ui.rslider || countdownHeld()) return;
    float f = revivefill->fillAmount();
    if (f >= kTimeOutFill) {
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
    // An offer or a failure already on the screen goes on as it is.
    if (ui.fail == 0 && stage_ == Stage::Driving) {
        ui.rslider = false;
        engine().audio().setListenerVolume(0);
        startRoutine(revivefun());
    }
    failbool1 = false;
}

eng::Routine ZireFailScript::revivefun() {
    // One panel at a time: an offer or failure under way, or a finish begun, keeps the screen.
    if (stage_ != Stage::Driving || finishStarted()) co_return;
    stage_ = Stage::Opening;
    failbool1 = false;
    engine().audio().setListenerVolume(0);
    // Real time: the offer opens on the next frame even while the game is slowed or paused.
    co_await eng::WaitRealSeconds{0};
    if (stage_ != Stage::Opening) co_return;  // a video revived the car meanwhile
    stage_ = Stage::Offer;
    ZirePlayUI& ui = *ZirePlayUI::inst;
    // The offer takes the screen: no driving controls, no drawer over it.
    if (ZirePlayUI::tfunction) ui.toglee();
    carControlsPanel->setActive(false);
    openRing();
    showPrices();
    revivePanel->setActive(!ui.PausePanel->activeSelf());  // a pause keeps it until resumed
    ui.rslider = true;
}

// Less than the least time to choose left on the ring starts it again from empty.
void ZireFailScript::openRing() {
    float f = revivefill->fillAmount();
    const float perSecond = Speed * 0.25f;
    if (perSecond > 0 && (kTimeOutFill - f) / perSecond < kMinChoice) {
        f = 0;
        revivefill->setFillAmount(0);
    }
    // The digit for the ring as it opens, not the one the last offer ended on.
    const char* digit = f > 0 ? countdownDigit(f) : kDigits[0].digit;
    if (digit) ZirePlayUI::inst->revievetxt->text = digit;
    lowCashText->setActive(false);
}

// Greyed when the cash is short, but still tapped: the tap says why it cannot be paid.
void ZireFailScript::showPrices() {
    ZirePlayUI& ui = *ZirePlayUI::inst;
    const int cash = engine().settings().getInt(keys::cashin);
    for (auto [button, price] :
         {std::pair{&ui.revie1, kRevivePrice}, std::pair{&ui.revie2, kDearRevivePrice}})
        if (auto* b = (*button)->getComponent<eng::Button>())
            b->style = cash > price ? eng::WidgetStyle::Primary : eng::WidgetStyle::Flat;
}

void ZireFailScript::coverOffer(bool covered) {
    if (stage_ == Stage::Offer) revivePanel->setActive(!covered);
}

// The offer has muted the sound; time scale and volume stay as they are.
eng::Routine ZireFailScript::levelFail(double wait) {
    stage_ = Stage::Failing;
    const unsigned serial = ++failSerial_;
    co_await eng::WaitRealSeconds{wait};
    if (serial != failSerial_) co_return;  // revived in time: no panel, no report
    stage_ = Stage::Failed;
    engine().log().info("fail");
    revivePanel->setActive(false);
    FailPanel->setActive(true);
    auto& s = engine().settings();
    if (auto id = hooks::levelId(s.getInt(keys::mode), s.getInt(keys::level_number)))
        hooks::levelStarted(hooks::kLevelFail, *id);
    // A tap meant for the offer's WATCH VIDEO as its count ran out landed on HOME, which opened in
    // the same place, and ended the run: the failure panel's buttons wake a moment after it shows.
    for (auto* b : FailPanel->getComponentsInChildren<eng::Button>(true)) b->interactable = false;
    co_await eng::WaitRealSeconds{kFailTapGuard};
    if (FailPanel)
        for (auto* b : FailPanel->getComponentsInChildren<eng::Button>(true)) b->interactable = true;
}

void ZireFailScript::revivefunctionality(int i) {
    if (i != 0 && i != 1) return;
    // An unpaid tap has already ended the run: a second one changes nothing.
    if (failing()) return;
    auto& s = engine().settings();
    ZirePlayUI& ui = *ZirePlayUI::inst;
    const int price = i == 0 ? kRevivePrice : kDearRevivePrice;
    const int cash = s.getInt(keys::cashin);
    ui.rslider = false;
    if (cash <= price) {
        // Not enough cash ends the run, but the player is told so before the failure panel.
        startRoutine(levelFail(kNoCashWait));
        revivefill->setFillAmount(0);
        lowCashText->setActive(true);
        return;
    }
    engine().log().info("reviewd");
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

// The countdown waits while the video plays; an unavailable video changes nothing.
void ZireFailScript::revivefunctionality1() {
    if (stage_ != Stage::Offer) return;  // the run is already failing
    if (auto* ads = services::hub().ads) ads->showRewardedVideo(kReviveVideo);
    if (isrewardedvid) Resetbike();
}

// A watched video revives once the offer has opened, also during the failure step (which it calls
// off: no panel, no report) and after the failure panel; the ring and the health bar stay where
// they were. With nothing on the screen there is nothing to revive from.
void ZireFailScript::Resetbike1() {
    if (!holdsScreen()) return;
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
    const eng::Vec3 euler = landingAngles(point.rotation());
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

void ZireFailScript::backToDriving() {
    stage_ = Stage::Driving;
    ++failSerial_;
}

void ZireFailScript::revider() {
    backToDriving();
    revivePanel->setActive(false);
    FailPanel->setActive(false);
    carControlsPanel->setActive(true);
    engine().audio().setListenerVolume(1);
    ZirePlayUI::inst->Reset();
    // Whatever the fall cut short, the car comes back as itself, at full speed, seen from behind.
    player_Car::inst.setName("player_Car.inst");
    player_Car::inst->clearStunt();
}

void ZireFailScript::failvalue() { ZirePlayUI::inst->fail = 1; }
void ZireFailScript::failvalue1() { ZirePlayUI::inst->fail = 2; }
void ZireFailScript::failvalue2() { ZirePlayUI::inst->fail = 3; }
