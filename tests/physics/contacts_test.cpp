// Trigger and collision contacts: enter, stay, exit across a pass, the receivers and their order,
// deactivation inside a callback, and triggers that ignore each other.
#include "tests/physics/physics_fixture.h"

namespace phystest {
namespace {

using eng::Vec3;

struct ContactsTest : PhysicsFixture {
    /// A ball sliding along x through a 2 m trigger box at the origin at 10 m/s.
    eng::Rigidbody& ballThrough(const std::string& name = "Ball", float startX = -3) {
        auto& g = object(name, {startX, 0, 0});
        auto& rb = body(g, 1, false);
        g.addComponent<eng::SphereCollider>().radius = 0.5f;
        rb.setVelocity({10, 0, 0});
        return rb;
    }
};

TEST_F(ContactsTest, PassThroughATriggerGivesOneEnterStaysEachStepAndOneExit) {
    auto& zone = object("Zone", {0, 0, 0});
    box(zone, {2, 2, 2}, true);
    probe(zone, "zone");
    auto& ball = ballThrough();
    probe(ball.gameObject(), "ball");
    steps(60);  // 1.2 s: well past the far side
    EXPECT_EQ(count("ball:Enter:Zone"), 1);
    EXPECT_EQ(count("ball:Exit:Zone"), 1);
    EXPECT_EQ(count("zone:Enter:Ball"), 1);
    EXPECT_EQ(count("zone:Exit:Ball"), 1);
    // Overlap spans 3 m (1 m box half + 0.5 m radius each side) at 0.2 m per step.
    int stays = count("ball:Stay:Zone");
    EXPECT_GE(stays, 14);
    EXPECT_LE(stays, 16);
    EXPECT_EQ(stays, count("zone:Stay:Ball"));
    // The first stay comes in the enter's own step, right after it; the zone (older) is called first.
    auto at = [&](const std::string& s) {
        return std::find(events.begin(), events.end(), s) - events.begin();
    };
    EXPECT_EQ(at("zone:Enter:Ball") + 1, at("ball:Enter:Zone"));
    EXPECT_EQ(at("ball:Enter:Zone") + 1, at("zone:Stay:Ball"));
    EXPECT_LT(at("ball:Stay:Zone"), at("ball:Exit:Zone"));
    EXPECT_EQ(events.back(), "ball:Exit:Zone");
}

TEST_F(ContactsTest, BodyObjectAndColliderObjectBothHearInAttachOrder) {
    auto& zone = object("Zone", {0, 0, 0});
    box(zone, {2, 2, 2}, true);
    auto& car = object("Car", {-3, 0, 0});
    auto& rb = body(car, 1, false);
    auto& hull = object("Hull", {-3, 0, 0}, &car);
    box(hull, {1, 1, 1});
    probe(hull, "hull");
    probe(car, "car");
    probe(car, "car2");
    rb.setVelocity({10, 0, 0});
    steps(15);
    std::vector<std::string> enters;
    for (auto& s : events)
        if (s.find(":Enter:") != std::string::npos) enters.push_back(s);
    EXPECT_EQ(enters, (std::vector<std::string>{"hull:Enter:Zone", "car:Enter:Zone", "car2:Enter:Zone"}));
}

TEST_F(ContactsTest, CoinHiddenInItsOwnStayIsTakenOnceAndSendsNoExit) {
    auto& coin = object("Coin", {0, 0, 0});
    box(coin, {1, 1, 1}, true);
    auto& p = probe(coin, "coin");
    auto& ball = ballThrough();
    probe(ball.gameObject(), "ball");
    p.react = [&](const std::string& ev, eng::Collider&) {
        if (ev == "Stay") coin.setActive(false);
    };
    steps(60);
    EXPECT_EQ(count("coin:Stay:Ball"), 1);
    // The ball's side of the same stay is skipped: the coin had already left.
    EXPECT_EQ(count("ball:Stay:Coin"), 0);
    EXPECT_EQ(count("ball:Exit:Coin"), 0);
    EXPECT_EQ(count("coin:Exit:Ball"), 0);
    EXPECT_FALSE(coin.getComponent<eng::BoxCollider>()->inWorld());

    // Shown again where the ball is now, it is met afresh.
    coin.transform().setPosition(ball.transform().position());
    coin.setActive(true);
    steps(1);
    EXPECT_EQ(count("ball:Enter:Coin"), 2);
}

TEST_F(ContactsTest, DeactivatedBodyLeavesAtOnce) {
    auto& zone = object("Zone", {0, 0, 0});
    box(zone, {2, 2, 2}, true);
    probe(zone, "zone");
    auto& ball = ballThrough("Ball", -0.5f);
    steps(2);
    ASSERT_EQ(count("zone:Enter:Ball"), 1);
    ball.gameObject().setActive(false);
    eng::RaycastHit hit;
    EXPECT_FALSE(world().raycast({ball.transform().position().x, 5, 0}, {0, -1, 0}, 10, hit));
    steps(5);
    EXPECT_EQ(count("zone:Exit:Ball"), 0);
    EXPECT_EQ(count("zone:Stay:Ball"), 2);
    // Back on, it carries on where it was, with its speed, and enters again.
    ball.gameObject().setActive(true);
    steps(1);
    EXPECT_EQ(count("zone:Enter:Ball"), 2);
    EXPECT_NEAR(ball.velocity().x, 10.0f, 1e-3f);
}

TEST_F(ContactsTest, TriggersIgnoreTriggers) {
    auto& zone = object("Zone", {0, 0, 0});
    box(zone, {2, 2, 2}, true);
    probe(zone, "zone");
    auto& sensor = object("Sensor", {-3, 0, 0});
    body(sensor, 1, false).setVelocity({10, 0, 0});
    box(sensor, {1, 1, 1}, true);
    probe(sensor, "sensor");
    steps(60);
    EXPECT_TRUE(events.empty()) << events.front();
    EXPECT_GT(sensor.transform().position().x, 3.0f);
}

// A kinematic body moved by hand through a static wall and a trigger: the wall is no contact of
// its (neither moves the other), the trigger still hears it, and a loose body is still hit. Made
// dynamic it meets the wall again.
TEST_F(ContactsTest, KinematicBodyMeetsTriggersAndBodiesButNotStaticSolids) {
    auto& wall = object("Wall", {0, 0, 0});
    box(wall, {1, 4, 4});
    probe(wall, "wall");
    auto& zone = object("Zone", {0, 0, 0});
    box(zone, {2, 2, 2}, true);
    probe(zone, "zone");
    auto& crate = object("Crate", {3, 0, 0});
    body(crate, 1, false);
    box(crate, {1, 1, 1});
    auto& sweeper = object("Sweeper", {-3, 0, 0});
    auto& rb = body(sweeper, 1, false);
    rb.isKinematic = true;
    box(sweeper, {1, 1, 1});
    probe(sweeper, "sweeper");
    for (int i = 0; i < 30; ++i) {
        sweeper.transform().setPosition({-3 + 0.2f * static_cast<float>(i), 0, 0});
        steps(1);
    }
    EXPECT_EQ(count("sweeper:Hit:Wall") + count("wall:Hit:Sweeper"), 0);
    EXPECT_EQ(count("zone:Enter:Sweeper"), 1);
    EXPECT_EQ(count("sweeper:Hit:Crate"), 1);
    EXPECT_GT(crate.transform().position().x, 3.0f);  // pushed
    sweeper.transform().setPosition({0, 0, 0});
    rb.isKinematic = false;
    steps(1);
    EXPECT_EQ(count("sweeper:Hit:Wall"), 1);
}

// A prop swinging to and fro (the way moving props do) meets what stands at either end of its path
// on every swing, and still does after it is put somewhere by hand.
TEST_F(ContactsTest, SwingingKinematicBodyMeetsBothEndsOfItsPathEverySwing) {
    for (float x : {-4.0f, 4.0f, 30.0f}) {
        auto& zone = object(x < 0 ? "Left" : x < 10 ? "Right" : "Far", {x, 0, 0});
        box(zone, {1, 1, 1}, true);
        probe(zone, zone.name());
    }
    auto& swinger = object("Swinger", {0, 0, 0});
    body(swinger, 1, false).isKinematic = true;
    box(swinger, {1, 1, 1});
    auto swing = [&](float from, float to, int n) {
        for (int i = 1; i <= n; ++i) {
            swinger.transform().setPosition({from + (to - from) * static_cast<float>(i) / n, 0, 0});
            steps(1);
        }
    };
    for (int k = 0; k < 3; ++k) {
        swing(0, 4, 25);
        swing(4, -4, 50);
        swing(-4, 0, 25);
    }
    EXPECT_EQ(count("Left:Enter:Swinger"), 3);
    EXPECT_EQ(count("Left:Exit:Swinger"), 3);
    EXPECT_EQ(count("Right:Enter:Swinger"), 3);
    EXPECT_EQ(count("Right:Exit:Swinger"), 3);
    // Put back in the middle by hand, then to one end; then far away and on to what stands there.
    swinger.getComponent<eng::Rigidbody>()->teleport({0, 0, 0}, eng::Quat(1, 0, 0, 0));
    steps(1);
    swing(0, 4, 10);
    EXPECT_EQ(count("Right:Enter:Swinger"), 4);
    eng::PhysicsWorld::Nearby near(4);
    eng::RaycastHit hit;
    ASSERT_TRUE(world().raycastNear(near, {4, 5, 0}, {0, -1, 0}, 10, hit)) << "rays still find it";
    EXPECT_EQ(&hit.collider->gameObject(), &swinger);
    swinger.transform().setPosition({26, 0, 0});
    steps(1);
    swing(26, 30, 10);
    EXPECT_EQ(count("Far:Enter:Swinger"), 1);
}

TEST_F(ContactsTest, LandingReportsOneCollisionWithSpeedAndPoint) {
    auto& floor = object("Floor", {0, 0, 0});
    box(floor, {10, 1, 10});
    probe(floor, "floor");
    auto& ball = object("Ball", {0, 3, 0});
    body(ball, 1);
    ball.addComponent<eng::SphereCollider>().radius = 0.5f;
    auto& p = probe(ball, "ball");
    steps(100);
    EXPECT_EQ(count("ball:Hit:Floor"), 1);
    EXPECT_EQ(count("floor:Hit:Ball"), 1);
    // Fell 2 m: about 6.3 m/s, and the floor is moving up relative to the ball.
    EXPECT_NEAR(p.lastHit.relativeVelocity.y, 6.26f, 0.3f);
    EXPECT_NEAR(p.lastHit.point.y, 0.5f, 0.1f);
    EXPECT_EQ(p.lastHit.gameObject, &floor);
    EXPECT_GT(p.lastHit.normal.y, 0.9f);
    EXPECT_NEAR(ball.transform().position().y, 1.0f, 0.05f);
}

}  // namespace
}  // namespace phystest
