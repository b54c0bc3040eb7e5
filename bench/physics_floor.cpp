// physics_floor: what the physics library alone costs on one of our levels, the floor under a frame.
// The autopilot plays the level (scene load to finish, 0.1 s frames, as the autopilot suite plays
// it), timed, and once more while every Bullet step's inputs are recorded: objects joining, leaving
// or changing kind, poses set by hand, velocities as our forces left them, the vehicle's engine,
// brake and steering. Then the same steps are replayed in a world of Bullet's own with nothing of
// ours around it: no components, no bridge, no contact gathering; the wheels' rays go through
// Bullet's rayTest with the least callback (solids only, never the chassis). Prints the replay's
// time per step and its virtual seconds per wall second, beside the game's own whole runs.
//
//   physics_floor [--mode M] [--level L] [--car N] [--repeat K] [--ours] [--free-rays]
//
// --free-rays hands the vehicle the answers its rays got in a first replay instead of casting
// them: Bullet's vehicle, contacts and solver at their true cost, the rays at none. --ours replays
// on the bridge's DynamicsWorld (Bullet's passes walking only what moves, kinematic bodies known by
// their swept boxes) instead of btDiscreteDynamicsWorld. "pose_corrections" counts the steps where
// a dynamic body had drifted from the game's pose (0: the replay is the game's run, bit for bit).
// Under callgrind, collect only the replay (--collect-atstart=no --toggle-collect=*replaySteps*)
// or only one game run (--toggle-collect=*playLevel* --repeat 1) and divide by the "steps" line.
#include <btBulletDynamicsCommon.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/lib/context.h"
#include "content/play_autopilot.h"
#include "engine/physics/dynamics_world.h"
#include "engine/physics/physics_world.h"
#include "game/keys.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr btScalar kStep = 0.02f;

/// What a Bullet object is, apart from where it is and how it moves.
struct Kind {
    const btCollisionShape* source = nullptr;  // the game's shape it was copied from
    btCollisionShape* shape = nullptr;         // the copy (owned by the recording)
    int flags = 0, bodyFlags = 0, group = 0, mask = 0, owner = -1;
    btScalar invMass = 0, friction = 0, restitution = 0, linSleep = 0, angSleep = 0;
    btVector3 inertia{0, 0, 0}, gravity{0, 0, 0}, linFactor{1, 1, 1}, angFactor{1, 1, 1};
    int ignore = -1;  // object whose contacts it skips (a trigger riding on its body)
    bool operator==(const Kind& o) const {
        return source == o.source && owner == o.owner && flags == o.flags && bodyFlags == o.bodyFlags &&
               group == o.group && mask == o.mask && invMass == o.invMass && friction == o.friction &&
               restitution == o.restitution && linSleep == o.linSleep && angSleep == o.angSleep &&
               inertia == o.inertia && gravity == o.gravity && linFactor == o.linFactor &&
               angFactor == o.angFactor && ignore == o.ignore;
    }
};

/// One change to one object before a step.
struct Update {
    enum What : unsigned char { kJoin, kLeave, kKind, kPose, kMotion } what;
    int object;
    int kind = -1;  // kJoin, kKind: index into Recording::kinds
    btTransform pose;
    btVector3 lin{0, 0, 0}, ang{0, 0, 0};
    int activation = 0;
    Update(What w, int o, int k = -1) : what(w), object(o), kind(k) {}
};

struct Wheels {
    btScalar engine[4], brake[4], steer[4];
};

struct VehicleJoin {
    int chassis;
    int right, up, forward;
    btRaycastVehicle::btVehicleTuning tuning;
    std::vector<btWheelInfo> wheels;
};

struct StepRecord {
    std::vector<Update> updates;
    std::vector<std::pair<int, VehicleJoin>> vehicleJoins;  // vehicle id
    std::vector<int> vehicleLeaves;
    std::vector<std::pair<int, Wheels>> wheels;
};

/// Everything the replay needs, in the game's step order.
struct Recording {
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btTriangleMesh>> meshes;
    std::vector<Kind> kinds;
    std::vector<StepRecord> steps;
    int objects = 0, vehicles = 0;
    std::string error;

