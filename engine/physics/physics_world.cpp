#include "engine/physics/physics_world.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"
#include "engine/physics/bullet_glue.h"
#include "engine/physics/dynamics_world.h"

namespace eng {

namespace {

struct Side {
    Collider* c = nullptr;
    TokenPtr token;
};

using PairKey = std::pair<std::uint64_t, std::uint64_t>;

/// One touching collider pair; a is the older collider. The sides' tokens are taken only for the
/// pairs that are dispatched (the touching lists are kept from step to step; a collider that leaves
/// takes its pairs with it), and the contact point only for a collision enter.
struct Pair {
    PairKey key;
    Side a, b;
    bool trigger = false;
    std::size_t touch = 0;  // its entry in this step's touches
    Vec3 point{0}, normalOnB{0};
};

/// What a body meets in the broadphase: a kinematic one leaves the static solids out, which it
/// neither pushes nor is stopped by (Bullet would still work out their contacts every step).
int bodyMask(const Rigidbody::State& s) {
    return s.appliedKinematic ? group::kKinematicMask : group::kBodyMask;
}

bool hasBody(const Collider& c) { return c.attachedRigidbody() != nullptr; }

/// A member of a slot list is the object itself or an entry holding it (`ownerOf`).
template <class T>
T* ownerOf(T* x) {
    return x;
}

/// An unordered list with O(1) removal; each member keeps its index in its runtime state.
template <class T, class Item = T*>
struct Slots {
    std::vector<Item> items;
    void insert(Item x) {
        ownerOf(x)->physicsState().slot = items.size();
        items.push_back(x);
    }
    void erase(T* x) {
        std::size_t i = x->physicsState().slot;
        if (i >= items.size() || ownerOf(items[i]) != x) return;
        items[i] = items.back();
        ownerOf(items[i])->physicsState().slot = i;
        items.pop_back();
    }
    bool empty() const { return items.empty(); }
    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }
};

/// A static collider with what the step's check for moved ones reads, side by side: the check runs
/// over hundreds of them every step, and chasing each one's collider, state and transform in turn
/// was a third of the step's time.
struct StaticEntry {
    Collider* c;
    const Transform* t;
    const Transform* parent;  // as last seen: a new parent changes t's own stamp first
    std::uint64_t stamp;      // t.worldStamp() when last compared
    bool trigger;             // isTrigger when it joined
    static StaticEntry of(Collider* c) {
        const Transform& t = c->gameObject().transform();
        return {c, &t, t.parent(), 0, c->isTrigger};
    }
};
Collider* ownerOf(const StaticEntry& e) { return e.c; }

/// A walk along a list sorted by key: asked whether it holds keys in rising order, a whole pass
/// over the list costs one walk along it.
struct KeyWalk {
    const Pair* at;
    const Pair* end;
    explicit KeyWalk(const std::vector<Pair>& list) : at(list.data()), end(list.data() + list.size()) {}
    bool holds(const PairKey& k) {
        while (at != end && at->key < k) ++at;
        return at != end && at->key == k;
    }
};

// Bullet's pools are made and written through at once: 4,096 manifolds and algorithms by default,
// 4.4 MB, most of a headless run's memory. A scene of ours keeps a few dozen pairs touching; past
// the pool Bullet takes from the heap, so the smaller pools change nothing but the memory.
btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}
}  // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config{poolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    Slots<Rigidbody> bodies;
    Slots<Collider, StaticEntry> statics;  // static solids and triggers: their own Bullet object
    Slots<Collider> riders;                // triggers that ride on a body: their own Bullet object
    std::vector<Collider*> moving;         // statics that have moved since they joined
    std::vector<Pair> pairs;               // touching at the last step, by key
    // Kept from step to step so that a step allocates nothing once they have grown.
    struct Touch {
        PairKey key;
        int manifold, point;
        Collider *a, *b;  // the older collider first
    };
    std::vector<Touch> touches;
    std::vector<Pair> now, exits, enters, stays, hits;
    std::vector<std::pair<Component*, TokenPtr>> receivers;
    std::vector<Rigidbody*> order;  // bodies, stable for the step
    // Joined since the last step; built at the next step (or ray cast) so that fields set right
    // after addComponent count, and bodies exist before the colliders that ride on them.
    std::vector<Rigidbody*> pendingBodies;
    std::vector<Collider*> pendingColliders;
    std::uint64_t flagWrites = ~0ull;       // TriggerFlag::writes() at the last step
    std::vector<Transform*> moved;          // this step's changed watched transforms
    std::vector<std::size_t> movedStatics;  // the statics' places in `statics` at and below them
    Impl() {
        world.setGravity(btVector3(0, -9.81f, 0));
        // Static objects only need their bounds refreshed when they move; we do that ourselves.
        world.setForceUpdateAllAabbs(false);
    }
};

PhysicsWorld::PhysicsWorld(Engine& e) : engine_(&e), impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() { clear(); }

PhysicsWorld& PhysicsWorld::of(Engine& e) {
    if (auto* w = dynamic_cast<PhysicsWorld*>(e.physics())) return *w;
    if (e.physics()) throw std::logic_error("another physics hook is installed");
    auto w = std::make_unique<PhysicsWorld>(e);
    PhysicsWorld& ref = *w;
    e.setPhysics(std::move(w));
    return ref;
}

btDiscreteDynamicsWorld& PhysicsWorld::bullet() { return impl_->world; }
Vec3 PhysicsWorld::gravity() const { return fromBt(impl_->world.getGravity()); }
void PhysicsWorld::setGravity(const Vec3& g) {
    impl_->world.setGravity(toBt(g));
    for (Rigidbody* b : impl_->bodies)
        b->physicsState().appliedGravity = !b->useGravity;  // re-applied next step
}

