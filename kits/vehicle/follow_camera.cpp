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
    track(*target);
    if (vehicle_) vehicle_->holdThrottle(v);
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
    track(*target);
    eng::Transform& tt = target->transform();
    eng::Vec3 fwd = tt.forward();
    fwd.y = 0;
    // Straight up or down: keep the last heading rather than spin.
    if (glm::length(fwd) < 1e-3f) fwd = me.forward();
    fwd.y = 0;
    if (glm::length(fwd) < 1e-3f) fwd = eng::kForward;
    fwd = glm::normalize(fwd);
    eng::Vec3 lookAt = tt.position() + eng::kUp * lookHeight;
    eng::Vec3 wantPos =
        unblocked(wanted_, lookAt, tt.position() - fwd * followDistance + eng::kUp * followHeight);
    eng::Quat wantRot = eng::lookRotation(lookAt - wantPos);
    if (t < 0) {
        me.setPositionAndRotation(wantPos, wantRot);
        return;
    }
    float kp = 1 - std::exp(-positionDamping * t);
    float kr = 1 - std::exp(-rotationDamping * t);
    me.setPosition(eng::lerp(me.position(), wantPos, kp));
    // Easing in from behind a ramp would show the inside of the ramp: jump in front of it at once.
    me.setPosition(unblocked(eased_, lookAt, me.position()));
    me.setRotation(eng::nlerp(me.rotation(), wantRot, kr));
}

void FollowCamera::track(eng::GameObject& car) {
    // Components are only ever added, so the same count means the same answers.
    if (bodyOf_.get() == &car && bodyParts_ == car.components().size()) return;
    bodyOf_ = &car;
    bodyParts_ = car.components().size();
    body_ = car.getComponent<eng::Rigidbody>();
    vehicle_ = car.getComponent<VehicleController>();
    wanted_.cast = eased_.cast = false;
}

eng::PhysicsWorld* FollowCamera::world() {
    if (engine().physics() != hook_) {
        hook_ = engine().physics();
        world_ = dynamic_cast<eng::PhysicsWorld*>(engine().physics());
        wanted_.cast = eased_.cast = false;
        near_ = eng::PhysicsWorld::Nearby(near_.margin);  // what it kept was another world's
    }
    return world_;
}

eng::Vec3 FollowCamera::unblocked(Sight& s, const eng::Vec3& from, const eng::Vec3& to) {
    eng::PhysicsWorld* w = world();
    eng::Vec3 d = to - from;
    float len = glm::length(d);
    if (!w || len < 1e-3f) return to;
    eng::Vec3 dir = d / len;
    // Standing (or creeping) still in a still world, the same line would be cast again and again.
    bool same = s.cast && s.revision == w->revision() && !w->movedBesides(body_) &&
                glm::distance(s.from, from) < kRecast && glm::distance(s.to, to) < kRecast;
    if (!same) {
        eng::RaycastHit hit;
        float at = w->raycastNear(near_, from, dir, len, hit, body_) ? hit.distance : -1.0f;
        s = {from, to, at, w->revision(), true};
    }
    if (s.hit < 0 || s.hit > len) return to;
    return from + dir * std::max(s.hit - kClearance, 0.0f);
}

}  // namespace kits