    btCollisionShape* copy(const btCollisionShape* s) {
        btCollisionShape* out = nullptr;
        switch (s->getShapeType()) {
            case BOX_SHAPE_PROXYTYPE:
                out = new btBoxShape(static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin());
                break;
            case SPHERE_SHAPE_PROXYTYPE:
                out = new btSphereShape(static_cast<const btSphereShape*>(s)->getRadius());
                break;
            case CAPSULE_SHAPE_PROXYTYPE: {
                auto* c = static_cast<const btCapsuleShape*>(s);
                btScalar r = c->getRadius(), h = 2 * c->getHalfHeight();
                out = c->getUpAxis() == 0   ? static_cast<btCollisionShape*>(new btCapsuleShapeX(r, h))
                      : c->getUpAxis() == 2 ? static_cast<btCollisionShape*>(new btCapsuleShapeZ(r, h))
                                            : new btCapsuleShape(r, h);
                break;
            }
            case COMPOUND_SHAPE_PROXYTYPE: {
                auto* c = static_cast<const btCompoundShape*>(s);
                auto* copied = new btCompoundShape();
                for (int i = 0; i < c->getNumChildShapes(); ++i)
                    copied->addChildShape(c->getChildTransform(i), copy(c->getChildShape(i)));
                out = copied;
                break;
            }
            case TRIANGLE_MESH_SHAPE_PROXYTYPE: {
                struct Gather : btInternalTriangleIndexCallback {
                    btTriangleMesh* mesh;
                    void internalProcessTriangleIndex(btVector3* t, int, int) override {
                        mesh->addTriangle(t[0], t[1], t[2]);
                    }
                } gather;
                auto mesh = std::make_unique<btTriangleMesh>();
                gather.mesh = mesh.get();
                btVector3 big(1e30f, 1e30f, 1e30f);
                auto* m = static_cast<const btBvhTriangleMeshShape*>(s);
                const_cast<btStridingMeshInterface*>(m->getMeshInterface())
                    ->InternalProcessAllTriangles(&gather, -big, big);
                out = new btBvhTriangleMeshShape(mesh.get(), true);
                meshes.push_back(std::move(mesh));
                break;
            }
            default:
                error = "shape type " + std::to_string(s->getShapeType()) + " not copied";
                out = new btSphereShape(0.01f);
        }
        out->setMargin(s->getMargin());
        shapes.emplace_back(out);
        return out;
    }
};

// The world's actions (the vehicles) are kept out of reach; a member pointer taken through a
// class of our own reads them.
struct ActionsOf : btDiscreteDynamicsWorld {
    static constexpr auto list = &ActionsOf::m_actions;
};

/// Watches the game's world: Bullet calls it at the start of every step, after our bridge has done
/// its part, so what it sees is exactly what Bullet's step starts from.
struct Recorder {
    Recording rec;
    std::unordered_map<const btCollisionObject*, int> live;  // game object -> recorded object
    std::unordered_map<int, Kind> lastKind;                  // recorded object -> its kind
    std::unordered_map<const btRaycastVehicle*, int> vehicles;
    std::unordered_map<int, Update> lastState;  // recorded object -> its pose and motion last step

    Kind kindOf(const btCollisionObject* o) {
        Kind k;
        auto* b = btRigidBody::upcast(o);
        k.source = o->getCollisionShape();
        k.owner = o->getUserIndex();
        k.flags = o->getCollisionFlags();
        k.group = o->getBroadphaseHandle()->m_collisionFilterGroup;
        k.mask = o->getBroadphaseHandle()->m_collisionFilterMask;
        k.friction = o->getFriction();
        k.restitution = o->getRestitution();
        if (b) {
            k.bodyFlags = b->getFlags();
            k.invMass = b->getInvMass();
            k.inertia = b->getLocalInertia();
            k.gravity = b->getGravity();
            k.linFactor = b->getLinearFactor();
            k.angFactor = b->getAngularFactor();
            k.linSleep = b->getLinearSleepingThreshold();
            k.angSleep = b->getAngularSleepingThreshold();
        }
        if (o->getNumObjectsWithoutCollision() > 0)
            if (auto it = live.find(const_cast<btCollisionObject*>(o)->getObjectWithoutCollision(0));
                it != live.end())
                k.ignore = it->second;
        return k;
    }