void PhysicsWorld::clear() {
    // Normally every component has left already (the scene's onDisable runs first).
    while (!impl_->pendingBodies.empty()) remove(*impl_->pendingBodies.back());
    while (!impl_->pendingColliders.empty()) remove(*impl_->pendingColliders.back());
    while (!impl_->bodies.empty()) remove(*impl_->bodies.items.back());
    while (!impl_->pendingColliders.empty())
        remove(*impl_->pendingColliders.back());  // riders re-queued above
    while (!impl_->riders.empty()) remove(*impl_->riders.items.back());
    while (!impl_->statics.empty()) remove(*impl_->statics.items.back().c);
    impl_->pairs.clear();
}

// Poses ---------------------------------------------------------------------------------------------

namespace {

/// World pose of a collider's shape centre.
btTransform colliderPose(const Collider& c, Vec3* posOut = nullptr, Quat* rotOut = nullptr) {
    const Transform& t = c.gameObject().transform();
    Vec3 p = t.position();
    Quat r = t.rotation();
    if (posOut) *posOut = p;
    if (rotOut) *rotOut = r;
    Vec3 centre = p + r * (c.center * worldScale(t));
    return btTransform(toBt(r), toBt(centre));
}

btTransform bodyPose(const Transform& t) { return btTransform(toBt(t.rotation()), toBt(t.position())); }

}  // namespace

// Membership --------------------------------------------------------------------------------------

namespace {

void rebuildShape(Rigidbody& b, Rigidbody::State& s) {
    auto compound = std::make_unique<btCompoundShape>();
    const Transform& bt = b.gameObject().transform();
    Vec3 bp = bt.position();
    Quat inv = glm::inverse(bt.rotation());
    for (Collider* c : s.colliders) {
        Collider::State& cs = c->physicsState();
        const Transform& ct = c->gameObject().transform();
        Vec3 centre = ct.position() + ct.rotation() * (c->center * worldScale(ct));
        btTransform local(toBt(inv * ct.rotation()), toBt(inv * (centre - bp)));
        compound->addChildShape(local, cs.shape.get());
    }
    s.shape = std::move(compound);
    s.body->setCollisionShape(s.shape.get());
    s.appliedMass = -1;  // inertia follows the new shape
}

}  // namespace

void PhysicsWorld::add(Rigidbody& b) {
    Rigidbody::State& s = b.physicsState();
    if (s.world) return;
    s.world = this;
    ++revision_;
    impl_->pendingBodies.push_back(&b);
}

void PhysicsWorld::add(Collider& c) {
    Collider::State& s = c.physicsState();
    if (s.world) return;
    s.world = this;
    ++revision_, ++staticsRevision_;
    impl_->pendingColliders.push_back(&c);
}

void PhysicsWorld::flush() {
    Impl& w = *impl_;
    while (!w.pendingBodies.empty() || !w.pendingColliders.empty()) {
        std::vector<Rigidbody*> bodies;
        bodies.swap(w.pendingBodies);
        for (Rigidbody* b : bodies) build(*b);
        std::vector<Collider*> colliders;
        colliders.swap(w.pendingColliders);
        for (Collider* c : colliders) build(*c);
    }
}

void PhysicsWorld::build(Rigidbody& b) {
    Rigidbody::State& s = b.physicsState();
    s.shape = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, s.shape.get());
    s.body = std::make_unique<btRigidBody>(info);
    s.body->setUserPointer(&b);
    s.body->setUserIndex(kOwnerBody);
    s.body->setWorldTransform(bodyPose(b.transform()));
    s.body->setInterpolationWorldTransform(s.body->getWorldTransform());
    s.body->setLinearVelocity(toBt(s.pendingVel));
    s.body->setAngularVelocity(toBt(s.pendingAng));
    s.body->setDamping(0, 0);  // drag is ours: v *= 1 / (1 + drag * step)
    s.body->setSleepingThresholds(0.05f, 0.05f);
    s.syncedPos = b.transform().position();
    s.syncedRot = b.transform().rotation();
    s.syncedStamp = b.transform().worldStamp();
    s.appliedMass = -1;
    s.appliedKinematic = b.isKinematic;
    s.appliedConstraints = ~0u;
    s.appliedGravity = !b.useGravity;
    if (b.isKinematic) {
        s.body->setCollisionFlags(s.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        s.body->setActivationState(DISABLE_DEACTIVATION);
    }
    impl_->world.addRigidBody(s.body.get(), group::kBody, bodyMask(s));
    impl_->bodies.insert(&b);
    // Colliders that were enabled before this body now ride on it.
    for (Collider* c : b.gameObject().getComponentsInChildren<Collider>(false))
        if (c->inWorld() && c->attachedRigidbody() == &b) {
            remove(*c);
            add(*c);
        }
}

void PhysicsWorld::remove(Rigidbody& b) {
    Rigidbody::State& s = b.physicsState();
    if (!s.world) return;
    ++revision_;
    if (!s.body) {  // never built
        std::erase(impl_->pendingBodies, &b);
        s.world = nullptr;
        return;
    }
    s.pendingVel = fromBt(s.body->getLinearVelocity());
    s.pendingAng = fromBt(s.body->getAngularVelocity());
    impl_->world.removeRigidBody(s.body.get());
    impl_->bodies.erase(&b);
    std::vector<Collider*> riders = s.colliders;
    for (Collider* c : impl_->riders)
        if (c->physicsState().body == &b) riders.push_back(c);
    s.colliders.clear();
    s.body.reset();
    s.shape.reset();
    s.world = nullptr;
    // Its colliders stay in the world as statics (or move to a body above), unless they are leaving too.
    for (Collider* c : riders) {
        remove(*c);
        if (c->isActiveAndEnabled() && b.gameObject().activeInHierarchy()) add(*c);
    }
}

