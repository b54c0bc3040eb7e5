// What the vehicle meets on the track, members of player_Car: the stunt, camera, grip and slow
// zones, the alternative finish, coins, the stunt view and its pause chain.
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/settings/settings.h"
#include "game/keys.h"
#include "game/play/zire_parkingbar_scrip.h"
#include "game/play/zire_play_ui.h"
#include "game/track/player_car.h"
#include "kits/vehicle/follow_camera.h"
#include "kits/vehicle/grip_assist.h"
#include "kits/vehicle/second_follow.h"
#include "kits/vehicle/vehicle_controller.h"

namespace {

template <class T>
eng::Ref<T> on(eng::GameObject& g, const char* what) {
    eng::Ref<T> r = g.getComponent<T>();
    r.setName(what);
    return r;
}

}  // namespace

void player_Car::trackOnActivation() {
    checker = false;
    switcher = 0;
}

void player_Car::start() { trackOnActivation(); }

kits::FollowCamera& player_Car::followCamera() const {
    return *on<kits::FollowCamera>(*Player_Car_Camera, "Player_Car_Camera's FollowCamera");
}

eng::Rigidbody& player_Car::body() const { return *on<eng::Rigidbody>(gameObject(), "Rigidbody"); }

// The five stunt zones: at speed, the ordinary visual gives way to the zone's staged sequence and
// the game runs at half speed. The speed line is written at any speed.
void player_Car::stuntZone(int n, float speed) {
    if (speed > kStuntSpeed) {
        if (n > 0) stunt_pos.at(static_cast<std::size_t>(n))->setActive(true);
        orgplayer->setActive(false);
        ObjRef* sequences[] = {&stuntplayer, &stuntplayer2, &stuntplayer3, &stuntplayer4, &stuntplayer5};
        (*sequences[n])->setActive(true);
        if (n == 0) airplane->setActive(true);
        if (n == 1) airplan47->setActive(true);
        engine().setTimeScale(kSlowScale);
    }
    engine().log().info("speed______" + eng::textOf(speed));
}

void player_Car::onTriggerEnter(eng::Collider& other) {
    const std::string& tag = other.gameObject().tag();
    // Every comparison is made, in this order; only the matching row acts.
    static const char* stunts[] = {"abstunt", "abstunt1", "abstunt2", "abstunt3", "abstunt4"};
    for (int n = 0; n < 5; ++n)
        if (tag == stunts[n]) {
            // A vehicle without a controller has no speed and ignores the stunt zones.
            if (auto* v = gameObject().getComponent<kits::VehicleController>()) stuntZone(n, v->speed);
        }
    if (tag == "abstunt_end") {
        followCamera().forwardThrottle(1.0f);
        orgplayer->setActive(true);
        for (ObjRef* o : {&stuntplayer2, &stuntplayer3, &stuntplayer4, &stuntplayer5, &airplan47, &airplane})
            (*o)->setActive(false);
        engine().setTimeScale(1);
    }
    if (tag == "start_stunt") {
        followCamera().setEnabled(false);
        on<kits::SecondFollow>(*Player_Car_Camera, "Player_Car_Camera's SecondFollow")->setEnabled(true);
        checker = true;
        engine().setTimeScale(kSlowScale);
    }
    if (tag == "End_stunt") {
        followCamera().setEnabled(true);
        on<kits::SecondFollow>(*Player_Car_Camera, "Player_Car_Camera's SecondFollow")->setEnabled(false);
        checker = false;
        engine().setTimeScale(1);
    }
    if (tag == "lose") on<kits::GripAssist>(gameObject(), "GripAssist")->setEnabled(false);
    if (tag == "grip") on<kits::GripAssist>(gameObject(), "GripAssist")->setEnabled(true);
    if (tag == "finish2") {
        followCamera().setEnabled(false);  // the camera stays where it is
        body().drag = kBrakeDrag;
        finishSequence();
    }
    if (tag == "slow") {
        slowtxt->setActive(true);
        body().drag = kBrakeDrag;
        startRoutine(hhide());
    }
    if (tag == "slow2") {
        Player_Car_Camera->setActive(false);
        endingcam->setActive(true);
        engine().setTimeScale(kSlowScale);
    }
    if (tag == "fast") {
        Player_Car_Camera->setActive(true);
        endingcam->setActive(false);
        engine().setTimeScale(1);
    }
}

// Coins are taken on the first physics step inside them; hidden, they cannot be taken twice.
void player_Car::onTriggerStay(eng::Collider& other) {
    eng::GameObject& zone = other.gameObject();
    if (zone.tag() == "abstunt_end") followCamera().forwardThrottle(1.0f);
    if (zone.tag() == "coin") {
        zone.setActive(false);
        coin->play();
        auto& s = engine().settings();
        s.setInt(keys::coins, s.getInt(keys::coins) + kCoinValue);
        ZirePlayUI::inst.setName("ZirePlayUI.inst");
        ZirePlayUI::inst->cointextupdate();
    }
}

// The stunt view glides the play camera toward the stunt viewpoint and keeps the vehicle in sight;
// the pause chain holds it still meanwhile.
void player_Car::stuntView() {
    if (switcher != 0 || !checker) return;
    eng::Transform& cam = Player_Car_Camera->transform();
    eng::Transform& to = stunt_point_One->transform();
    float f = eng::clampf(3 * engine().time().deltaTime, 0, 1);
    cam.setPosition(eng::lerp(cam.position(), to.position(), f));
    cam.setRotation(eng::nlerp(cam.rotation(), to.rotation(), f));
    cam.lookAt(transform().position());
}

void player_Car::clearStunt() {
    orgplayer->setActive(true);
    for (ObjRef* o :
         {&stuntplayer, &stuntplayer2, &stuntplayer3, &stuntplayer4, &stuntplayer5, &airplane, &airplan47})
        (*o)->setActive(false);
    for (std::size_t n = 1; n < stunt_pos.size(); ++n) stunt_pos[n]->setActive(false);
    checker = false;
    switcher = 0;
    endingcam->setActive(false);
    Player_Car_Camera->setActive(true);
    on<kits::SecondFollow>(*Player_Car_Camera, "Player_Car_Camera's SecondFollow")->setEnabled(false);
    kits::FollowCamera& cam = followCamera();
    cam.setEnabled(true);
    engine().setTimeScale(1);
    cam.snap();  // not a glide back across the world from where the fall left it
}

void player_Car::changeCameraPosition() { engine().log().info("value" + std::to_string(switcher)); }

void player_Car::Onesec() { startRoutine(onesec()); }

// Real time: the notice goes after a second also in slow motion.
eng::Routine player_Car::hhide() {
    co_await eng::WaitRealSeconds{1};
    slowtxt->setActive(false);
    body().drag = 0;
}

eng::Routine player_Car::onesec() {
    co_await eng::WaitSeconds{kPauseStep};
    switcher = 1;
    startRoutine(Onesec1());
}

eng::Routine player_Car::Onesec1() {
    co_await eng::WaitSeconds{kPauseStep};
    switcher = 2;
    startRoutine(Onesec2());
}

eng::Routine player_Car::Onesec2() {
    co_await eng::WaitSeconds{kPauseStep};
    switcher = 0;
}

void player_Car::finishSequence() {
    ZireParkingbarScrip::inst.setName("ZireParkingbarScrip.inst");
    ZireParkingbarScrip::inst->completecond();
}
