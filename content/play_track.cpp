// The track's notices and the helicopter drop-off of the play scene.
#include "content/play_track.h"

#include "content/levels.h"
#include "content/play_parts.h"
#include "content/ui_builder.h"
#include "engine/audio/audio_source.h"
#include "engine/graphics/graphics.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/play/zire_play_ui.h"
#include "game/track/cpgetter.h"
#include "game/track/helicopter.h"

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

void WatchCamera::lateUpdate() { transform().lookAt(target->transform().position()); }

namespace play {

eng::GameObject& helicopterLook(eng::Engine& e, eng::GameObject& parent, eng::Color paint) {
    auto& body = e.create("Body", &parent);
    auto& hull = e.create("Hull", &body);
    hull.transform().setLocalScale({2.2f, 2, 5});
    hull.addComponent<eng::MeshRenderer>().color = paint;
    auto& tail = e.create("Tail", &body);
    tail.transform().setLocalPosition({0, 0.4f, -4});
    tail.transform().setLocalScale({0.5f, 0.5f, 4});
    tail.addComponent<eng::MeshRenderer>().color = paint;
    auto& rotor = e.create("Rotor", &body);
    rotor.transform().setLocalPosition({0, 1.3f, 0});
    rotor.transform().setLocalScale({11, 0.1f, 0.5f});
    rotor.addComponent<eng::MeshRenderer>().color = {0.1f, 0.1f, 0.1f, 1};
    // The rotor turns all the time the helicopter is shown.
    auto& spin = rotor.addComponent<eng::LegacyAnimation>();
    spin.clip.keys = {{0, {0, 1.3f, 0}, {0, 0, 0}}, {0.25f, {0, 1.3f, 0}, {0, 360, 0}}};
    spin.clip.loop = true;
    return body;
}

void buildTrackParts(eng::Engine& e, ZirePlayUI& u, eng::GameObject& canvas, eng::GameObject& playCamera,
                     eng::GameObject& vehicles) {
    // The point-saved notice and the checkpoint sound every checkpoint shows for half a second.
    auto& saved = ui::text(e, canvas, "PointSaved", "POINT SAVED", {{0.5f, 0}, {0, 140}, {520, 70}}, 48,
                           ui::colors::accent);
    saved.gameObject().setActive(false);
    auto& cpsound = e.create("CpSound");
    auto& src = cpsound.addComponent<eng::AudioSource>();
    src.clip = "checkpoint";
    src.playOnEnable = true;
    cpsound.setActive(false);
    for (eng::Component* c : e.components())
        if (auto* cp = dynamic_cast<cpgetter*>(c)) {
            cp->pointsavedtext = saved.gameObject();
            cp->cpsound = cpsound;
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