void PhysicsWorld::build(Collider& c) {
    Collider::State& s = c.physicsState();
    Vec3 scale = worldScale(c.gameObject().transform());
    s.shape = c.makeShape(scale);
    if (!s.shape) {
        engine_->log().warn(c.gameObject().path() + ": " + c.className() + " has no usable shape; left out");
        s.world = nullptr;
        return;
    }
    Rigidbody* rb = c.attachedRigidbody();
    if (rb && !rb->physicsState().body) rb = nullptr;
    if (rb && !c.isTrigger && s.shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
        engine_->log().warn(c.gameObject().path() + ": a mesh collider cannot move with a body; left out");
        s.shape.reset();
        s.world = nullptr;
        return;
    }
    s.body = rb;
    s.appliedTrigger = c.isTrigger;
    if (rb && !c.isTrigger) {
        Rigidbody::State& bs = rb->physicsState();
        bs.colliders.push_back(&c);
        impl_->world.removeRigidBody(bs.body.get());
        rebuildShape(*rb, bs);
        impl_->world.addRigidBody(bs.body.get(), group::kBody, bodyMask(bs));
        return;
    }
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, s.shape.get());
    s.object = std::make_unique<btRigidBody>(info);
    s.object->setFriction(c.friction);
    s.object->setUserPointer(&c);
    s.object->setUserIndex(kOwnerCollider);
    s.object->setWorldTransform(colliderPose(c, &s.syncedPos, &s.syncedRot));
    int grp = group::kStatic, mask = group::kStaticMask;
    if (c.isTrigger) {
        s.object->setCollisionFlags(s.object->getCollisionFlags() |
                                    btCollisionObject::CF_NO_CONTACT_RESPONSE);
        grp = rb ? group::kMovingTrigger : group::kTrigger;
        mask = rb ? group::kMovingTriggerMask : group::kTriggerMask;
        if (rb) {
            s.object->setCollisionFlags(s.object->getCollisionFlags() |
                                        btCollisionObject::CF_KINEMATIC_OBJECT);
            s.object->setActivationState(DISABLE_DEACTIVATION);
            s.object->setIgnoreCollisionCheck(rb->physicsState().body.get(), true);
        }
    }
    impl_->world.addRigidBody(s.object.get(), grp, mask);
    if (!rb) s.object->setActivationState(ISLAND_SLEEPING);
    if (rb) {
        impl_->riders.insert(&c);
    } else {
        impl_->statics.insert(StaticEntry::of(&c));
        c.gameObject().transform().watch();
    }
}

void PhysicsWorld::staticsBelow(const Transform& t, std::vector<std::size_t>& out) const {
    if (!t.watchedBelow()) return;
    if (t.watched()) {
        const auto& items = impl_->statics.items;
        for (const auto& comp : t.gameObject().components()) {
            auto* c = dynamic_cast<Collider*>(comp.get());
            if (!c) continue;
            const Collider::State& s = c->physicsState();
            if (s.world == this && s.slot < items.size() && items[s.slot].c == c) out.push_back(s.slot);
        }
    }
    for (const Transform* child : t.children()) staticsBelow(*child, out);
}

void PhysicsWorld::remove(Collider& c) {
    Collider::State& s = c.physicsState();
    if (!s.world) return;
    ++revision_, ++staticsRevision_;
    if (!s.shape) {  // never built
        std::erase(impl_->pendingColliders, &c);
        s.world = nullptr;
        return;
    }
    if (s.object) {
        impl_->world.removeRigidBody(s.object.get());
        if (s.body) {
            impl_->riders.erase(&c);
        } else {
            impl_->statics.erase(&c);
            c.gameObject().transform().unwatch();
        }
        s.object.reset();
    } else if (s.body) {
        Rigidbody& rb = *s.body;
        Rigidbody::State& bs = rb.physicsState();
        std::erase(bs.colliders, &c);
        if (bs.body) {
            impl_->world.removeRigidBody(bs.body.get());
            rebuildShape(rb, bs);
            impl_->world.addRigidBody(bs.body.get(), group::kBody, bodyMask(bs));
        }
    }
    if (s.moving) {
        std::erase(impl_->moving, &c);
        s.moving = false;
    }
    // Its pairs end silently: a collider that leaves sends no exit.
    std::erase_if(impl_->pairs, [&](const Pair& p) { return p.a.c == &c || p.b.c == &c; });
    s.shape.reset();
    s.body = nullptr;
    s.world = nullptr;
}

// Step --------------------------------------------------------------------------------------------

