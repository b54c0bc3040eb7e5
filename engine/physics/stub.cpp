/*
 * Gives the Rigidbody and collider classes empty bodies that link without running any simulation.
 * Lifecycle calls, setters and pushes do nothing, velocities read as zero, and queries for a body,
 * world or shape answer null. Callers therefore have to cope with those null results.
 */
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace eng {
// Completes the type that rigidbody.h only declares; it has nothing to hold here.
struct Rigidbody::State {};
Rigidbody::Holder::Holder() = default;
// The argument is ignored, so a copied holder starts fresh and shares nothing with its source.
Rigidbody::Holder::Holder(const Holder&) {}
Rigidbody::Holder::~Holder() = default;
Rigidbody::Rigidbody(const Rigidbody& o) : Behaviour(o), mass(o.mass), drag(o.drag) {}
Rigidbody::~Rigidbody() = default;
void Rigidbody::describe(Describer&) {}
void Rigidbody::onEnable() {}
void Rigidbody::onDisable() {}
Vec3 Rigidbody::velocity() const { return {}; }
void Rigidbody::setVelocity(const Vec3&) {}
Vec3 Rigidbody::angularVelocity() const { return {}; }
void Rigidbody::setAngularVelocity(const Vec3&) {}
void Rigidbody::addForce(const Vec3&, ForceMode) {}
void Rigidbody::addTorque(const Vec3&, ForceMode) {}
void Rigidbody::addForceAtPosition(const Vec3&, const Vec3&, ForceMode) {}
void Rigidbody::teleport(const Vec3&, const Quat&) {}
void Rigidbody::stop() {}
btRigidBody* Rigidbody::btBody() const { return nullptr; }
PhysicsWorld* Rigidbody::world() const { return nullptr; }
}  // namespace eng
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
namespace eng {
struct Collider::State {};
Collider::Holder::Holder() = default;
Collider::Holder::Holder(const Holder&) {}
Collider::Holder::~Holder() = default;
// Both constructors set serial_ to 0, so a copy does not inherit the number of its source.
Collider::Collider() : serial_(0) {}
Collider::Collider(const Collider& o) : Component(o), isTrigger(o.isTrigger), center(o.center), serial_(0) {}
Collider::~Collider() = default;
void Collider::describe(Describer&) {}
void Collider::onEnable() {}
void Collider::onDisable() {}
// Null here agrees with inWorld() being false and Rigidbody::world() being null: the collider
// consistently looks like one outside any world.
Rigidbody* Collider::attachedRigidbody() const { return nullptr; }
bool Collider::inWorld() const { return false; }
void BoxCollider::describe(Describer&) {}
// Returning this pointer by value needs btCollisionShape as a complete type, because
// std::unique_ptr must be able to delete it. That is why the Bullet header is included above.
std::unique_ptr<btCollisionShape> BoxCollider::makeShape(const Vec3&) const { return nullptr; }
void SphereCollider::describe(Describer&) {}
std::unique_ptr<btCollisionShape> SphereCollider::makeShape(const Vec3&) const { return nullptr; }
void CapsuleCollider::describe(Describer&) {}
std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(const Vec3&) const { return nullptr; }
struct MeshCollider::MeshData {};
MeshCollider::MeshCollider() = default;
MeshCollider::MeshCollider(const MeshCollider& o) : ColliderOf(o), vertices(o.vertices), indices(o.indices) {}
MeshCollider::~MeshCollider() = default;
void MeshCollider::describe(Describer&) {}
std::unique_ptr<btCollisionShape> MeshCollider::makeShape(const Vec3&) const { return nullptr; }
}  // namespace eng