    void record(btDynamicsWorld& w) {
        StepRecord& step = rec.steps.emplace_back();
        std::unordered_map<const btCollisionObject*, int> seen;
        const btCollisionObjectArray& objects = w.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            const btCollisionObject* o = objects[i];
            Kind k = kindOf(o);
            auto it = live.find(o);
            int id;
            if (it == live.end()) {
                id = rec.objects++;
                live[o] = id;
                k.shape = rec.copy(o->getCollisionShape());
                rec.kinds.push_back(k);
                lastKind[id] = k;
                Update u(Update::kJoin, id, static_cast<int>(rec.kinds.size()) - 1);
                u.pose = o->getWorldTransform();
                step.updates.push_back(u);
            } else {
                id = it->second;
                Kind& last = lastKind[id];
                if (!(k == last)) {
                    k.shape = k.source == last.source ? last.shape : rec.copy(o->getCollisionShape());
                    rec.kinds.push_back(k);
                    last = k;
                    step.updates.emplace_back(Update::kKind, id, static_cast<int>(rec.kinds.size()) - 1);
                }
            }
            seen[o] = id;
            // Only what changed: the replay keeps the rest as its own step left it.
            auto* b = btRigidBody::upcast(o);
            const bool fixed = o->isStaticObject() && !o->isKinematicObject();
            Update u(fixed ? Update::kPose : Update::kMotion, id);
            u.pose = o->getWorldTransform();
            if (b && !fixed) u.lin = b->getLinearVelocity(), u.ang = b->getAngularVelocity();
            u.activation = o->getActivationState();
            auto last = lastState.find(id);
            if (last != lastState.end() && last->second.what == u.what &&
                std::memcmp(&last->second.pose, &u.pose, sizeof u.pose) == 0 && last->second.lin == u.lin &&
                last->second.ang == u.ang && last->second.activation == u.activation)
                continue;
            lastState.insert_or_assign(id, u);
            step.updates.push_back(u);
        }
        for (auto it = live.begin(); it != live.end();) {
            if (!seen.count(it->first)) {
                step.updates.emplace_back(Update::kLeave, it->second);
                lastState.erase(it->second);
                it = live.erase(it);
            } else {
                ++it;
            }
        }
        // Vehicles.
        auto& actions = static_cast<btDiscreteDynamicsWorld&>(w).*ActionsOf::list;
        std::unordered_map<const btRaycastVehicle*, int> now;
        for (int i = 0; i < actions.size(); ++i) {
            auto* v = dynamic_cast<btRaycastVehicle*>(actions[i]);
            if (!v) continue;
            auto it = vehicles.find(v);
            int id;
            if (it == vehicles.end()) {
                id = rec.vehicles++;
                VehicleJoin j;
                j.chassis = live.count(v->getRigidBody()) ? live[v->getRigidBody()] : -1;
                j.right = v->getRightAxis(), j.up = v->getUpAxis(), j.forward = v->getForwardAxis();
                for (int k = 0; k < v->getNumWheels(); ++k) j.wheels.push_back(v->getWheelInfo(k));
                step.vehicleJoins.emplace_back(id, j);
            } else {
                id = it->second;
            }
            now[v] = id;
            Wheels wh{};
            for (int k = 0; k < std::min(4, v->getNumWheels()); ++k) {
                const btWheelInfo& info = v->getWheelInfo(k);
                wh.engine[k] = info.m_engineForce, wh.brake[k] = info.m_brake, wh.steer[k] = info.m_steering;
            }
            step.wheels.emplace_back(id, wh);
        }
        for (auto& [v, id] : vehicles)
            if (!now.count(v)) step.vehicleLeaves.push_back(id);
        vehicles.swap(now);
    }

    static void preTick(btDynamicsWorld* w, btScalar) {
        static_cast<Recorder*>(w->getWorldUserInfo())->record(*w);
    }
};

/// One wheel ray's answer: what it hit (a recorded object, or -1), where and how far along.
struct RayAnswer {
    int object;
    btVector3 point, normal;
    btScalar fraction;
};