namespace {

/// Puts a body's flags, mass and freezes in line with its fields.
void applySettings(btDiscreteDynamicsWorld& world, Rigidbody& b, Rigidbody::State& s) {
    btRigidBody& body = *s.body;
    bool readd = false;
    if (s.appliedKinematic != b.isKinematic) {
        int flags = body.getCollisionFlags();
        if (b.isKinematic) {
            body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setActivationState(DISABLE_DEACTIVATION);
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        } else {
            body.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            body.forceActivationState(ACTIVE_TAG);
        }
        s.appliedKinematic = b.isKinematic;
        s.appliedMass = -1;
        readd = true;
    }
    float mass = b.isKinematic ? 0.0f : std::max(1e-4f, b.mass);
    if (s.appliedMass != mass) {
        btVector3 inertia(0, 0, 0);
        auto* compound = static_cast<btCompoundShape*>(s.shape.get());
        if (mass > 0) {
            if (compound->getNumChildShapes() > 0)
                compound->calculateLocalInertia(mass, inertia);
            else
                inertia = btVector3(1, 1, 1) * (0.1f * mass);  // no shape: a half-metre ball
        }
        body.setMassProps(mass, inertia);
        body.updateInertiaTensor();
        s.appliedMass = mass;
        s.appliedGravity = !b.useGravity;
    }
    if (s.appliedGravity != b.useGravity) {
        body.setFlags(b.useGravity ? body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                                   : body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(b.useGravity ? world.getGravity() : btVector3(0, 0, 0));
        s.appliedGravity = b.useGravity;
    }
    if (s.appliedConstraints != b.constraints) {
        unsigned c = b.constraints;
        body.setLinearFactor(btVector3(c & kFreezePositionX ? 0 : 1, c & kFreezePositionY ? 0 : 1,
                                       c & kFreezePositionZ ? 0 : 1));
        body.setAngularFactor(btVector3(c & kFreezeRotationX ? 0 : 1, c & kFreezeRotationY ? 0 : 1,
                                        c & kFreezeRotationZ ? 0 : 1));
        s.appliedConstraints = c;
        body.activate(true);
    }
    if (readd) {
        world.removeRigidBody(&body);
        world.addRigidBody(&body, group::kBody, bodyMask(s));
    }
}

/// A dynamic body asleep in Bullet, not pushed, not put anywhere by hand, its settings as applied:
/// the step's work on it would write back what it holds (Bullet keeps a sleeping body's velocity at
/// zero). Every hurdle standing on the track, every step.
bool resting(const Rigidbody& b, const Rigidbody::State& s) {
    return !b.isKinematic && !s.pushed && !s.sleepAfterStep && !s.appliedKinematic &&
           s.body->getActivationState() == ISLAND_SLEEPING && s.appliedMass == std::max(1e-4f, b.mass) &&
           s.appliedGravity == b.useGravity && s.appliedConstraints == b.constraints &&
           b.transform().worldStamp() == s.syncedStamp;
}

btVector3 freeze(btVector3 v, unsigned c, unsigned fx, unsigned fy, unsigned fz) {
    if (c & fx) v.setX(0);
    if (c & fy) v.setY(0);
    if (c & fz) v.setZ(0);
    return v;
}

}  // namespace

void PhysicsWorld::syncBody(Rigidbody& b, bool always) {
    Rigidbody::State& s = b.physicsState();
    if (!s.body) return;
    const Transform& t = b.transform();
    // Nothing along its chain was written since its pose was taken: the same pose, without the
    // matrix work (every step, for every hurdle standing on the track).
    if (!always && t.worldStamp() == s.syncedStamp) return;
    Vec3 p = t.position();
    Quat r = t.rotation();
    s.syncedStamp = t.worldStamp();
    if (!always && p == s.syncedPos && r == s.syncedRot) return;
    ++revision_;
    btTransform pose(toBt(r), toBt(p));
    s.body->setWorldTransform(pose);
    s.body->setInterpolationWorldTransform(pose);
    s.body->activate(true);
    impl_->world.updateSingleAabb(s.body.get());
    impl_->world.unsweep(s.body.get());
    s.syncedPos = p;
    s.syncedRot = r;
}

void PhysicsWorld::step(float dt) {
    Impl& w = *impl_;
    ++steps_;
    // A collider turned into a trigger (or back) since the last step joins again as the other kind.
    // Switches are looked for only after a trigger flag was written; static poses, only below the
    // transforms that changed (the statics are hundreds; in a step none or a few of them move).
    std::vector<Collider*> changed;
    const std::uint64_t flagWrites = TriggerFlag::writes();
    const bool switches = flagWrites != w.flagWrites;
    w.flagWrites = flagWrites;
    engine_->takeMoved(w.moved);
    if (switches) {
        for (Collider* c : w.riders)
            if (c->isTrigger != c->physicsState().appliedTrigger) changed.push_back(c);
        for (Rigidbody* b : w.bodies)
            for (Collider* c : b->physicsState().colliders)
                if (c->isTrigger != c->physicsState().appliedTrigger) changed.push_back(c);
    }
    // 1. Static poses from transforms.
    auto sync = [&](StaticEntry& e, std::uint64_t stamp) {
        if (stamp == e.stamp) return;  // nothing along its chain moved: skip the matrix work
        e.stamp = stamp;
        e.parent = e.t->parent();
        Collider* c = e.c;
        Collider::State& s = c->physicsState();
        const Transform& t = *e.t;
        Vec3 p = t.position();
        Quat r = t.rotation();
        if (p == s.syncedPos && r == s.syncedRot) return;
        ++revision_;
        // Moving scenery would otherwise make every kept Nearby gather again at every step.
        if (!s.moving) {
            s.moving = true;
            w.moving.push_back(c);
            ++staticsRevision_;
        }
        s.object->setWorldTransform(colliderPose(*c, &s.syncedPos, &s.syncedRot));
        s.object->setInterpolationWorldTransform(s.object->getWorldTransform());
        w.world.updateSingleAabb(s.object.get());
    };
    if (switches) {
        // Every static, in list order. Statics come in runs of siblings (they joined in creation
        // order), so the stamp of the chain above them is worked out once a run; nothing here
        // writes a transform.
        const Transform* lastParent = nullptr;
        std::uint64_t parentStamp = 0;
        for (StaticEntry& e : w.statics.items) {
            if (e.c->isTrigger != e.trigger) {
                changed.push_back(e.c);
                continue;
            }
            if (e.parent != lastParent) {
                lastParent = e.parent;
                parentStamp = e.parent ? e.parent->worldStamp() : 0;
            }
            sync(e, std::max(e.t->localStamp(), parentStamp));  // = t.worldStamp()
        }
    } else if (!w.moved.empty()) {
        // The statics at and below the changed transforms, in list order as above (the order
        // Bullet's broadphase is told of them in).
        w.movedStatics.clear();
        for (const Transform* t : w.moved) staticsBelow(*t, w.movedStatics);
        std::sort(w.movedStatics.begin(), w.movedStatics.end());
        w.movedStatics.erase(std::unique(w.movedStatics.begin(), w.movedStatics.end()), w.movedStatics.end());
        for (std::size_t i : w.movedStatics) sync(w.statics.items[i], w.statics.items[i].t->worldStamp());
    }
    for (Collider* c : changed) {
        remove(*c);
        add(*c);
    }
    flush();
    w.order.assign(w.bodies.begin(), w.bodies.end());
    for (Rigidbody* b : w.order) {
        Rigidbody::State& s = b->physicsState();
        s.rested = resting(*b, s);
        if (s.rested) {
            s.preStepVel = Vec3(0);
            continue;
        }
        applySettings(w.world, *b, s);
        btRigidBody& body = *s.body;
        if (b->isKinematic) {
            // Bullet works out the speed it pushes with from the old pose (interpolation) to the new.
            const Transform& t = b->transform();
            Vec3 p = t.position();
            Quat r = t.rotation();
            if (p != s.syncedPos || r != s.syncedRot) ++revision_;
            s.syncedPos = p;
            s.syncedRot = r;
            s.syncedStamp = t.worldStamp();
            body.setInterpolationWorldTransform(body.getWorldTransform());
            body.setWorldTransform(btTransform(toBt(s.syncedRot), toBt(s.syncedPos)));
            // Bullet refreshes the bounds of active bodies (kinematic ones always are) itself.
        } else {
            syncBody(*b, false);
            // 2. Forces, freezes, drag.
            float inv = s.appliedMass > 0 ? 1.0f / s.appliedMass : 0.0f;
            Vec3 dv = s.force * (inv * dt) + s.accel * dt + s.impulse * inv + s.dvel;
            btVector3 v = body.getLinearVelocity() + toBt(dv);
            btVector3 dw = body.getInvInertiaTensorWorld() * toBt(s.torque * dt + s.angImpulse) +
                           toBt(s.angAccel * dt + s.dang);
            btVector3 av = body.getAngularVelocity() + dw;
            unsigned c = b->constraints;
            v = freeze(v, c, kFreezePositionX, kFreezePositionY, kFreezePositionZ);
            av = freeze(av, c, kFreezeRotationX, kFreezeRotationY, kFreezeRotationZ);
            v *= 1.0f / (1.0f + std::max(0.0f, b->drag) * dt);
            av *= 1.0f / (1.0f + std::max(0.0f, b->angularDrag) * dt);
            if (dv != Vec3(0) || dw.length2() > 0) body.activate(true);
            body.setLinearVelocity(v);
            body.setAngularVelocity(av);
        }
        s.preStepVel = fromBt(body.getLinearVelocity());
        s.force = s.accel = s.impulse = s.dvel = Vec3(0);
        s.torque = s.angAccel = s.angImpulse = s.dang = Vec3(0);
        s.pushed = false;
    }
    // Triggers riding on bodies go where their body is now.
    for (Collider* c : w.riders) {
        Collider::State& s = c->physicsState();
        s.object->setWorldTransform(colliderPose(*c, &s.syncedPos, &s.syncedRot));
        // Their bounds follow in Bullet's own pass (they are kinematic, so always active).
    }

    // 3. Bullet, then transforms from dynamic bodies.
    w.world.stepSimulation(dt, 0, dt);
    movers_ = 0;
    for (Rigidbody* b : w.order) {
        Rigidbody::State& s = b->physicsState();
        if (!s.body) continue;
        if (s.sleepAfterStep && !b->isKinematic) {
            s.body->setLinearVelocity(btVector3(0, 0, 0));
            s.body->setAngularVelocity(btVector3(0, 0, 0));
            s.body->setActivationState(ISLAND_SLEEPING);
        }
        s.sleepAfterStep = false;
        if (b->isKinematic) continue;
        unsigned c = b->constraints;
        Transform& t = b->transform();
        // Asleep in Bullet before the step and after it, and not written by us since it was last
        // read: Bullet holds the pose read last (every hurdle standing on the track, every step).
        const bool held =
            s.rested && s.read && !(c & kFreezeAll) && s.body->getActivationState() == ISLAND_SLEEPING;
        if (!held) {
            if (c & kFreezeAll) {
                // Bullet's factors stop forces; also pin what the solver may have nudged.
                btRigidBody& body = *s.body;
                body.setLinearVelocity(freeze(body.getLinearVelocity(), c, kFreezePositionX, kFreezePositionY,
                                              kFreezePositionZ));
                body.setAngularVelocity(freeze(body.getAngularVelocity(), c, kFreezeRotationX,
                                               kFreezeRotationY, kFreezeRotationZ));
            }
            const btTransform& pose = s.body->getWorldTransform();
            // A pose bit for bit the one read last step (a sleeping body's) gives the same numbers.
            if (!s.read || std::memcmp(&pose, &s.readPose, sizeof pose) != 0) {
                s.readPose = pose;
                s.readPos = fromBt(pose.getOrigin());
                s.readRot = fromBt(pose.getRotation());
                s.read = true;
            }
        }
        Vec3 p = s.readPos;
        Quat r = s.readRot;
        if (c & kFreezePosition) {
            Vec3 old = s.syncedPos;
            if (c & kFreezePositionX) p.x = old.x;
            if (c & kFreezePositionY) p.y = old.y;
            if (c & kFreezePositionZ) p.z = old.z;
        }
        if ((c & kFreezeRotation) == kFreezeRotation) r = s.syncedRot;
        if (p != s.readPos || r != s.readRot) {
            btTransform fixed(toBt(r), toBt(p));
            s.body->setWorldTransform(fixed);
        }
        if (p != s.syncedPos || r != s.syncedRot) ++movers_, mover_ = b;
        // A body at rest (every sleeping hurdle) would write the same pose again, under the same
        // parents: its transform would come out exactly as it is, so it is left alone.
        if (p == s.wrotePos && r == s.wroteRot && t.worldStamp() == s.wroteStamp) continue;
        t.setPositionAndRotation(p, r);
        s.syncedPos = t.position();
        s.syncedRot = t.rotation();
        s.wrotePos = p;
        s.wroteRot = r;
        s.wroteStamp = s.syncedStamp = t.worldStamp();
    }

    // 4. Gather touching pairs.
    auto colliderOf = [](const btCollisionObject* o, int index) -> Collider* {
        if (o->getUserIndex() == kOwnerCollider) return static_cast<Collider*>(o->getUserPointer());
        if (o->getUserIndex() != kOwnerBody) return nullptr;
        auto& cs = static_cast<Rigidbody*>(o->getUserPointer())->physicsState().colliders;
        if (cs.empty()) return nullptr;
        return cs[index >= 0 && static_cast<std::size_t>(index) < cs.size() ? index : 0];
    };
    // An object of one collider: every point of its manifolds names the same collider on its side.
    auto single = [](const btCollisionObject* o) {
        return o->getUserIndex() != kOwnerBody ||
               static_cast<Rigidbody*>(o->getUserPointer())->physicsState().colliders.size() <= 1;
    };
    // Each pair once, from its first touching point in manifold order.
    int n = w.dispatcher.getNumManifolds();
    w.touches.clear();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = w.dispatcher.getManifoldByIndexInternal(i);
        const bool onePair = single(m->getBody0()) && single(m->getBody1());
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (pt.getDistance() > 0.0f) continue;
            Collider* c0 = colliderOf(m->getBody0(), pt.m_index0);
            Collider* c1 = colliderOf(m->getBody1(), pt.m_index1);
            if (c0 && c1 && c0 != c1) {
                std::uint64_t s0 = c0->serial(), s1 = c1->serial();
                PairKey key = s0 < s1 ? PairKey{s0, s1} : PairKey{s1, s0};
                // The points of one manifold mostly belong to one pair: keep its first only.
                if (w.touches.empty() || !(w.touches.back().key == key))
                    w.touches.push_back({key, i, k, s0 < s1 ? c0 : c1, s0 < s1 ? c1 : c0});
            }
            // The rest would name the same pair (a sleeping hurdle keeps four points on the track).
            if (onePair) break;
        }
    }
    // A stable insertion sort: a few dozen touches, mostly in order already, and no buffer to get.
    for (std::size_t t = 1; t < w.touches.size(); ++t)
        for (std::size_t u = t; u > 0 && w.touches[u].key < w.touches[u - 1].key; --u)
            std::swap(w.touches[u], w.touches[u - 1]);
    w.now.clear();
    const Impl::Touch* touches = w.touches.data();  // not changed below: read without the vector
    for (std::size_t t = 0, nt = w.touches.size(); t < nt; ++t) {
        const Impl::Touch& touch = touches[t];
        if (t && touches[t - 1].key == touch.key) continue;
        Pair& p = w.now.emplace_back();
        p.key = touch.key;
        p.a.c = touch.a;
        p.b.c = touch.b;
        p.trigger = touch.a->isTrigger || touch.b->isTrigger;
        p.touch = t;
    }

    // 5. Dispatch against the previous set.
    std::vector<Pair>&exits = w.exits, &enters = w.enters, &stays = w.stays, &hits = w.hits;
    exits.clear(), enters.clear(), stays.clear(), hits.clear();
    // A pair to dispatch holds its colliders' tokens: callbacks may destroy either.
    auto armed = [](std::vector<Pair>& list, const Pair& p) -> Pair& {
        Pair& q = list.emplace_back(p);
        q.a.token = q.a.c->token();
        q.b.token = q.b.c->token();
        return q;
    };
    // Both lists are sorted by key: one walk along each finds what the other holds.
    KeyWalk inNow(w.now);
    for (const Pair& p : w.pairs)
        if (!inNow.holds(p.key) && p.trigger) armed(exits, p);
    KeyWalk inPairs(w.pairs);
    for (const Pair& p : w.now) {
        bool fresh = !inPairs.holds(p.key);
        if (p.trigger) {
            if (fresh) armed(enters, p);
            armed(stays, p);
        } else if (fresh && (hasBody(*p.a.c) || hasBody(*p.b.c))) {
            Pair& hit = armed(hits, p);
            const Impl::Touch& touch = w.touches[p.touch];
            const btPersistentManifold* m = w.dispatcher.getManifoldByIndexInternal(touch.manifold);
            const btManifoldPoint& pt = m->getContactPoint(touch.point);
            const bool flip = colliderOf(m->getBody0(), pt.m_index0) != p.a.c;
            hit.point = fromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            hit.normalOnB = fromBt(pt.m_normalWorldOnB) * (flip ? -1.0f : 1.0f);
        }
    }
    w.pairs.swap(w.now);

    auto live = [](const Side& s) { return s.token.alive() && s.c->inWorld(); };
    // Receivers of one side: its object's components, then its body's object's when that differs.
    auto deliver = [&](Collider& self, const char* what, const auto& call, bool stay = false) {
        GameObject* objs[2] = {&self.gameObject(), nullptr};
        if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != objs[0])
            objs[1] = &rb->gameObject();
        for (GameObject* g : objs) {
            if (!g) continue;
            // The receivers as they were when the call began (a receiver may add or destroy some).
            // Calls never nest: game code cannot step the world from inside a contact.
            auto& snap = w.receivers;
            snap.clear();
            for (auto& c : g->components())
                if (!stay || c->takesTriggerStay()) snap.emplace_back(c.get(), c->token());
            for (std::size_t i = 0; i < snap.size(); ++i) {
                Component* c = snap[i].first;
                if (snap[i].second.alive() && c->isActiveAndEnabled())
                    engine_->guard(c, what, [&] { call(*c); });
            }
        }
    };
    auto triggerEvents = [&](std::vector<Pair>& list, const char* what, void (Component::*fn)(Collider&)) {
        const bool stay = fn == &Component::onTriggerStay;
        for (Pair& p : list) {
            if (!live(p.a) || !live(p.b)) continue;
            deliver(
                *p.a.c, what, [&](Component& c) { (c.*fn)(*p.b.c); }, stay);
            if (!live(p.a) || !live(p.b)) continue;
            deliver(
                *p.b.c, what, [&](Component& c) { (c.*fn)(*p.a.c); }, stay);
        }
    };
    // Exits are sent for colliders still in the world only.
    triggerEvents(exits, "OnTriggerExit", &Component::onTriggerExit);
    auto velOf = [](Collider& c) {
        Rigidbody* rb = c.attachedRigidbody();
        return rb && rb->physicsState().body ? rb->physicsState().preStepVel : Vec3(0);
    };
    for (Pair& p : hits) {
        if (!live(p.a) || !live(p.b)) continue;
        Vec3 va = velOf(*p.a.c), vb = velOf(*p.b.c);
        Collision ca{p.b.c, &p.b.c->gameObject(), vb - va, p.point, p.normalOnB};
        deliver(*p.a.c, "OnCollisionEnter", [&](Component& c) { c.onCollisionEnter(ca); });
        if (!live(p.a) || !live(p.b)) continue;
        Collision cb{p.a.c, &p.a.c->gameObject(), va - vb, p.point, -p.normalOnB};
        deliver(*p.b.c, "OnCollisionEnter", [&](Component& c) { c.onCollisionEnter(cb); });
    }
    triggerEvents(enters, "OnTriggerEnter", &Component::onTriggerEnter);
    triggerEvents(stays, "OnTriggerStay", &Component::onTriggerStay);
}

