/*
 * Works out two corrections from the Rigidbody's velocity along the vehicle's own axes: a sideways
 * velocity change and a downward acceleration.
 */
#include "kits/vehicle/grip_assist.h"

#include "engine/core/engine.h"
#include "engine/physics/rigidbody.h"
#include "kits/vehicle/vehicle_controller.h"

namespace kits {

void GripAssist::describe(eng::Describer& d) {
    d.field("sideGrip", sideGrip);
    d.field("downforce", downforce);
    d.field("groundedOnly", groundedOnly);
}

void GripAssist::fixedUpdate() {
    auto* rb = gameObject().getComponent<eng::Rigidbody>();
    if (!rb) return;
    // Without a VehicleController there is no wheel count, so the assist then acts in the air too.
    if (groundedOnly)
        if (auto* v = gameObject().getComponent<VehicleController>(); v && v->wheelsOnGround() == 0) return;
    const float dt = engine().time().deltaTime;
    eng::Transform& t = transform();
    eng::Vec3 vel = rb->velocity();
    float side = glm::dot(vel, t.right());
    float fwd = glm::dot(vel, t.forward());
    // Remove a share of the slide (never more than all of it) and press down with speed.
    float cut = side * eng::clampf(sideGrip * dt, 0, 1);
    // With sideGrip 8 and a 0.02 s step the share is 0.16: a 5 m/s slide loses 0.8 m/s.
    rb->addForce(-t.right() * cut, eng::ForceMode::VelocityChange);
    rb->addForce(-t.up() * (downforce * std::abs(fwd)), eng::ForceMode::Acceleration);
}

}  // namespace kits
