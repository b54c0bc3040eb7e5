#include "engine/physics/dynamics_world.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include "engine/physics/bullet_glue.h"

namespace eng {

// Island building walks every object twice a step to number the dynamic ones for its union-find
// and to mark the rest as belonging to no island. A static solid or trigger keeps the marks it got
// the first time (island -1, no solver body), so only the movers are walked, numbered in the same
// order as Bullet numbers them.
struct DynamicsWorld::Islands : btSimulationIslandManager {
    DynamicsWorld* world = nullptr;
    void updateActivationState(btCollisionWorld* cw, btDispatcher* dispatcher) override {
        int index = 0;
        for (btCollisionObject* o : world->movers()) {
            if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
            o->setCompanionId(-1);
            o->setHitFraction(1);
        }
        initUnionFind(index);
        findUnions(dispatcher, cw);
    }
    void storeIslandActivationState(btCollisionWorld*) override {
        int index = 0;
        for (btCollisionObject* o : world->movers()) {
            if (o->isStaticOrKinematicObject()) {
                o->setIslandTag(-1);
                o->setCompanionId(-2);
                continue;
            }
            o->setIslandTag(getUnionFind().find(index));
            getUnionFind().getElement(index).m_sz = o->getWorldArrayIndex();
            o->setCompanionId(-1);
            ++index;
        }
    }
};

DynamicsWorld::DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                             btConstraintSolver* solver, btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), islands_(new Islands) {
    islands_->world = this;
    if (m_ownsIslandManager) {
        m_islandManager->~btSimulationIslandManager();
        btAlignedFree(m_islandManager);
    }
    m_islandManager = islands_;
    m_ownsIslandManager = false;
}

DynamicsWorld::~DynamicsWorld() { delete islands_; }

const std::vector<btCollisionObject*>& DynamicsWorld::movers() {
    if (moversStale_) {
        movers_.clear();
        // A kinematic body has no mass, so Bullet flags it static too.
        for (int i = 0; i < m_collisionObjects.size(); ++i)
            if (btCollisionObject* o = m_collisionObjects[i]; !o->isStaticObject() || o->isKinematicObject())
                movers_.push_back(o);
        moversStale_ = false;
    }
    return movers_;
}

void DynamicsWorld::addCollisionObject(btCollisionObject* o, int group, int mask) {
    moversStale_ = true;
    btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
}

// A body (re)joins with its true bounds: its swept box starts again.
void DynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    unsweep(body);
    moversStale_ = true;
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
    unsweep(body);
    moversStale_ = true;
    btDiscreteDynamicsWorld::removeRigidBody(body);
}

void DynamicsWorld::removeCollisionObject(btCollisionObject* o) {
    unsweep(o);
    moversStale_ = true;
    btDiscreteDynamicsWorld::removeCollisionObject(o);
}

void DynamicsWorld::unsweep(btCollisionObject* o) {
    if (int i = o->getUserIndex3(); i >= 0) {
        freeSweeps_.push_back(i);
        o->setUserIndex3(-1);
    }
}

// Bullet predicts every dynamic body's next pose here, asleep or not (a level's hurdles stand
// asleep on the track). A sleeping body has no velocity and our damping is off, so its prediction
// would only restate its pose, and nothing reads it before the body wakes: the step that wakes it
// predicts afresh.
void DynamicsWorld::predictUnconstraintMotion(btScalar dt) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject() || body->getActivationState() == ISLAND_SLEEPING) continue;
        body->applyDamping(dt);
        body->predictIntegratedTransform(dt, body->getInterpolationWorldTransform());
    }
}

void DynamicsWorld::saveKinematicState(btScalar dt) {
    for (btCollisionObject* o : movers()) {
        btRigidBody* body = btRigidBody::upcast(o);
        if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
            body->saveKinematicState(dt);
    }
}

// Bullet moves a moving object's box in its broadphase tree every step it leaves the last one,
// and looks for new pairs each time: for a prop swinging to and fro on the track, that was most of
// a level's step. A kinematic body is known instead by the box of where it has been lately (grown
// as it moves, started afresh past kSweepReach), so once it has swung through its path the tree
// stands still. Pairs are only candidates; contacts are worked out on the shapes' true poses, so
// what touches is unchanged. Statics are asleep and move only by hand (the bridge updates them).
void DynamicsWorld::updateAabbs() {
    const btVector3 slack(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    for (btCollisionObject* o : movers()) {
        if (!o->isActive()) continue;
        if (!o->isKinematicObject() || o->getUserIndex() != kOwnerBody) {
            updateSingleAabb(o);
            continue;
        }
        btVector3 lo, hi;
        o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
        lo -= slack;
        hi += slack;
        int i = o->getUserIndex3();
        const bool swept = i >= 0;
        if (swept && sweeps_[i].lo.x() <= lo.x() && sweeps_[i].lo.y() <= lo.y() &&
            sweeps_[i].lo.z() <= lo.z() && hi.x() <= sweeps_[i].hi.x() && hi.y() <= sweeps_[i].hi.y() &&
            hi.z() <= sweeps_[i].hi.z())
            continue;
        if (!swept) {
            if (freeSweeps_.empty()) {
                i = static_cast<int>(sweeps_.size());
                sweeps_.emplace_back();
            } else {
                i = freeSweeps_.back();
                freeSweeps_.pop_back();
            }
            o->setUserIndex3(i);
        }
        Sweep& s = sweeps_[static_cast<std::size_t>(i)];
        btVector3 grownMin = lo, grownMax = hi;
        if (swept) {
            grownMin.setMin(s.lo);
            grownMax.setMax(s.hi);
        }
        btVector3 reach = (grownMax - grownMin) - (hi - lo);
        bool fresh = !swept || reach.x() > kSweepReach || reach.y() > kSweepReach || reach.z() > kSweepReach;
        s.lo = fresh ? lo : grownMin;
        s.hi = fresh ? hi : grownMax;
        getBroadphase()->setAabb(o->getBroadphaseHandle(), s.lo, s.hi, getDispatcher());
    }
}

}  // namespace eng