// Ray casts ---------------------------------------------------------------------------------------

namespace {

/// Ray against an oriented box, exact: Bullet's convex ray test drifts by centimetres on boxes
/// hundreds of metres long, which makes wheels on a long track piece bounce.
bool rayBox(const btTransform& pose, const btVector3& half, const btVector3& from, const btVector3& to,
            btScalar& fraction, btVector3& normal) {
    btTransform inv = pose.inverse();
    btVector3 a = inv * from, d = inv * to - a;
    btScalar t0 = 0, t1 = 1;
    int axis = -1;
    btScalar sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
            if (a[i] < -half[i] || a[i] > half[i]) return false;
            continue;
        }
        btScalar n = (-half[i] - a[i]) / d[i], f = (half[i] - a[i]) / d[i];
        btScalar s = -1;
        if (n > f) {
            std::swap(n, f);
            s = 1;
        }
        if (n > t0) {
            t0 = n;
            axis = i;
            sign = s;
        }
        t1 = std::min(t1, f);
        if (t0 > t1) return false;
    }
    if (axis < 0) return false;  // starts inside: no surface ahead to report
    btVector3 local(0, 0, 0);
    local[axis] = sign;
    normal = pose.getBasis() * local;
    fraction = t0;
    return true;
}

/// Closest solid (or trigger) hit along a segment; boxes are tested exactly, other shapes by Bullet.
struct RayQuery : btCollisionWorld::ClosestRayResultCallback {
    const btCollisionObject* skip = nullptr;
    mutable const btCollisionObject* boxObject = nullptr;
    mutable btScalar boxFraction = 2;
    mutable btVector3 boxNormal{0, 1, 0};
    int child = -1;

