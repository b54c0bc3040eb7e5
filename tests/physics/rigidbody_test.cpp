// Rigid bodies on the real Bullet world: drag, force modes, freezes, kinematic bodies, teleports.
#include <cmath>

#include "tests/physics/physics_fixture.h"

namespace phystest {
namespace {

using eng::ForceMode;
using eng::Vec3;

// Builds bodies in an empty scene, pushes or places them, runs fixed 0.02 s steps and compares the
// result with values worked out by hand. Exact comparisons are used where a body must not be
// touched at all, tolerances where the solver or rounding has a say. Bodies sharing a test are set
// metres apart unless they are meant to meet, because they all live in the same world.
struct RigidbodyTest : PhysicsFixture {};

TEST_F(RigidbodyTest, DragFiveBrakesHardAndZeroKeepsSpeed) {
    auto& free = body(object("Free", {0, 0, 0}), 1, false);
    auto& braked = body(object("Braked", {0, 0, 50}), 1, false);
    braked.drag = 5;
    free.setVelocity({10, 0, 0});
    braked.setVelocity({10, 0, 0});
    steps(50);  // one second
    EXPECT_NEAR(free.velocity().x, 10.0f, 1e-4f);
    // v *= 1 / (1 + 5 * 0.02) each step.
    EXPECT_NEAR(braked.velocity().x, 10.0 * std::pow(1.0 / 1.1, 50), 1e-3);
    EXPECT_NEAR(free.transform().position().x, 10.0f, 1e-3f);
    // Dropping the drag back to 0 lets the body coast again.
    braked.drag = 0;
    // Read after the drag is cleared but before any step, so it is the speed the body must keep
    // for the next ten steps.
    float v = braked.velocity().x;
    steps(10);
    EXPECT_NEAR(braked.velocity().x, v, 1e-5f);
}

TEST_F(RigidbodyTest, ForceModesActForOneStepWithOrWithoutMass) {
    struct Row {
        ForceMode mode;
        // The four rows give 0.1, 0.2, 5 and 10 m/s: mass divides only the first and third, and
        // the step length scales only the first two.
        float dv;  // m/s gained by a push of 10 on a 2 kg body over one 0.02 s step
    } rows[] = {
        {ForceMode::Force, 10.0f / 2 * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Row& r : rows) {
        // The scene is not reloaded between rows, so the mode's number gives each body its own
        // name and its own place along z.
        auto& rb = body(
            object("B" + std::to_string(static_cast<int>(r.mode)), {0, 0, 10.0f * static_cast<int>(r.mode)}),
            2, false);
        rb.addForce({10, 0, 0}, r.mode);
        steps(1);
        EXPECT_NEAR(rb.velocity().x, r.dv, 1e-5f) << static_cast<int>(r.mode);
        // A push that was not cleared after its step would keep adding: the Force row would reach
        // 0.4 m/s instead of 0.1.
        steps(3);
        EXPECT_NEAR(rb.velocity().x, r.dv, 1e-5f) << "acted only once: " << static_cast<int>(r.mode);
    }
}

TEST_F(RigidbodyTest, NonNumbersAreRefusedWithAMessage) {
    auto& rb = body(object("B", {0, 0, 0}), 1, false);
    rb.setVelocity({1, 0, 0});
    // Taken after the valid setVelocity, so the count at the end covers just the three refused
    // calls, one message each.
    std::size_t mark = e.log().mark();
    float nan = std::nanf("");
    rb.addForce({nan, 0, 0});
    rb.setVelocity({0, INFINITY, 0});
    rb.addTorque({0, 0, nan}, ForceMode::Impulse);
    steps(5);
    EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-5f);
    EXPECT_TRUE(std::isfinite(rb.transform().position().x));
    EXPECT_EQ(e.log().since(mark).size(), 3u);
}

TEST_F(RigidbodyTest, FrozenAndKinematicBodiesHoldStill) {
    auto& frozen = body(object("Frozen", {0, 10, 0}));
    box(frozen.gameObject(), {1, 1, 1});
    frozen.constraints = eng::kFreezeAll;
    auto& kin = body(object("Kinematic", {5, 10, 0}));
    box(kin.gameObject(), {1, 1, 1});
    kin.isKinematic = true;
    auto& heightOnly = body(object("HeightOnly", {10, 10, 0}));
    // This body has gravity and no collider, so only the frozen axis keeps it at height 10 while x
    // stays free.
    heightOnly.constraints = eng::kFreezePositionY | eng::kFreezeRotation;
    steps(10);
    frozen.addForce({0, 0, 100}, ForceMode::VelocityChange);
    kin.addForce({0, 0, 100}, ForceMode::VelocityChange);
    heightOnly.addForce({3, 0, 0}, ForceMode::VelocityChange);
    // 40 steps are 0.8 s: at 3 m/s the height-only body gets to x = 12.4, while a push of 100 m/s
    // that took effect would carry the others 80 m.
    steps(40);
    EXPECT_EQ(frozen.transform().position(), Vec3(0, 10, 0));
    EXPECT_EQ(kin.transform().position(), Vec3(5, 10, 0));
    EXPECT_FLOAT_EQ(heightOnly.transform().position().y, 10.0f);
    EXPECT_NEAR(heightOnly.transform().position().x, 10 + 3 * 0.8f, 1e-3f);

    // Released, the frozen body falls; the kinematic one falls once it is dynamic again.
    frozen.constraints = eng::kFreezeNone;
    kin.isKinematic = false;
    // Half a second of free fall is about 1.25 m, enough to pass the 9 m mark from 10.
    steps(25);
    EXPECT_LT(frozen.transform().position().y, 9.0f);
    EXPECT_LT(kin.transform().position().y, 9.0f);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransformAndPushes) {
    auto& kin = body(object("Pusher", {0, 0.5f, 0}), 1, false);
    box(kin.gameObject(), {1, 1, 1});
    kin.isKinematic = true;
    // The ball's near side is at 0.7 and the pusher's face at 0.5, so they meet after about five
    // moves of 0.04 m.
    auto& ball = body(object("Ball", {1.2f, 0.5f, 0}), 1, false);
    ball.gameObject().addComponent<eng::SphereCollider>().radius = 0.5f;
    for (int i = 0; i < 25; ++i) {
        kin.transform().setPosition({0.04f * static_cast<float>(i + 1), 0.5f, 0});
        steps(1);
    }
    EXPECT_FLOAT_EQ(kin.transform().position().x, 1.0f);
    // The pusher ends with its face at 1.5, which puts the ball's centre at 2.0 or beyond; 0.1 m
    // is left for overlap in the solver.
    EXPECT_GT(ball.transform().position().x, 1.9f) << "pushed ahead of the pusher";
    EXPECT_GT(ball.velocity().x, 0.5f);
}

TEST_F(RigidbodyTest, WritingTheTransformTeleportsADynamicBody) {
    auto& rb = body(object("Car", {0, 50, 0}));
    box(rb.gameObject(), {1, 1, 1});
    steps(20);
    Vec3 v = rb.velocity();
    ASSERT_LT(rb.transform().position().y, 50.0f);
    rb.transform().setPosition({100, 20, 0});
    steps(1);
    EXPECT_NEAR(rb.transform().position().x, 100.0f, 1e-4f);
    // Gravity is added to the speed before the move: about -3.92 m/s after 20 steps becomes -4.12,
    // so the body ends near y = 19.92.
    EXPECT_NEAR(rb.transform().position().y, 20.0f + (v.y - 9.81f * 0.02f) * 0.02f, 0.01f) << "velocity kept";
}

TEST_F(RigidbodyTest, WorldInstallsItselfAndEmptiesWithTheScene) {
    // Checked before any collider or body exists, since the world appears only once something
    // needs it.
    EXPECT_EQ(e.physics(), nullptr);
    auto& g = object("Floor", {0, 0, 0});
    box(g, {10, 1, 10});
    ASSERT_NE(e.physics(), nullptr);
    eng::RaycastHit hit;
    EXPECT_TRUE(world().raycast({0, 5, 0}, {0, -1, 0}, 10, hit));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
    EXPECT_EQ(hit.collider, g.getComponent<eng::BoxCollider>());
    e.loadSceneNow("Empty");
    EXPECT_FALSE(world().raycast({0, 5, 0}, {0, -1, 0}, 10, hit));
}

TEST_F(RigidbodyTest, SleeperStaysPutUntilHitOrPushed) {
    box(object("Floor", {0, 0, 0}), {40, 1, 40});
    auto sleeper = [&](const std::string& name, float x) -> eng::Rigidbody& {
        // The floor's top is at 0.5 and the box reaches 0.5 below its centre, so at y = 1 it
        // starts just touching.
        auto& rb = body(object(name, {x, 1, 0}), 60);
        box(rb.gameObject(), {1, 1, 1});
        rb.sleep();
        return rb;
    };
    auto& hit = sleeper("Hit", 0);
    auto& pushed = sleeper("Pushed", 10);
    auto& still = sleeper("Still", -10);
    steps(1);
    EXPECT_TRUE(hit.isSleeping() && pushed.isSleeping() && still.isSleeping());
    Vec3 rest = still.transform().position();
    eng::Quat restTurn = still.transform().rotation();
    steps(100);
    EXPECT_TRUE(still.isSleeping());
    EXPECT_EQ(still.transform().position(), rest) << "asleep, not sinking through the floor";
    EXPECT_EQ(still.transform().rotation(), restTurn);

    // A block sliding into one wakes it; a push wakes the other; the third sleeps on.
    auto& block = body(object("Block", {-2, 1, 0}), 60);
    box(block.gameObject(), {1, 1, 1});
    block.setVelocity({10, 0, 0});
    pushed.addForce({5, 0, 0}, ForceMode::VelocityChange);
    steps(60);
    EXPECT_GT(hit.transform().position().x, 0.5f) << "knocked along";
    EXPECT_GT(pushed.transform().position().x, 11.0f);
    EXPECT_NEAR(pushed.transform().position().y, rest.y, 0.01f) << "slides on the floor";
    EXPECT_EQ(still.transform().position(), rest);
    EXPECT_TRUE(still.isSleeping());

    // Put somewhere by hand, a sleeper goes there and wakes: it falls back to the floor.
    still.transform().setPosition(rest + Vec3(0, 3, 0));
    steps(1);
    // One step of falling costs only about 4 mm, so the height shows that the move was taken and
    // not undone by the sleeping body's old place.
    EXPECT_GT(still.transform().position().y, rest.y + 2.5f) << "moved where it was put";
    // The 3 m drop takes about 0.8 s, which leaves over a second of these 2 s to come to rest.
    steps(100);
    EXPECT_NEAR(still.transform().position().y, rest.y, 0.01f);
}

}  // namespace
}  // namespace phystest