/// Wheel rays. Through Bullet's own ray test: solid shapes only (bodies and static solids, as the
/// bridge groups them), never the chassis; the answers may be kept. Or free: the answers a first
/// replay kept, handed back in turn, so that Bullet's vehicle sees the same ground at no cost.
struct Rays : btVehicleRaycaster {
    btCollisionWorld* world;
    const btCollisionObject* chassis;
    std::vector<RayAnswer>* kept = nullptr;
    const std::vector<RayAnswer>* given = nullptr;
    std::size_t next = 0;
    const std::vector<std::unique_ptr<btRigidBody>>* bodies = nullptr;

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        if (given) {
            const RayAnswer& a = (*given)[next++ % given->size()];
            if (a.object < 0) return nullptr;
            result.m_hitPointInWorld = a.point;
            result.m_hitNormalInWorld = a.normal;
            result.m_distFraction = a.fraction;
            return (*bodies)[static_cast<std::size_t>(a.object)].get();
        }
        struct Query : btCollisionWorld::ClosestRayResultCallback {
            const btCollisionObject* skip;
            using ClosestRayResultCallback::ClosestRayResultCallback;
            bool needsCollision(btBroadphaseProxy* p) const override {
                return p->m_clientObject != skip && ClosestRayResultCallback::needsCollision(p);
            }
        } q(from, to);
        q.skip = chassis;
        q.m_collisionFilterGroup = -1;
        q.m_collisionFilterMask = 1 | 2;
        world->rayTest(from, to, q);
        auto* body =
            q.hasHit() ? const_cast<btRigidBody*>(btRigidBody::upcast(q.m_collisionObject)) : nullptr;
        if (!body || !body->hasContactResponse()) body = nullptr;
        if (body) {
            result.m_hitPointInWorld = q.m_hitPointWorld;
            result.m_hitNormalInWorld = q.m_hitNormalWorld.normalized();
            result.m_distFraction = q.m_closestHitFraction;
        }
        if (kept)
            kept->push_back({body ? body->getUserIndex2() : -1, result.m_hitPointInWorld,
                             result.m_hitNormalInWorld, result.m_distFraction});
        return body;
    }
};

/// A Bullet world built from the recording, owning what it adds.
struct Replay {
    btDefaultCollisionConstructionInfo info;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<Rays>> rays;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
    const Recording& rec;
    std::vector<RayAnswer>* keepRays = nullptr;
    const std::vector<RayAnswer>* giveRays = nullptr;
    long corrections = 0;  // dynamic poses that had drifted from the game's and were put back

