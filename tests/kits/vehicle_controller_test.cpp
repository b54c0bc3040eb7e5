// The arcade vehicle on Bullet's raycast vehicle: throttle, brake, the control flag, steering.
#include <cstdio>

#include "kits/vehicle/follow_camera.h"
#include "tests/kits/kits_fixture.h"

namespace kittest {
namespace {

// Each test puts one or two cars on a flat floor, sets the stick or a key, lets simulated time run
// and then checks speed, position or input against loose bounds. Input stays set until a test
// changes it, so a later phase starts with whatever the earlier one held. Speeds are in km/h and
// positions in metres, with +z ahead of the car and +x to its right.
struct VehicleTest : KitsFixture {};

TEST_F(VehicleTest, SettlesOnItsWheelsAndStaysPut) {
    floor();
    auto& v = car();
    seconds(2);
    EXPECT_EQ(v.wheelsOnGround(), 4);
    EXPECT_LT(v.speed, 0.5f);
    EXPECT_LT(tiltDegrees(v.transform()), 1.0f);
    float y = v.transform().position().y;
    EXPECT_GT(y, 0.3f);
    EXPECT_LT(y, 1.0f);
}

TEST_F(VehicleTest, AcceleratesUnderThrottleAndStopsUnderBrake) {
    floor();
    auto& v = car();
    seconds(1);
    stick(1);
    seconds(4);
    float fast = v.speed;
    std::printf("speed after 4 s of throttle: %.1f km/h, z %.1f m\n", fast, v.transform().position().z);
    EXPECT_GT(fast, 60.0f);
    EXPECT_GT(v.transform().position().z, 30.0f) << "drives along its forward axis";
    EXPECT_GT(v.forwardSpeed(), 0.0f);
    stick(0);
    seconds(1);
    EXPECT_LT(v.speed, fast) << "rolls slower on its own";
    stick(-1);
    int steps = 0;
    // The 500-step cap ends the loop after 10 s of simulated time, so a car that never stops
    // breaks the 4 s limit below instead of hanging the test. The loop ends at 1 km/h because the
    // same stick position goes on to reverse the car.
    while (v.forwardSpeed() > 1 && steps < 500) {
        e.tick(0.02);
        ++steps;
    }
    std::printf("braked to a stop in %.2f s\n", steps * 0.02);
    EXPECT_LT(steps * 0.02, 4.0);
    EXPECT_LT(tiltDegrees(v.transform()), 5.0f);
    stick(-1);
    seconds(2);
    EXPECT_LT(v.forwardSpeed(), -5.0f) << "then reverses";
    // Backward speed is negative, so it is negated to compare with the positive limit, with 1 km/h
    // left for overshoot.
    EXPECT_LE(-v.forwardSpeed(), v.tuning.reverseTopSpeed + 1);
}

TEST_F(VehicleTest, TopSpeedCapsTheEngine) {
    floor();
    auto& v = car();
    v.tuning.topSpeed = 60;
    v.setTuning(v.tuning);
    stick(1);
    seconds(10);
    EXPECT_NEAR(v.speed, 60.0f, 4.0f);
}

TEST_F(VehicleTest, IgnoresInputWithoutControlButCodeStillDrives) {
    floor();
    auto& idle = car("Idle", {0, 1, 0}, false);
    auto& driven = car("Driven", {10, 1, 0}, false);
    stick(1);
    e.input().setAxisSource("gamepad", "Horizontal", 1);
    seconds(3);
    EXPECT_LT(idle.speed, 0.5f);
    EXPECT_FLOAT_EQ(idle.lastInput().throttle, 0.0f);
    // The follow camera's forward throttle is not player input: it drives a car without control.
    auto& cam = e.create("Cam").addComponent<kits::FollowCamera>();
    cam.target = &driven.gameObject();
    for (int i = 0; i < 100; ++i) {
        // The throttle given here lasts for one step, so it is given again before each tick: 100
        // calls make 2 s of drive.
        cam.forwardThrottle(1.0f);
        e.tick(0.02);
    }
    EXPECT_GT(driven.speed, 30.0f);
    EXPECT_LT(idle.speed, 0.5f);
    // Held for one step only.
    e.tick(0.02);
    EXPECT_FLOAT_EQ(driven.lastInput().throttle, 0.0f);
}

TEST_F(VehicleTest, HeldFrozenAboveTheTrackThenDroppedItLandsOnItsWheels) {
    floor();
    auto& v = car();
    stick(1);
    seconds(3);
    // What a revive does: freeze everything, go kinematic, move 20 m up, let go 0.1 s later.
    eng::Rigidbody& rb = *v.body();
    rb.constraints = eng::kFreezeAll;
    rb.isKinematic = true;
    eng::Vec3 above = v.transform().position() + eng::Vec3(0, 20, 0);
    v.transform().setPosition(above);
    // The stick is still at full throttle during this wait, so the exact match below shows that
    // neither engine nor gravity moves the held car.
    seconds(0.1);
    EXPECT_EQ(v.transform().position(), above);
    rb.constraints = eng::kFreezeNone;
    rb.isKinematic = false;
    stick(0);
    seconds(0.5);
    EXPECT_LT(v.transform().position().y, above.y - 0.5f) << "falling";
    // Leftover speed would show here: 5 m/s would carry the car 2.5 m along z in the half second.
    EXPECT_NEAR(v.transform().position().z, above.z, 0.5f) << "dropped from rest, no old speed";
    // A 20 m fall takes about 2 s, so with the 0.5 s above this leaves about 1.5 s to settle.
    seconds(3);
    EXPECT_EQ(v.wheelsOnGround(), 4);
    EXPECT_LT(tiltDegrees(v.transform()), 3.0f);
    EXPECT_LT(v.speed, 2.0f);
    // Long at rest after all that, it still answers the throttle (its body never sleeps).
    seconds(5);
    stick(1);
    seconds(1);
    EXPECT_GT(v.speed, 15.0f);
}

// Right turns the nose from +z toward +x: clockwise seen from above, yaw growing.
TEST_F(VehicleTest, SteersTowardsTheStick) {
    floor();
    for (float side : {1.0f, -1.0f}) {
        SCOPED_TRACE(side > 0 ? "right" : "left");
        auto& v = car(side > 0 ? "Right" : "Left", {side * 30, 1, 0});
        stick(1);
        seconds(2);
        e.input().setKey(side > 0 ? eng::Key::Right : eng::Key::Left, true);
        seconds(1.5);
        e.input().setKey(eng::Key::Right, false);
        e.input().setKey(eng::Key::Left, false);
        stick(0);
        EXPECT_GT(side * (v.transform().position().x - side * 30), 2.0f) << "moved toward its side";
        EXPECT_GT(side * v.transform().forward().x, 0.3f) << "the nose turned toward its side";
        float yaw = v.transform().eulerAngles().y;  // 0..360
        if (side > 0)
            EXPECT_TRUE(yaw > 10 && yaw < 180) << yaw;
        else
            EXPECT_TRUE(yaw > 180 && yaw < 350) << yaw;
        EXPECT_LT(tiltDegrees(v.transform()), 10.0f);
        v.gameObject().setActive(false);
    }
}

// A key is all or nothing: held at speed it asks for no more sideways pull than the tyres hold, so a
// player who keeps Right down follows a wide bend instead of spinning off its inside; code that
// forces the axis (the autopilot, replays) keeps the whole steering range.
TEST_F(VehicleTest, AHeldKeyAtSpeedAsksForNoMoreThanTheCorneringPull) {
    floor();
    auto turnRate = [&](bool forced) {
        auto& v = car(forced ? "Forced" : "Keys", {forced ? 60.0f : -60.0f, 1, 0});
        stick(1);
        seconds(4);
        const float speed = v.forwardSpeed() / 3.6f;
        const float yaw0 = v.transform().eulerAngles().y;
        if (forced)
            e.input().overrideAxis("Horizontal", 1.0f);
        else
            e.input().setKey(eng::Key::Right, true);
        seconds(0.6);
        float turned = v.transform().eulerAngles().y - yaw0;
        const float steer = v.lastInput().steer;
        e.input().setKey(eng::Key::Right, false);
        e.input().overrideAxis("Horizontal", std::nullopt);
        stick(0);
        v.gameObject().setActive(false);
        return std::tuple{speed, turned * eng::kDeg2Rad / 0.6f, steer};
    };
    auto [speed, keyRate, keySteer] = turnRate(false);
    auto [forcedSpeed, forcedRate, forcedSteer] = turnRate(true);
    ASSERT_GT(speed, 20.0f);
    EXPECT_GT(keyRate, 0.2f) << "the key still turns the car right";
    EXPECT_LT(speed * keyRate, kits::VehicleTuning{}.playerCornering * 1.3f) << "sideways pull, m/s2";
    EXPECT_LT(keySteer, 0.7f) << "a share of full lock at " << speed << " m/s";
    EXPECT_FLOAT_EQ(forcedSteer, 1.0f) << "a forced axis keeps the whole range";
    EXPECT_GT(forcedRate, keyRate) << forcedSpeed;
}

// Keys are all or nothing, so a key's turn-in builds up: a tap nudges the heading a few degrees (a
// correction on a straight), a held key still swings the car round a bend, and the same tap turns
// it about as far at 40 km/h as at 75 (full lock at low speed would swing it round at 120 deg/s).
TEST_F(VehicleTest, ASteeringKeyTurnsInGradually) {
    floor();
    struct Case {
        float kmh, hold, minDegrees, maxDegrees;
    };
    for (Case c : {Case{75, 0.1f, 0.05f, 1}, Case{75, 0.35f, 3, 12}, Case{75, 1.0f, 30, 90},
                   Case{40, 0.35f, 3, 12}, Case{40, 1.0f, 25, 60}}) {
        SCOPED_TRACE(testing::Message() << c.kmh << " km/h, " << c.hold << " s");
        auto& v = car("Tap", {0, 1, 0});
        stick(1);
        for (int i = 0; i < 40 && v.forwardSpeed() < c.kmh; ++i) seconds(0.1f);
        stick(0);
        ASSERT_GT(v.forwardSpeed(), c.kmh - 5);
        const float yaw0 = v.transform().eulerAngles().y;
        e.input().setKey(eng::Key::Right, true);
        seconds(c.hold);
        e.input().setKey(eng::Key::Right, false);
        seconds(1);
        const float turned = v.transform().eulerAngles().y - yaw0;
        EXPECT_GT(turned, c.minDegrees);
        EXPECT_LT(turned, c.maxDegrees);
        v.gameObject().setActive(false);
    }
}

// A bend is held by tapping: letting go of the key for a moment eases the wheel back instead of
// springing it straight, so the car turns nearly as far as with the key held throughout.
TEST_F(VehicleTest, AShortLetGoInABendKeepsMostOfTheTurn) {
    floor();
    auto turn = [&](float letGo) {
        auto& v = car("Bend", {0, 1, 0});
        stick(1);
        for (int i = 0; i < 40 && v.forwardSpeed() < 75; ++i) seconds(0.1f);
        const float yaw0 = v.transform().eulerAngles().y;
        e.input().setKey(eng::Key::Right, true);
        seconds(1);
        e.input().setKey(eng::Key::Right, letGo == 0);
        seconds(letGo);
        e.input().setKey(eng::Key::Right, true);
        seconds(0.6f);
        e.input().setKey(eng::Key::Right, false);
        stick(0);
        const float turned = v.transform().eulerAngles().y - yaw0;
        v.gameObject().setActive(false);
        return turned;
    };
    const float held = turn(0), tapped = turn(0.1f);
    EXPECT_GT(held, 30.0f);
    EXPECT_GT(tapped, 0.85f * held) << "held " << held;
}

}  // namespace
}  // namespace kittest
