#pragma once
// The Bullet world behind the engine's physics hook. It installs itself the first time a collider or
// rigid body is enabled (PhysicsWorld::of), is stepped once per fixed step and cleared with the scene.
//
// One step:
//   0. colliders and bodies enabled since the last step join (so fields set right after
//      addComponent count); a collider whose isTrigger flag changed joins again as the other kind;
//   1. kinematic bodies and static colliders take their pose from their transforms; a dynamic body
//      whose transform was written since the last step (a teleport) is moved there;
//   2. forces added since the last step are applied, frozen axes are zeroed, drag is applied
//      (v *= 1 / (1 + drag * step));
//   3. Bullet steps once (fixed 0.02 s, no substeps), then dynamic bodies write their transforms;
//   4. contacts are gathered once per collider pair and compared with the previous step's set;
//   5. dispatch, in this order: trigger exits, collision enters, trigger enters, trigger stays (a
//      pair entered in this step also gets its stay). Within each group pairs go in collider
//      creation order; in a pair the older collider's side is called first. Each side's receivers
//      are the components of the collider's object, then those of its rigid body's object when
//      that is another object, in attach order.
// A collider or body that leaves the world (its object is deactivated or destroyed, or it is
// disabled) leaves at once; its pairs are dropped without an exit, and events of this step not yet
// delivered that involve it are skipped; back on, it meets what it touches afresh (a new enter).
// Callbacks may hide, show or destroy anything. docs/physics.md has the units and the reasons.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/contact.h"

class btCollisionObject;
class btDiscreteDynamicsWorld;
struct btVehicleRaycaster;

namespace eng {

class Collider;
class Rigidbody;

class PhysicsWorld : public PhysicsHook {
public:
    explicit PhysicsWorld(Engine& e);
    ~PhysicsWorld() override;

    /// The world installed on `e`, made and installed on first use.
    static PhysicsWorld& of(Engine& e);

    void step(float dt) override;
    void clear() override;

    Vec3 gravity() const;
    void setGravity(const Vec3& g);

    /// Closest hit along the ray within `maxDistance`; triggers only when asked. `ignore` is skipped.
    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                 bool hitTriggers = false, const Rigidbody* ignore = nullptr) const;

    /// The static solids around a place where rays are cast again and again (a vehicle's wheels, a
    /// camera's sight line), gathered once from the broadphase and kept while the rays stay inside
    /// the gathered box and no static solid joins, leaves or moves. Bodies are always tested.
    struct Nearby {
        explicit Nearby(float margin) : margin(margin) {}
        float margin;  ///< m gathered beyond the first ray's bounds
        Vec3 lo{0}, hi{0};
        std::uint64_t revision = ~0ull;
        std::vector<btCollisionObject*> solids;
        // The bodies that reach into the box, as of a step and revision (see bodiesNear).
        std::vector<btCollisionObject*> bodies;
        std::uint64_t bodiesStep = ~0ull, bodiesRevision = ~0ull;
    };
    /// raycast() for solids only, through `near`: the same answer, without a broadphase walk per ray.
    bool raycastNear(Nearby& near, const Vec3& origin, const Vec3& direction, float maxDistance,
                     RaycastHit& hit, const Rigidbody* ignore = nullptr);

    /// Wheel rays for a raycast vehicle: solid shapes only, never the chassis itself.
    std::unique_ptr<btVehicleRaycaster> vehicleRaycaster(const Rigidbody& chassis);
    /// Builds the bodies and colliders that joined since the last step (the step does this first).
    void flush();

    btDiscreteDynamicsWorld& bullet();
    Engine& engine() const { return *engine_; }
    std::uint64_t steps() const { return steps_; }
    /// Changes whenever a ray could meet something new: a solid or body joined or left, a solid
    /// moved, a body was put somewhere by hand. Bodies moved by the step are told by movedBesides.
    std::uint64_t revision() const { return revision_; }
    /// True when the last step moved a dynamic body other than `b`.
    bool movedBesides(const Rigidbody* b) const { return movers_ > 1 || (movers_ == 1 && mover_ != b); }

    // Called by the components.
    void add(Collider& c);
    void remove(Collider& c);
    void add(Rigidbody& b);
    void remove(Rigidbody& b);
    /// Moves the Bullet body to its transform when that was written since the last sync (or always).
    void syncBody(Rigidbody& b, bool always);

    struct Impl;

private:
    void build(Rigidbody& b);
    void build(Collider& c);
    /// Adds the places in the statics' list of the static colliders at and below `t`.
    void staticsBelow(const Transform& t, std::vector<std::size_t>& out) const;
    Engine* engine_;
    std::unique_ptr<Impl> impl_;
    std::uint64_t steps_ = 0;
    std::uint64_t revision_ = 0;
    std::uint64_t staticsRevision_ = 0;  ///< changes when a static solid joins, leaves or moves
    std::size_t movers_ = 0;
    const Rigidbody* mover_ = nullptr;
};

}  // namespace eng