    RayQuery(const btVector3& a, const btVector3& b, int mask) : ClosestRayResultCallback(a, b) {
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = mask;
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == skip || !ClosestRayResultCallback::needsCollision(proxy)) return false;
        const btCollisionShape* shape = o->getCollisionShape();
        if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
        btScalar f;
        btVector3 n;
        auto* box = static_cast<const btBoxShape*>(shape);
        if (rayBox(o->getWorldTransform(), box->getHalfExtentsWithMargin(), m_rayFromWorld, m_rayToWorld, f,
                   n) &&
            f < boxFraction) {
            boxFraction = f;
            boxNormal = n;
            boxObject = o;
        }
        return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
    /// Folds the exact box hit in; false when nothing was hit.
    bool finish() {
        if (boxObject && (!hasHit() || boxFraction < m_closestHitFraction)) {
            m_collisionObject = boxObject;
            m_closestHitFraction = boxFraction;
            m_hitNormalWorld = boxNormal;
            m_hitPointWorld = m_rayFromWorld.lerp(m_rayToWorld, boxFraction);
            child = -1;
        }
        return hasHit();
    }
};

}  // namespace

namespace {

/// What world.rayTest(from, to, q) finds, testing only `solids`, the bodies and the moving statics.
void rayTestAmong(const std::vector<btCollisionObject*>& solids,
                  const std::vector<btCollisionObject*>& bodies, const std::vector<Collider*>& moving,
                  RayQuery& q) {
    btTransform from(btMatrix3x3::getIdentity(), q.m_rayFromWorld),
        to(btMatrix3x3::getIdentity(), q.m_rayToWorld);
    auto test = [&](btCollisionObject* o) {
        if (q.m_closestHitFraction == btScalar(0)) return;
        if (q.needsCollision(o->getBroadphaseHandle()))
            btCollisionWorld::rayTestSingle(from, to, o, o->getCollisionShape(), o->getWorldTransform(), q);
    };
    // The broadphase would only offer what the ray's bounds touch; the shape tests are exact.
    btVector3 lo = q.m_rayFromWorld, hi = q.m_rayFromWorld;
    lo.setMin(q.m_rayToWorld);
    hi.setMax(q.m_rayToWorld);
    auto near = [&](btCollisionObject* o) {
        const btBroadphaseProxy* proxy = o ? o->getBroadphaseHandle() : nullptr;
        if (proxy && TestAabbAgainstAabb2(lo, hi, proxy->m_aabbMin, proxy->m_aabbMax)) test(o);
    };
    for (btCollisionObject* o : solids) near(o);
    for (btCollisionObject* o : bodies) near(o);
    for (Collider* c : moving) near(c->physicsState().object.get());
}

/// The bodies whose broadphase boxes reach into `near`'s box, in the world's order. Their boxes
/// change only in Bullet's bounds pass of a step, or when one joins, leaves or is put somewhere by
/// hand (`revision`): the list is kept until then, so the wheels' four rays of a step walk the
/// bodies once (a ray inside the box cannot touch a body whose box misses it).
const std::vector<btCollisionObject*>& bodiesNear(PhysicsWorld::Nearby& near,
                                                  const std::vector<Rigidbody*>& bodies, std::uint64_t step,
                                                  std::uint64_t revision) {
    if (near.bodiesStep == step && near.bodiesRevision == revision) return near.bodies;
    near.bodiesStep = step;
    near.bodiesRevision = revision;
    near.bodies.clear();
    const btVector3 lo = toBt(near.lo), hi = toBt(near.hi);
    for (Rigidbody* b : bodies) {
        btCollisionObject* o = b->physicsState().body.get();
        const btBroadphaseProxy* proxy = o ? o->getBroadphaseHandle() : nullptr;
        if (proxy && TestAabbAgainstAabb2(lo, hi, proxy->m_aabbMin, proxy->m_aabbMax))
            near.bodies.push_back(o);
    }
    return near.bodies;
}

/// Gathers `near` again when the ray from `a` to `b` leaves its box or the static solids changed.
void gather(btBroadphaseInterface& broadphase, PhysicsWorld::Nearby& near, std::uint64_t revision,
            const btVector3& a, const btVector3& b) {
    btVector3 lo = a, hi = a;
    lo.setMin(b);
    hi.setMax(b);
    auto inside = [&](int i) { return near.lo[i] <= lo[i] && hi[i] <= near.hi[i]; };
    if (near.revision == revision && inside(0) && inside(1) && inside(2)) return;
    btVector3 m(near.margin, near.margin, near.margin);
    near.lo = fromBt(lo - m);
    near.hi = fromBt(hi + m);
    near.revision = revision;
    near.bodiesStep = ~0ull;  // the bodies are sorted afresh for the new box
    near.solids.clear();
    struct Collect : btBroadphaseAabbCallback {
        std::vector<btCollisionObject*>* out;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (o->getUserIndex() == kOwnerCollider && (proxy->m_collisionFilterGroup & group::kStatic) &&
                !static_cast<Collider*>(o->getUserPointer())->physicsState().moving)
                out->push_back(o);
            return true;
        }
    } collect;
    collect.out = &near.solids;
    broadphase.aabbTest(toBt(near.lo), toBt(near.hi), collect);
}

