#include "kits/vehicle/follow_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "kits/vehicle/vehicle_controller.h"

namespace kits {

void FollowCamera::describe(eng::Describer& d) {
    d.field("target", target);
    d.field("viewIndex", viewIndex);
    d.field("viewpoints", viewpoints);
    d.field("rider", rider);
    d.field("followDistance", followDistance);
    d.field("followHeight", followHeight);
    d.field("lookHeight", lookHeight);
    d.field("positionDamping", positionDamping);
    d.field("rotationDamping", rotationDamping);
    d.handler("forwardThrottle", std::function<void(int)>([this](int v) { forwardThrottle(float(v)); }));
}

void FollowCamera::lateUpdate() { place(engine().time().deltaTime); }

void FollowCamera::forwardThrottle(float v) {
    if (auto* vc = target->getComponent<VehicleController>()) vc->holdThrottle(v);
}

void FollowCamera::snap() { place(-1); }

// t < 0 puts the camera at its wanted pose at once.
void FollowCamera::place(float t) {
    if (!target) return;
    eng::Transform& me = transform();
    if (viewIndex > 0 && viewIndex <= static_cast<int>(viewpoints.size())) {
        eng::GameObject& vp = *viewpoints[viewIndex - 1];
        me.setPositionAndRotation(vp.transform().position(), vp.transform().rotation());
        return;
    }
    eng::Transform& tt = target->transform();
    eng::Vec3 fwd = tt.forward();
    fwd.y = 0;
    // Straight up or down: keep the last heading rather than spin.
    if (glm::length(fwd) < 1e-3f) fwd = me.forward();
    fwd.y = 0;
    if (glm::length(fwd) < 1e-3f) fwd = eng::kForward;
    fwd = glm::normalize(fwd);
    eng::Vec3 lookAt = tt.position() + eng::kUp * lookHeight;
    eng::Vec3 wantPos = unblocked(lookAt, tt.position() - fwd * followDistance + eng::kUp * followHeight);
    eng::Quat wantRot = eng::lookRotation(lookAt - wantPos);
    if (t < 0) {
        me.setPositionAndRotation(wantPos, wantRot);
        return;
    }
    float kp = 1 - std::exp(-positionDamping * t);
    float kr = 1 - std::exp(-rotationDamping * t);
    me.setPosition(eng::lerp(me.position(), wantPos, kp));
    // Easing in from behind a ramp would show the inside of the ramp: jump in front of it at once.
    me.setPosition(unblocked(lookAt, me.position()));
    me.setRotation(eng::nlerp(me.rotation(), wantRot, kr));
}

eng::Vec3 FollowCamera::unblocked(const eng::Vec3& from, const eng::Vec3& to) const {
    auto* world = dynamic_cast<eng::PhysicsWorld*>(engine().physics());
    eng::Vec3 d = to - from;
    float len = glm::length(d);
    if (!world || len < 1e-3f) return to;
    eng::Vec3 dir = d / len;
    const eng::Rigidbody* own = target->getComponent<eng::Rigidbody>();
    eng::RaycastHit hit;
    if (!world->raycast(from, dir, len, hit, false, own)) return to;
    return from + dir * std::max(hit.distance - kClearance, 0.0f);
}

}  // namespace kits
