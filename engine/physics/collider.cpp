/*
 * Turns collider components into Bullet shapes and ties their place in the physics world to being
 * enabled, disabled or destroyed. Enabling only queues a collider: at its next step or ray cast
 * the world calls makeShape with the lengths from worldScale, then adds the shape to the compound
 * of the body attachedRigidbody finds, or gives it a Bullet object of its own. Size and scale are
 * fixed into the shape at that moment, so later changes show only after the collider joins again.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <atomic>

#include "engine/core/engine.h"
#include "engine/core/fresh_state_impl.h"
#include "engine/physics/bullet_glue.h"
#include "engine/physics/physics_world.h"

namespace eng {

namespace {
std::atomic<std::uint64_t> gSerial{0};
}

Vec3 worldScale(const Transform& t) {
    // Column lengths carry no sign, so a mirrored axis scaled by -2 comes back as 2.
    Mat4 m = t.localToWorld();
    return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

// Collider ----------------------------------------------------------------------------------------

Collider::Collider() : serial_(++gSerial) {}
// The runtime state is left out of this list, so a copy starts outside the world with a serial of
// its own. A new field must be added here, or clones get its default.
Collider::Collider(const Collider& o)
    : Component(o), isTrigger(o.isTrigger), center(o.center), friction(o.friction), serial_(++gSerial) {}

Collider::~Collider() {
    if (h_->world) h_->world->remove(*this);
}

void Collider::describe(Describer& d) {
    // Handing out the bool counts as a write, so the next step checks for switched triggers.
    d.field("isTrigger", isTrigger.exposed());
    d.field("centerX", center.x);
    d.field("centerY", center.y);
    d.field("centerZ", center.z);
    d.field("friction", friction);
}

void Collider::onEnable() { PhysicsWorld::of(engine()).add(*this); }

void Collider::onDisable() {
    if (h_->world) h_->world->remove(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // A disabled body is passed over and the search goes on to the parents above it.
    for (GameObject* g = &gameObject(); g; g = g->parent())
        if (auto* rb = g->getComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

// Already true while the collider is queued, before its shape exists.
bool Collider::inWorld() const { return h_->world != nullptr; }

// Shapes ------------------------------------------------------------------------------------------

void BoxCollider::describe(Describer& d) {
    Collider::describe(d);
    d.field("sizeX", size.x);
    d.field("sizeY", size.y);
    d.field("sizeZ", size.z);
}

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(const Vec3& scale) const {
    // Bullet takes half extents: size 2 at scale 3 gives 3. The floor keeps a zero size 1 cm
    // thick.
    Vec3 half = glm::max(glm::abs(size * scale) * 0.5f, Vec3(0.005f));
    return std::make_unique<btBoxShape>(toBt(half));
}

void SphereCollider::describe(Describer& d) {
    Collider::describe(d);
    d.field("radius", radius);
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(const Vec3& scale) const {
    float s = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    return std::make_unique<btSphereShape>(std::max(0.005f, radius * s));
}

void CapsuleCollider::describe(Describer& d) {
    Collider::describe(d);
    d.field("radius", radius);
    d.field("height", height);
    d.field("direction", direction);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(const Vec3& scale) const {
    int axis = std::clamp(direction, 0, 2);
    float along = std::abs(scale[axis]);
    float across = std::max(std::abs(scale[(axis + 1) % 3]), std::abs(scale[(axis + 2) % 3]));
    float r = std::max(0.005f, radius * across);
    // Bullet's height leaves out the caps: height 2 and radius 0.5 at scale 1 give 1. A height
    // below the diameter gives 0, a sphere.
    float straight = std::max(0.0f, height * along - 2 * r);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, straight);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, straight);
    return std::make_unique<btCapsuleShape>(r, straight);
}

namespace {
// The triangle arrays live with the shape that reads them.
struct MeshShape : btBvhTriangleMeshShape {
    std::vector<float> verts;
    std::vector<int> idx;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    MeshShape(std::vector<float> v, std::vector<int> i, std::unique_ptr<btTriangleIndexVertexArray> a)
        : btBvhTriangleMeshShape(a.get(), true, false),
          verts(std::move(v)),
          idx(std::move(i)),
          array(std::move(a)) {
        // Built here, not by the base constructor, which is passed false for it.
        buildOptimizedBvh();
    }
};
}  // namespace

void MeshCollider::describe(Describer& d) { Collider::describe(d); }

std::unique_ptr<btCollisionShape> MeshCollider::makeShape(const Vec3& scale) const {
    // Rounds down: 7 indices make 2 triangles, and the leftover is dropped below though still
    // range-checked.
    std::size_t tris = indices.size() / 3;
    bool ok = tris > 0;
    for (int i : indices) ok = ok && i >= 0 && static_cast<std::size_t>(i) < vertices.size();
    if (!ok) return nullptr;
    std::vector<float> verts;
    verts.reserve(vertices.size() * 3);
    for (const Vec3& v : vertices) {
        Vec3 s = v * scale;
        verts.insert(verts.end(), {s.x, s.y, s.z});
    }
    std::vector<int> idx(indices.begin(), indices.begin() + static_cast<std::ptrdiff_t>(tris * 3));
    // The vectors' buffers keep their addresses when moved into the shape.
    auto array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(tris), idx.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(vertices.size()), verts.data(), static_cast<int>(3 * sizeof(float)));
    return std::make_unique<MeshShape>(std::move(verts), std::move(idx), std::move(array));
}

}  // namespace eng

// The state is complete only here.
template class eng::FreshState<eng::Collider::State>;