/// `q`'s ray through `near`: the static solids gathered around it, the bodies that reach into its
/// box, the moving statics. One way for every caller, so a ray answers the same wherever it comes
/// from.
void castNear(PhysicsWorld::Impl& w, PhysicsWorld::Nearby& near, std::uint64_t staticsRevision,
              std::uint64_t step, std::uint64_t revision, RayQuery& q) {
    gather(w.broadphase, near, staticsRevision, q.m_rayFromWorld, q.m_rayToWorld);
    rayTestAmong(near.solids, bodiesNear(near, w.bodies.items, step, revision), w.moving, q);
}

}  // namespace

namespace {

/// The hit `q` found on a ray of `maxDistance`, with the collider that was hit.
void fillHit(const RayQuery& q, float maxDistance, RaycastHit& hit) {
    const btCollisionObject* o = q.m_collisionObject;
    hit.collider = nullptr;
    if (o->getUserIndex() == kOwnerCollider) {
        hit.collider = static_cast<Collider*>(o->getUserPointer());
    } else if (o->getUserIndex() == kOwnerBody) {
        auto& cs = static_cast<Rigidbody*>(o->getUserPointer())->physicsState().colliders;
        if (!cs.empty())
            hit.collider = cs[q.child >= 0 && static_cast<std::size_t>(q.child) < cs.size() ? q.child : 0];
    }
    hit.point = fromBt(q.m_hitPointWorld);
    hit.normal = glm::normalize(fromBt(q.m_hitNormalWorld));
    hit.distance = q.m_closestHitFraction * maxDistance;
}

}  // namespace

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                           bool hitTriggers, const Rigidbody* ignore) const {
    const_cast<PhysicsWorld*>(this)->flush();
    float len = glm::length(direction);
    if (len < 1e-6f || !(maxDistance > 0)) return false;
    Vec3 dir = direction / len;
    btVector3 from = toBt(origin), to = toBt(origin + dir * maxDistance);
    RayQuery q(from, to,
               group::kBody | group::kStatic | (hitTriggers ? group::kTrigger | group::kMovingTrigger : 0));
    if (ignore) q.skip = ignore->physicsState().body.get();
    impl_->world.rayTest(from, to, q);
    if (!q.finish()) return false;
    fillHit(q, maxDistance, hit);
    return true;
}

