#pragma once
// A dynamic (or kinematic) body in the physics world. Its colliders are the non-trigger colliders on
// its own object and on children that have no nearer rigid body. Fields are read at every physics
// step, so game code may change drag, constraints or the kinematic flag at any time.
#include <memory>

#include "engine/core/describe.h"
#include "engine/core/fresh_state.h"
#include "engine/core/object.h"

class btRigidBody;

namespace eng {

class PhysicsWorld;

/// How addForce() turns its vector into a change of velocity over one physics step.
enum class ForceMode {
    Force,           ///< N, acts for one step: dv = F / mass * step
    Acceleration,    ///< m/s², acts for one step, mass ignored: dv = a * step
    Impulse,         ///< N·s, at once: dv = J / mass
    VelocityChange,  ///< m/s, at once, mass ignored: dv = v
};

/// Freeze flags per world axis; combine with |.
enum Constraints : unsigned {
    kFreezeNone = 0,
    kFreezePositionX = 1u << 0,
    kFreezePositionY = 1u << 1,
    kFreezePositionZ = 1u << 2,
    kFreezeRotationX = 1u << 3,
    kFreezeRotationY = 1u << 4,
    kFreezeRotationZ = 1u << 5,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

class Rigidbody : public Behaviour<Rigidbody> {
public:
    static constexpr const char* kName = "Rigidbody";

    float mass = 1.0f;          ///< kg, > 0
    float drag = 0.0f;          ///< 1/s: each step v *= 1 / (1 + drag * step); 5 brakes hard, 0 is none
    float angularDrag = 0.05f;  ///< 1/s, same rule for the spin
    bool useGravity = true;
    bool isKinematic = false;  ///< moved only by its transform; pushes dynamic bodies, is not pushed
    unsigned constraints = kFreezeNone;  ///< Constraints flags

    Rigidbody() = default;
    Rigidbody(const Rigidbody& o);
    ~Rigidbody() override;

    void describe(Describer& d) override;
    void onEnable() override;
    void onDisable() override;

    // Velocity, world axes, m/s and rad/s. Reads the live body when it is in the world.
    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& w);

    /// Acts on the next physics step only (or, from inside a fixed step's callbacks, the next one).
    void addForce(const Vec3& v, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& v, ForceMode mode = ForceMode::Force);
    /// Force at a world point: the central part plus the torque it makes about the centre of mass.
    void addForceAtPosition(const Vec3& v, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);

    /// Puts the body at a pose now, velocities kept (a transform write does the same at the next step).
    void teleport(const Vec3& position, const Quat& rotation);
    /// Stops all motion now.
    void stop();
    /// Puts the body to sleep after the next physics step, whose contacts it keeps: something placed
    /// at rest then costs nothing until an active body touches it, it is given a velocity or a push,
    /// or its transform is written. Kinematic bodies never sleep.
    void sleep();
    /// True while the body is asleep in the world.
    bool isSleeping() const;

    /// The Bullet body while this is in the world, else null; for kits that build on Bullet directly.
    btRigidBody* btBody() const;
    PhysicsWorld* world() const;

    struct State;
    /// The bridge's runtime state (defined inside engine/physics only).
    State& physicsState() const { return *h_; }

private:
    FreshState<State> h_;
    friend class PhysicsWorld;
};

}  // namespace eng

// Made once, where the state is complete.
extern template class eng::FreshState<eng::Rigidbody::State>;
