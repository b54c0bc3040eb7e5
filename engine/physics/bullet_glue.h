#pragma once
// Inside the physics bridge only: the runtime state each component keeps and the conversions.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace eng {

inline btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat fromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

/// What a Bullet object's user index says its user pointer is.
enum OwnerKind : int { kOwnerNone = 0, kOwnerCollider = 1, kOwnerBody = 2 };

/// Bullet collision groups: bodies' solid shapes, static solids, static triggers, triggers that ride
/// on a body. Static things never pair with static things, and triggers never with triggers.
namespace group {
inline constexpr int kBody = 1, kStatic = 2, kTrigger = 4, kMovingTrigger = 8;
inline constexpr int kBodyMask = kBody | kStatic | kTrigger | kMovingTrigger;
inline constexpr int kKinematicMask = kBody | kTrigger | kMovingTrigger;
inline constexpr int kStaticMask = kBody | kMovingTrigger;
inline constexpr int kTriggerMask = kBody;
inline constexpr int kMovingTriggerMask = kBody | kStatic;
}  // namespace group

struct Rigidbody::State {
    PhysicsWorld* world = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCollisionShape> shape;  // compound of the colliders, or empty
    std::vector<Collider*> colliders;         // compound children, in child order
    Vec3 force{0}, accel{0}, impulse{0}, dvel{0};
    Vec3 torque{0}, angAccel{0}, angImpulse{0}, dang{0};
    bool pushed = false;                // one of the sums above was added to since the last step
    Vec3 pendingVel{0}, pendingAng{0};  // set while out of the world
    Vec3 syncedPos{0};
    Quat syncedRot{1, 0, 0, 0};
    std::uint64_t syncedStamp = 0;  // its transform's worldStamp() when synced* were taken
    Vec3 preStepVel{0};
    // The pose the last step wrote to the transform, and the transform's stamp right after.
    Vec3 wrotePos{0};
    Quat wroteRot{1, 0, 0, 0};
    std::uint64_t wroteStamp = 0;
    // The Bullet pose the last step read, and what it gave.
    btTransform readPose;
    Vec3 readPos{0};
    Quat readRot{1, 0, 0, 0};
    bool read = false;
    std::size_t slot = 0;  // index in the world's list
    bool appliedKinematic = false;
    bool appliedGravity = true;
    bool sleepAfterStep = false;  // sleep() was called
    bool rested = false;          // passed over before this step: asleep, nothing to apply
    float appliedMass = -1;
    unsigned appliedConstraints = ~0u;
};

struct Collider::State {
    PhysicsWorld* world = nullptr;
    Rigidbody* body = nullptr;  // the body this is a compound child of (solid) or rides on (trigger)
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btRigidBody> object;  // own Bullet object when not a compound child
    Vec3 syncedPos{0};
    Quat syncedRot{1, 0, 0, 0};
    bool appliedTrigger = false;
    bool moving = false;   // a static that has moved: rays test it each time, not through Nearby
    std::size_t slot = 0;  // index in the world's list
};

/// World scale of an object: lengths of its local-to-world axes.
Vec3 worldScale(const Transform& t);

}  // namespace eng
