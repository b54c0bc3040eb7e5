// The track's notices and the helicopter drop-off of the play scene.
#include "content/play_track.h"

#include <string_view>

#include "content/levels.h"
#include "content/play_parts.h"
#include "content/shapes.h"
#include "content/ui_builder.h"
#include "engine/audio/audio_source.h"
#include "engine/graphics/graphics.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/play/zire_play_ui.h"
#include "game/track/cpgetter.h"
#include "game/track/helicopter.h"
#include "game/track/player_car.h"

namespace content {

void DropOffFlight::describe(eng::Describer& d) {
    d.field("flight", flight);
    d.field("anicam", anicam);
}

void DropOffFlight::onEnable() {
    const LevelInfo* level = engine().findComponent<LevelInfo>();
    if (!level) return;  // no level laid out: the flight stays as it was
    const eng::Vec3 s = level->heliStart, o = level->heliOff, up = eng::kUp;
    eng::Vec3 ahead = o - s;
    ahead.y = 0;
    ahead = glm::length(ahead) > 0.1f ? glm::normalize(ahead)
                                      : eng::Vec3(std::sin(level->start.yaw * eng::kDeg2Rad), 0,
                                                  std::cos(level->start.yaw * eng::kDeg2Rad));
    const float yaw = std::atan2(ahead.x, ahead.z) * eng::kRad2Deg;
    const eng::Vec3 side = glm::cross(up, ahead);
    // In from behind and above, a short hover over the drop point, then on and up through "off".
    flight->clip.keys = {{0, s - ahead * 70.0f + up * 35.0f, {12, yaw, 0}},
                         {2.0f, s, {4, yaw, 0}},
                         {2.8f, s + up * 0.5f, {0, yaw, 0}},
                         {4.3f, o, {10, yaw, 0}},
                         {6.5f, o + ahead * 90.0f + up * 30.0f, {12, yaw, 0}}};
    flight->clip.loop = false;
    transform().setPosition(flight->clip.keys.front().position);
    anicam->transform().setPosition(s - side * 22.0f - ahead * 12.0f + up * 4.0f);
    anicam->transform().lookAt(s);
}

void WatchCamera::describe(eng::Describer& d) {
    d.field("target", target);
    d.field("placeOnEnable", placeOnEnable);
}

eng::GameObject* WatchCamera::subject() const {
    return target ? target.get() : engine().findWithTag("Player");
}

namespace {
// The vehicle's heading on the ground plane, so a car upside down or in the air still gives one.
eng::Quat heading(const eng::Transform& t) {
    eng::Vec3 f = t.forward();
    f.y = 0;
    return glm::length(f) > 1e-3f ? eng::lookRotation(f) : eng::Quat(1, 0, 0, 0);
}
}  // namespace

void WatchCamera::onEnable() {
    eng::GameObject* s = subject();
    if (!placeOnEnable || !s) return;
    const eng::Transform& t = s->transform();
    transform().setPosition(t.position() + heading(t) * offset);
    transform().lookAt(t.position());
}

void WatchCamera::lateUpdate() {
    if (eng::GameObject* s = subject()) transform().lookAt(s->transform().position());
}

void StuntRig::onEnable() {
    place();
    if (dust) dust->setActive(false);
    if (stuntDouble) stuntDouble->setActive(true);
}

void StuntRig::lateUpdate() {
    if (!follow) return;
    eng::GameObject* car = place();
    eng::GameObject* body = car ? car->findChild("Body") : nullptr;
    if (stuntDouble && stuntDouble->activeSelf() && body && body->activeSelf()) stuntDouble->setActive(false);
}

eng::GameObject* StuntRig::place() {
    eng::GameObject* car = engine().findWithTag("Player");
    if (!car) return nullptr;
    transform().setPosition(car->transform().position());
    transform().setRotation(heading(car->transform()));
    return car;
}

namespace play {

eng::GameObject& helicopterLook(eng::Engine& e, eng::GameObject& parent, eng::Color paint) {
    auto& body = e.create("Body", &parent);
    shape(e, body, "Hull", eng::MeshKind::Box, {0, 0, 0}, {2.2f, 2, 5}, paint);
    shape(e, body, "Tail", eng::MeshKind::Box, {0, 0.4f, -4}, {0.5f, 0.5f, 4}, paint);
    auto& rotor =
        shape(e, body, "Rotor", eng::MeshKind::Box, {0, 1.3f, 0}, {11, 0.1f, 0.5f}, {0.1f, 0.1f, 0.1f, 1})
            .gameObject();
    // The rotor turns all the time the helicopter is shown.
    auto& spin = rotor.addComponent<eng::LegacyAnimation>();
    spin.clip.keys = {{0, {0, 1.3f, 0}, {0, 0, 0}}, {0.25f, {0, 1.3f, 0}, {0, 360, 0}}};
    spin.clip.loop = true;
    return body;
}

void buildTrackParts(eng::Engine& e, ZirePlayUI& u, eng::GameObject& canvas, eng::GameObject& playCamera,
                     eng::GameObject& vehicles) {
    // The point-saved notice and the checkpoint sound every checkpoint shows for half a second.
    // Outlined: it shows over the checkpoint's green gate, the sky or the track.
    auto& saved = ui::text(e, canvas, "PointSaved", "POINT SAVED", {{0.5f, 0}, {0, 140}, {520, 70}}, 48);
    saved.outline = ui::colors::outline;
    saved.gameObject().setActive(false);
    auto& sounds = e.create("TrackSounds");
    auto& cpsound = e.create("CpSound", &sounds);
    auto& src = cpsound.addComponent<eng::AudioSource>();
    src.clip = "checkpoint";
    src.playOnEnable = true;
    cpsound.setActive(false);
    // The slow-down notice and the coin sound.
    auto& slow = ui::text(e, canvas, "SlowText", "SLOW DOWN!", {{0.5f, 0}, {0, 220}, {520, 70}}, 52,
                          ui::colors::primary);
    slow.outline = ui::colors::outline;
    slow.gameObject().setActive(false);
    auto& coinSound = e.create("CoinSound", &sounds).addComponent<eng::AudioSource>();
    coinSound.clip = "coin";

    StuntParts stunts = buildStunts(e);
    // Told apart by class name: a dynamic_cast on each of the scene's thousands of components was
    // most of this builder's time at every load.
    for (eng::Component* c : e.components()) {
        const std::string_view cls = c->className();
        if (cls == cpgetter::kName) {
            auto* cp = static_cast<cpgetter*>(c);
            cp->pointsavedtext = saved.gameObject();
            cp->cpsound = cpsound;
        }
        if (cls != player_Car::kName) continue;
        auto* pc = static_cast<player_Car*>(c);
        eng::GameObject& car = pc->gameObject();
        pc->Player_Car_Camera = playCamera;
        pc->endingcam = stunts.endingcam;
        // The stunt view's viewpoint rides with the car: high, behind and to its right, so the glide
        // shows the car from the side while the road ahead stays in view (a viewpoint ahead of the car
        // looking back at it turned the steering round and drove players off the road).
        auto& point = e.create("StuntPoint", &car);
        point.transform().setLocalPosition({6, 5, -7});
        point.transform().setLocalRotation(eng::lookRotation(eng::Vec3(-6, -4.5f, 7)));
        pc->stunt_point_One = point;
        pc->slowtxt = slow.gameObject();
        pc->orgplayer = car.findChild("Body");
        pc->stuntplayer = stunts.sequences[0];
        pc->stuntplayer2 = stunts.sequences[1];
        pc->stuntplayer3 = stunts.sequences[2];
        pc->stuntplayer4 = stunts.sequences[3];
        pc->stuntplayer5 = stunts.sequences[4];
        pc->airplane = stunts.airplane;
        pc->airplan47 = stunts.airplan47;
        pc->stunt_pos = stunts.stunt_pos;
        pc->coin = coinSound;
    }

    // The drop-off helicopter, shown by the garage on the first level of a mode.
    auto& rig = e.create("Helicopter");
    rig.setActive(false);
    u.helicopter = rig;
    auto& anicam = e.create("AniCam", &rig);
    anicam.setTag("MainCamera");
    anicam.addComponent<eng::Camera>().fieldOfView = 55;
    auto& flyer = e.create("Flyer", &rig);
    auto& rb = flyer.addComponent<eng::Rigidbody>();
    rb.isKinematic = true;
    rb.useGravity = false;
    flyer.addComponent<eng::BoxCollider>().size = {2.2f, 2, 5};
    auto& plan = flyer.addComponent<DropOffFlight>();
    auto& flight = flyer.addComponent<eng::LegacyAnimation>();
    plan.flight = flight;
    plan.anicam = anicam;
    anicam.addComponent<WatchCamera>().target = flyer;
    auto& h = flyer.addComponent<helicopter>();
    h.anicam = anicam;
    h.bike2on = vehicles;
    h.bikecam = playCamera;
    h.helimain = helicopterLook(e, flyer, {0.85f, 0.25f, 0.15f, 1});
    h.motorbikecontrol = u.carControlsPanel;
}

}  // namespace play
}  // namespace content