bool PhysicsWorld::raycastNear(Nearby& near, const Vec3& origin, const Vec3& direction, float maxDistance,
                               RaycastHit& hit, const Rigidbody* ignore) {
    flush();
    float len = glm::length(direction);
    if (len < 1e-6f || !(maxDistance > 0)) return false;
    Vec3 dir = direction / len;
    btVector3 from = toBt(origin), to = toBt(origin + dir * maxDistance);
    RayQuery q(from, to, group::kBody | group::kStatic);
    if (ignore) q.skip = ignore->physicsState().body.get();
    castNear(*impl_, near, staticsRevision_, steps_, revision_, q);
    if (!q.finish()) return false;
    fillHit(q, maxDistance, hit);
    return true;
}

std::unique_ptr<btVehicleRaycaster> PhysicsWorld::vehicleRaycaster(const Rigidbody& chassis) {
    // The wheels' rays stay within a metre or two of the car from one step to the next.
    struct Rays : btVehicleRaycaster {
        PhysicsWorld* world;
        const Rigidbody* chassis;
        Nearby near{4.0f};
        void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
            RayQuery q(from, to, group::kBody | group::kStatic);
            q.skip = chassis->btBody();
            castNear(*world->impl_, near, world->staticsRevision_, world->steps_, world->revision_, q);
            if (!q.finish()) return nullptr;
            auto* body = const_cast<btRigidBody*>(btRigidBody::upcast(q.m_collisionObject));
            if (!body || !body->hasContactResponse()) return nullptr;
            result.m_hitPointInWorld = q.m_hitPointWorld;
            result.m_hitNormalInWorld = q.m_hitNormalWorld.normalized();
            result.m_distFraction = q.m_closestHitFraction;
            return body;
        }
    };
    auto r = std::make_unique<Rays>();
    r->world = this;
    r->chassis = &chassis;
    return r;
}

}  // namespace eng
