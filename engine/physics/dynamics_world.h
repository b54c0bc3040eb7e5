#pragma once
// Inside the physics bridge only: Bullet's world, with the work it does every step on objects that
// cannot need it left out. A level holds a few hundred static solids and triggers and a few dozen
// things that move; Bullet walks all of them in several passes of every step. Each pass here does
// what Bullet's does, in the same order, for the objects it can change (so a run comes out the
// same to the last bit), and a kinematic body is known to the broadphase by the box of where it has
// been lately.
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace eng {

class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                  btCollisionConfiguration* config);
    ~DynamicsWorld() override;

    void addCollisionObject(btCollisionObject* o, int group, int mask) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;
    void removeCollisionObject(btCollisionObject* o) override;

    /// How far beyond its own bounds a kinematic body's broadphase box may reach (m).
    static constexpr btScalar kSweepReach = 10;
    /// The object's broadphase box is its true one again (it was put somewhere by hand).
    void unsweep(btCollisionObject* o);

protected:
    void predictUnconstraintMotion(btScalar dt) override;
    void saveKinematicState(btScalar dt) override;
    void updateAabbs() override;

private:
    struct Islands;
    /// The objects that are not static, in the world's own order (rebuilt after a change).
    const std::vector<btCollisionObject*>& movers();
    std::vector<btCollisionObject*> movers_;
    bool moversStale_ = true;
    // Swept boxes of kinematic bodies, by the third user index of each (-1: none yet).
    struct Sweep {
        btVector3 lo, hi;
    };
    std::vector<Sweep> sweeps_;
    std::vector<int> freeSweeps_;
    Islands* islands_;
};

}  // namespace eng