    Replay(const Recording& r, bool ours) : rec(r) {
        // The bridge's pool sizes and bounds policy (statics' boxes refreshed only when moved).
        info.m_defaultMaxPersistentManifoldPoolSize = 256;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        config = std::make_unique<btDefaultCollisionConfiguration>(info);
        dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
        if (ours)
            world =
                std::make_unique<eng::DynamicsWorld>(dispatcher.get(), &broadphase, &solver, config.get());
        else
            world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), &broadphase, &solver,
                                                              config.get());
        world->setGravity(btVector3(0, -9.81f, 0));
        world->setForceUpdateAllAabbs(false);
        bodies.resize(static_cast<std::size_t>(r.objects));
        vehicles.resize(static_cast<std::size_t>(r.vehicles));
        rays.resize(static_cast<std::size_t>(r.vehicles));
    }
    ~Replay() {
        for (auto& v : vehicles)
            if (v) world->removeAction(v.get());
        for (auto& b : bodies)
            if (b && b->isInWorld()) world->removeRigidBody(b.get());
    }

    void apply(btRigidBody& b, const Kind& k) {
        b.setCollisionShape(k.shape);
        b.setCollisionFlags(k.flags);
        b.setFlags(k.bodyFlags);
        b.setMassProps(k.invMass > 0 ? 1 / k.invMass : 0, k.inertia);
        b.updateInertiaTensor();
        b.setLinearFactor(k.linFactor);
        b.setAngularFactor(k.angFactor);
        b.setFriction(k.friction);
        b.setRestitution(k.restitution);
        b.setSleepingThresholds(k.linSleep, k.angSleep);
        b.setDamping(0, 0);
        b.setUserIndex(k.owner);  // what the bridge's world decides by (never its pointer)
        if (k.ignore >= 0 && bodies[static_cast<std::size_t>(k.ignore)])
            b.setIgnoreCollisionCheck(bodies[static_cast<std::size_t>(k.ignore)].get(), true);
        world->addRigidBody(&b, k.group, k.mask);
        b.setGravity(k.gravity);
    }

    void step(const StepRecord& s) {
        for (const Update& u : s.updates) {
            auto& slot = bodies[static_cast<std::size_t>(u.object)];
            switch (u.what) {
                case Update::kJoin: {
                    btRigidBody::btRigidBodyConstructionInfo ci(0, nullptr, nullptr);
                    slot = std::make_unique<btRigidBody>(ci);
                    slot->setUserIndex2(
                        u.object);  // DynamicsWorld reads the first index as the bridge's owner kind
                    slot->setWorldTransform(u.pose);
                    slot->setInterpolationWorldTransform(u.pose);
                    apply(*slot, rec.kinds[static_cast<std::size_t>(u.kind)]);
                    if (slot->isStaticObject() && !slot->isKinematicObject())
                        slot->setActivationState(ISLAND_SLEEPING);
                    break;
                }
                case Update::kLeave:
                    if (slot) world->removeRigidBody(slot.get());
                    break;
                case Update::kKind:
                    world->removeRigidBody(slot.get());
                    apply(*slot, rec.kinds[static_cast<std::size_t>(u.kind)]);
                    break;
                case Update::kPose:
                    if (std::memcmp(&slot->getWorldTransform(), &u.pose, sizeof u.pose) != 0) {
                        slot->setWorldTransform(u.pose);
                        slot->setInterpolationWorldTransform(u.pose);
                        world->updateSingleAabb(slot.get());
                    }
                    break;
                case Update::kMotion: {
                    btRigidBody& b = *slot;
                    if (std::memcmp(&b.getWorldTransform(), &u.pose, sizeof u.pose) != 0) {
                        // A kinematic body is moved by its owner every step: Bullet takes its speed
                        // from the old pose to the new. A dynamic one has drifted from the game's.
                        if (!b.isKinematicObject()) {
                            b.setInterpolationWorldTransform(u.pose);
                            ++corrections;
                        }
                        b.setWorldTransform(u.pose);
                    }
                    if (!b.isKinematicObject()) {
                        b.setLinearVelocity(u.lin);
                        b.setAngularVelocity(u.ang);
                    }
                    if (b.getActivationState() != u.activation) b.forceActivationState(u.activation);
                    break;
                }
            }
        }
        for (int id : s.vehicleLeaves) {
            world->removeAction(vehicles[static_cast<std::size_t>(id)].get());
            vehicles[static_cast<std::size_t>(id)].reset();
        }
        for (const auto& [id, j] : s.vehicleJoins) {
            if (j.chassis < 0) continue;
            btRigidBody* chassis = bodies[static_cast<std::size_t>(j.chassis)].get();
            auto r = std::make_unique<Rays>();
            r->world = world.get();
            r->chassis = chassis;
            r->kept = keepRays;
            r->given = giveRays;
            r->bodies = &bodies;
            auto v = std::make_unique<btRaycastVehicle>(j.tuning, chassis, r.get());
            v->setCoordinateSystem(j.right, j.up, j.forward);
            for (const btWheelInfo& w : j.wheels) {
                btRaycastVehicle::btVehicleTuning t;
                v->addWheel(w.m_chassisConnectionPointCS, w.m_wheelDirectionCS, w.m_wheelAxleCS,
                            w.m_suspensionRestLength1, w.m_wheelsRadius, t, w.m_bIsFrontWheel) = w;
            }
            world->addAction(v.get());
            rays[static_cast<std::size_t>(id)] = std::move(r);
            vehicles[static_cast<std::size_t>(id)] = std::move(v);
        }
        for (const auto& [id, wh] : s.wheels) {
            btRaycastVehicle* v = vehicles[static_cast<std::size_t>(id)].get();
            if (!v) continue;
            for (int k = 0; k < std::min(4, v->getNumWheels()); ++k) {
                v->applyEngineForce(wh.engine[k], k);
                v->setBrake(wh.brake[k], k);
                v->setSteeringValue(wh.steer[k], k);
            }
        }
        world->stepSimulation(kStep, 0, kStep);
    }
};

long replay(const Recording& rec, bool ours, std::vector<RayAnswer>* keep,
            const std::vector<RayAnswer>* give) {
    Replay r(rec, ours);
    r.keepRays = keep;
    r.giveRays = give;
    for (const StepRecord& s : rec.steps) r.step(s);
    return r.corrections;
}

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Kept out of line under their own names: callgrind counts only what runs inside them. Each times
// itself, so that it returns after the work (a tail call would hide the return from callgrind).
__attribute__((noinline)) double replaySteps(const Recording& rec, bool ours,
                                             const std::vector<RayAnswer>* give, long& corrections) {
    auto t0 = Clock::now();
    corrections = replay(rec, ours, nullptr, give);
    return since(t0);
}

