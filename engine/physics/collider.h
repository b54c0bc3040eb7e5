#pragma once
// Colliders: box, sphere, capsule and static triangle mesh. A collider on an object with a Rigidbody
// (or under one) moves with that body; otherwise it is static and follows its transform. Any
// collider can be a trigger: it reports overlaps and pushes nothing; triggers never see each other.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/fresh_state.h"
#include "engine/core/object.h"

class btCollisionShape;

namespace eng {

class PhysicsWorld;
class Rigidbody;

/// A collider's trigger switch: reads and writes as a bool. Every write that changes one, and every
/// hand-out of the bool itself (describe(), for the inspector's checkbox), is counted, so the
/// physics step looks for colliders switched into triggers or back only after one.
class TriggerFlag {
public:
    TriggerFlag(bool on = false) : on_(on) {}  // NOLINT: a bool field in all but the counting
    TriggerFlag(const TriggerFlag& o) : on_(o.on_) {}
    TriggerFlag& operator=(const TriggerFlag& o) { return *this = o.on_; }
    TriggerFlag& operator=(bool on) {
        if (on != on_) {
            on_ = on;
            writes_.fetch_add(1, std::memory_order_relaxed);
        }
        return *this;
    }
    operator bool() const { return on_; }  // NOLINT: read where a bool is
    /// The bool itself, for a writer that cannot tell of its writes; counted as a write.
    bool& exposed() {
        writes_.fetch_add(1, std::memory_order_relaxed);
        return on_;
    }
    /// Changes after every counted write, of any collider.
    static std::uint64_t writes() { return writes_.load(std::memory_order_relaxed); }

private:
    bool on_;
    static inline std::atomic<std::uint64_t> writes_{0};
};

class Collider : public Component {
public:
    TriggerFlag isTrigger = false;
    Vec3 center{0, 0, 0};  ///< m, offset in the object's local axes
    /// Surface friction of a static collider (multiplied by the other body's in a contact); read
    /// when it enters the world. Near 0: things slide along it, as a car along a barrier.
    float friction = 0.5f;

    Collider();
    Collider(const Collider& o);
    ~Collider() override;

    void describe(Describer& d) override;
    void onEnable() override;
    void onDisable() override;

    /// The rigid body this collider moves with (own object or nearest parent), or null when static.
    Rigidbody* attachedRigidbody() const;
    /// In the physics world now.
    bool inWorld() const;
    /// Order of creation; contacts are dispatched in this order.
    std::uint64_t serial() const { return serial_; }

    /// Shape in the object's local axes, world scale applied; owned by the caller.
    virtual std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const = 0;

    struct State;
    /// The bridge's runtime state (defined inside engine/physics only).
    State& physicsState() const { return *h_; }

private:
    FreshState<State> h_;
    std::uint64_t serial_;
    friend class PhysicsWorld;
};

/// Gives a concrete collider its class name and copy.
template <class D>
class ColliderOf : public Collider {
public:
    const char* className() const override { return D::kName; }
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<D>(static_cast<const D&>(*this));
    }
};

class BoxCollider : public ColliderOf<BoxCollider> {
public:
    static constexpr const char* kName = "BoxCollider";
    Vec3 size{1, 1, 1};  ///< m, full edge lengths before the object's scale
    void describe(Describer& d) override;
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const override;
};

class SphereCollider : public ColliderOf<SphereCollider> {
public:
    static constexpr const char* kName = "SphereCollider";
    float radius = 0.5f;  ///< m, scaled by the largest axis of the object's scale
    void describe(Describer& d) override;
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const override;
};

/// Capsule along its local axis (0 x, 1 y, 2 z); height is end to end, caps included.
class CapsuleCollider : public ColliderOf<CapsuleCollider> {
public:
    static constexpr const char* kName = "CapsuleCollider";
    float radius = 0.5f;  ///< m
    float height = 2.0f;  ///< m, at least 2 × radius
    int direction = 1;
    void describe(Describer& d) override;
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const override;
};

/// Triangle mesh for static scenery (ramps, track pieces). On a dynamic body it is refused and logged.
class MeshCollider : public ColliderOf<MeshCollider> {
public:
    static constexpr const char* kName = "MeshCollider";
    std::vector<Vec3> vertices;  ///< m, local
    std::vector<int> indices;    ///< three per triangle
    void describe(Describer& d) override;
    /// Null when the indices are empty or point outside the vertices.
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const override;
};

}  // namespace eng

// Made once, where the state is complete.
extern template class eng::FreshState<eng::Collider::State>;
