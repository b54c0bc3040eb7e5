#include "game/track/cpgetter.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "game/play/zire_play_ui.h"

void cpgetter::describe(eng::Describer& d) {
    d.field("NExtcp", NExtcp);
    d.field("thiscp", thiscp);
    d.field("pointsavedtext", pointsavedtext);
    d.field("cpsound", cpsound);
}

// Where a revive sets the car down: where it crossed the gate, but at least kEdgeRoom from the road's
// edges (the gate's volume spans the road): on a narrow beam a car that crossed at the kerb was
// dropped onto it at every revive and tipped off with no key pressed.
eng::Vec3 cpgetter::revivePlace(const eng::Vec3& crossed) const {
    const auto* volume = gameObject().getComponent<eng::BoxCollider>();
    if (!volume) return crossed;
    const eng::Transform& t = transform();
    eng::Vec3 local = glm::inverse(t.rotation()) * (crossed - t.position());
    const float room = std::max(0.0f, volume->size.x / 2 - kEdgeRoom);
    local.x = std::clamp(local.x, -room, room);
    return t.position() + t.rotation() * local;
}

// The car's pose as it crossed, tilt included; one that crossed further askew than kMaxSkew (at a
// gate at a bend's end) is turned about the vertical to the way the track runs through the gate (the
// gate faces along it): it was set down pointing off the road at every revive.
eng::Quat cpgetter::reviveRotation(const eng::Quat& crossed) const {
    eng::Vec3 road = transform().forward(), car = crossed * eng::kForward;
    road.y = car.y = 0;
    if (glm::length(road) < 1e-3f || glm::length(car) < 1e-3f) return crossed;
    const float turn =
        std::remainder((std::atan2(road.x, road.z) - std::atan2(car.x, car.z)) * eng::kRad2Deg, 360.0f);
    if (std::abs(turn) <= kMaxSkew) return crossed;
    return eng::angleAxis(turn, eng::kUp) * crossed;
}

void cpgetter::onTriggerEnter(eng::Collider& other) {
    eng::GameObject& car = other.gameObject();
    if (car.tag() != "Player") return;
    eng::Transform& revive = ZirePlayUI::instance->position->transform();
    revive.setPosition(revivePlace(car.transform().position()));
    revive.setRotation(reviveRotation(car.transform().rotation()));
    engine().log().info("hahah");
    eng::Ref<eng::GameObject> marker = engine().findWithTag("spwan");
    marker.setName("spwan");
    marker->transform().setPosition(car.transform().position());
    marker->transform().setRotation(car.transform().rotation());
    pointsavedtext->setActive(true);
    cpsound->setActive(true);
    if (NExtcp) NExtcp->setActive(true);
    startRoutine(closethis());
}

// Real time: the notice goes after half a second also in slow motion or paused.
eng::Routine cpgetter::closethis() {
    co_await eng::WaitRealSeconds{0.5};
    pointsavedtext->setActive(false);
    cpsound->setActive(false);
    // Hidden last, after the notice and the sound are already off.
    thiscp->setActive(false);
}