__attribute__((noinline)) double keepRayAnswers(const Recording& rec, bool ours,
                                                std::vector<RayAnswer>& keep) {
    auto t0 = Clock::now();
    replay(rec, ours, &keep, nullptr);
    return since(t0);
}

__attribute__((noinline)) double playLevel(eng::Engine& e, const content::AutoplayRun& run,
                                           content::AutoplayResult& result) {
    auto t0 = Clock::now();
    result = content::autoplay(e, run);
    return since(t0);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    content::AutoplayRun run;
    run.mode = 2;
    run.level = 2;
    int repeat = 5;
    bool ours = false, freeRays = false;
    for (int i = 1; i < argc; ++i) {
        std::string s = argv[i];
        auto next = [&] { return i + 1 < argc ? std::atoi(argv[++i]) : 0; };
        if (s == "--mode") {
            run.mode = next();
        } else if (s == "--level") {
            run.level = next();
        } else if (s == "--car") {
            run.car = next();
        } else if (s == "--repeat") {
            repeat = std::max(1, next());
        } else if (s == "--ours") {
            ours = true;
        } else if (s == "--free-rays") {
            freeRays = true;
        } else {
            std::fprintf(stderr,
                         "usage: physics_floor [--mode M] [--level L] [--car N] [--repeat K] [--ours] "
                         "[--free-rays]\n");
            return 2;
        }
    }
    auto dir = std::filesystem::temp_directory_path() / ("physics_floor." + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    int rc = 0;
    {
        app::Options o;
        o.headless = true;
        o.dataDir = dir;
        auto c = app::makeContext(o, false);
        c->settings->setInt(keys::First, 1);
        btDiscreteDynamicsWorld& game = eng::PhysicsWorld::of(c->engine).bullet();

        // The game's own whole runs, as the autopilot suite plays them.
        std::vector<double> gameWall;
        content::AutoplayResult result;
        // The first run in a process fills caches (level files, car models): warm up first.
        content::autoplay(c->engine, run);
        for (int i = 0; i < repeat; ++i) gameWall.push_back(playLevel(c->engine, run, result));
        // One more, recorded.
        Recorder recorder;
        game.setInternalTickCallback(&Recorder::preTick, &recorder, true);
        content::autoplay(c->engine, run);
        game.setInternalTickCallback(nullptr, nullptr, true);
        const Recording& rec = recorder.rec;
        if (!rec.error.empty()) std::fprintf(stderr, "physics_floor: %s\n", rec.error.c_str());

        std::vector<RayAnswer> answers;
        if (freeRays) keepRayAnswers(rec, ours, answers);
        std::vector<double> replayWall;
        long corrections = 0;
        for (int i = 0; i < repeat; ++i)
            replayWall.push_back(replaySteps(rec, ours, freeRays ? &answers : nullptr, corrections));
        const double steps = static_cast<double>(rec.steps.size());
        const double virt = steps * static_cast<double>(kStep);
        std::printf("level mode %d level %d car %d: %s in %.2f s\n", run.mode, run.level + 1, run.car,
                    result.finished ? "finished" : "not finished", result.seconds);
        std::printf("steps %zu\n", rec.steps.size());
        std::printf("objects %d\n", rec.objects);
        std::printf("world %s\n", ours ? "DynamicsWorld" : "btDiscreteDynamicsWorld");
        std::printf("wheel_rays %s\n", freeRays ? "free" : "rayTest");
        std::printf("game_us_per_step %.2f\n", median(gameWall) * 1e6 / steps);
        std::printf("game_virtual_per_wall %.0f\n", virt / median(gameWall));
        std::printf("bullet_us_per_step %.2f\n", median(replayWall) * 1e6 / steps);
        std::printf("bullet_virtual_per_wall %.0f\n", virt / median(replayWall));
        std::printf("pose_corrections %ld\n", corrections);
        rc = result.finished ? 0 : 1;
    }
    std::filesystem::remove_all(dir);
    return rc;
}
