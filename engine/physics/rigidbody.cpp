/*
 * Holds a game object's physics settings and passes its motion commands on to Bullet. The runtime
 * side sits in the state behind h_: while that has a body, velocities are read from it and written
 * to it at once; otherwise they wait in pendingVel and pendingAng. Forces and torques take another
 * path: they add up by mode in the same state, and pushed marks that some are waiting.
 * PhysicsWorld receives the component on enable, and it is taken out again on disable or
 * destruction.
 */
#include "engine/physics/rigidbody.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/fresh_state_impl.h"
#include "engine/physics/bullet_glue.h"
#include "engine/physics/physics_world.h"

namespace eng {

namespace {
/// A NaN or infinite push would poison the body (Bullet drops objects whose bounds overflow).
bool finite(const Vec3& v, const Rigidbody& b, const char* what) {
    // One bad component rejects the whole vector, so a caller never gets a partly applied push.
    if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) return true;
    b.engine().log().warn(b.gameObject().path() + ": Rigidbody." + what +
                          " ignored a value that is not a number");
    return false;
}
}  // namespace

// h_ is not in the list, so it is default-constructed: the copy takes over the settings but
// nothing of the source's runtime state.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Behaviour(o),
      mass(o.mass),
      drag(o.drag),
      angularDrag(o.angularDrag),
      useGravity(o.useGravity),
      isKinematic(o.isKinematic),
      constraints(o.constraints) {}

Rigidbody::~Rigidbody() {
    // A set world means the component is still registered there, so it must leave before its
    // memory goes.
    if (h_->world) h_->world->remove(*this);
}

void Rigidbody::describe(Describer& d) {
    d.field("mass", mass);
    d.field("drag", drag);
    d.field("angularDrag", angularDrag);
    d.field("useGravity", useGravity);
    d.field("isKinematic", isKinematic);
    int c = static_cast<int>(constraints);
    // The flags travel through an int and are copied back, so a describer that changes c changes
    // constraints too.
    d.field("constraints", c);
    constraints = static_cast<unsigned>(c);
}

void Rigidbody::onEnable() { PhysicsWorld::of(engine()).add(*this); }

void Rigidbody::onDisable() {
    if (h_->world) h_->world->remove(*this);
}

Vec3 Rigidbody::velocity() const {
    const State& s = *h_;
    return s.body ? fromBt(s.body->getLinearVelocity()) : s.pendingVel;
}

void Rigidbody::setVelocity(const Vec3& v) {
    if (!finite(v, *this, "setVelocity")) return;
    State& s = *h_;
    // With no body yet the value is kept aside, and velocity() returns it from there.
    if (!s.body) {
        s.pendingVel = v;
        return;
    }
    s.body->setLinearVelocity(toBt(v));
    // Setting a velocity does not wake a sleeping Bullet body, so it is activated explicitly.
    s.body->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    const State& s = *h_;
    return s.body ? fromBt(s.body->getAngularVelocity()) : s.pendingAng;
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
    if (!finite(w, *this, "setAngularVelocity")) return;
    State& s = *h_;
    if (!s.body) {
        s.pendingAng = w;
        return;
    }
    s.body->setAngularVelocity(toBt(w));
    s.body->activate(true);
}

namespace {
// Where a push of this mode waits for the next step: one of the four sums of a kind.
Vec3& sumFor(ForceMode mode, Vec3& force, Vec3& accel, Vec3& impulse, Vec3& change) {
    switch (mode) {
        case ForceMode::Force:
            return force;
        case ForceMode::Acceleration:
            return accel;
        case ForceMode::Impulse:
            return impulse;
        case ForceMode::VelocityChange:
            break;
    }
    return change;
}
}  // namespace

void Rigidbody::addForce(const Vec3& v, ForceMode mode) {
    if (!finite(v, *this, "addForce")) return;
    State& s = *h_;
    // The check above has to come first: once a NaN is in a running sum, no later push can get it
    // out.
    sumFor(mode, s.force, s.accel, s.impulse, s.dvel) += v;
    s.pushed = true;
}

void Rigidbody::addTorque(const Vec3& v, ForceMode mode) {
    if (!finite(v, *this, "addTorque")) return;
    State& s = *h_;
    sumFor(mode, s.torque, s.angAccel, s.angImpulse, s.dang) += v;
    s.pushed = true;
}

void Rigidbody::addForceAtPosition(const Vec3& v, const Vec3& worldPoint, ForceMode mode) {
    addForce(v, mode);
    // The lever arm runs from the transform's position. A push of (0, 10, 0) at a point 1 m along
    // x from it gives the torque (0, 0, 10).
    addTorque(glm::cross(worldPoint - transform().position(), v), mode);
}

void Rigidbody::teleport(const Vec3& position, const Quat& rotation) {
    transform().setPositionAndRotation(position, rotation);
    if (h_->world) h_->world->syncBody(*this, true);
}

void Rigidbody::stop() {
    setVelocity(Vec3(0));
    setAngularVelocity(Vec3(0));
}

// Sets a flag and leaves the body as it is, so isSleeping() does not change through this call
// itself.
void Rigidbody::sleep() { h_->sleepAfterStep = true; }

bool Rigidbody::isSleeping() const { return h_->body && h_->body->getActivationState() == ISLAND_SLEEPING; }

btRigidBody* Rigidbody::btBody() const { return h_->body.get(); }
PhysicsWorld* Rigidbody::world() const { return h_->world; }

}  // namespace eng

// The state is complete only here.
template class eng::FreshState<eng::Rigidbody::State>;
