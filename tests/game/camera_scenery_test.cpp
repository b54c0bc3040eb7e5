/*
 * Checks four small scene scripts: a prop that spins, a wing that rocks, a pair of lamps that
 * alternate, and a car that drives off on a key press. Each test has a scene with just the objects
 * its script needs, ticks the engine and reads the rotations, active flags or torques that result.
 * The clocks differ: the spin follows scaled time and stands still at time scale 0, while the
 * lamps go on in real time.
 */
#include "game/camera/car_script.h"
#include "game/camera/lightchager.h"
#include "game/camera/rotation1.h"
#include "game/camera/wings.h"
#include "tests/engine/fixture.h"

using namespace enginetest;

namespace {

// A quaternion and its negative describe the same rotation, so the size of the dot product is
// compared and its sign ignored.
bool sameRotation(const eng::Quat& a, const eng::Quat& b) { return std::abs(glm::dot(a, b)) > 1 - 1e-6f; }

TEST_F(EngineFixture, Rotation1TurnsAboutItsOwnAxesInOrderXYZ) {
    struct Row {
        bool x, y, z;
        float speed;
    };
    const Row rows[] = {{false, true, false, 5}, {true, true, true, 5}, {true, false, true, 90}};
    // The tilt makes the prop's own x and y axes differ from those of its parent.
    const eng::Quat tilted = eng::quatFromEuler({0, 0, 30});
    for (const Row& r : rows) {
        rotation1* spin = nullptr;
        scene("S", [&](eng::Engine& en) {
            auto& g = en.create("Prop");
            g.transform().setLocalRotation(tilted);
            spin = &g.addComponent<rotation1>();
            spin->x = r.x;
            spin->y = r.y;
            spin->z = r.z;
            spin->speed = r.speed;
        });
        e.tick(1.0 / 60);
        // Speed is in degrees per second: 90 over a frame of 1/60 s is a step of 1.5 degrees.
        float step = r.speed * e.time().deltaTime;
        eng::Quat want = tilted;
        // Multiplying on the right turns about the prop's own axis as the earlier turns left it,
        // so these three lines must keep the order x, y, z.
        if (r.x) want = want * eng::angleAxis(step, eng::kRight);
        if (r.y) want = want * eng::angleAxis(step, eng::kUp);
        if (r.z) want = want * eng::angleAxis(step, eng::kForward);
        EXPECT_TRUE(sameRotation(spin->transform().localRotation(), want)) << r.x << r.y << r.z;
    }
}

TEST_F(EngineFixture, Rotation1DefaultSpeedIsFiveDegreesPerSecond) {
    rotation1* spin = nullptr;
    scene("S", [&](eng::Engine& en) {
        spin = &en.create("Turntable").addComponent<rotation1>();
        spin->y = true;
    });
    frames(60);
    EXPECT_NEAR(spin->transform().eulerAngles().y, 5.0f, 1e-3f);
    e.setTimeScale(0);
    // A second's worth of frames at time scale 0 adds nothing to the 5 degrees.
    frames(60);
    EXPECT_NEAR(spin->transform().eulerAngles().y, 5.0f, 1e-3f);
}

TEST_F(EngineFixture, WingsHoldsItsHeadingAndRocksNearNinety) {
    wings* w = nullptr;
    scene("S", [&](eng::Engine& en) {
        auto& g = en.create("Wing");
        g.transform().setEulerAngles({20, 0, 0});
        w = &g.addComponent<wings>();
    });
    e.tick(1.0 / 60);  // speed 0: (current x, 90, -90) from the first frame on
    EXPECT_TRUE(sameRotation(w->transform().rotation(), eng::quatFromEuler({20, 90, -90})));
    frames(10);
    EXPECT_TRUE(sameRotation(w->transform().rotation(), eng::quatFromEuler({20, 90, -90})));

    w->speed = 60;
    // Starts at the lower edge of the checked range. Every frame is read, since a look at the last
    // one alone could miss an overshoot on the way.
    w->transform().setEulerAngles({80, 90, -90});
    for (int i = 0; i < 240; ++i) {
        e.tick(1.0 / 60);
        float x = w->transform().eulerAngles().x;
        EXPECT_TRUE(x >= 80.0f - 1e-3f && x <= 90.0f + 1e-3f) << "frame " << i << " x " << x;
    }
}

// Both lamps are children of the object that carries the script. The tests read activeSelf, a
// lamp's own flag, so switching the holder off does not by itself change what they see.
struct Lamps : EngineFixture {
    eng::GameObject *red = nullptr, *blue = nullptr, *holder = nullptr;
    lightchager* lc = nullptr;
    Lamps() {
        scene("S", [&](eng::Engine& en) {
            holder = &en.create("Beacon");
            red = &en.create("Red", holder);
            blue = &en.create("Blue", holder);
            red->setActive(false);  // the scene starts with blue lit
            lc = &holder->addComponent<lightchager>();
            lc->red = red;
            lc->blue = blue;
        });
    }
};

TEST_F(Lamps, AlternateEveryHalfSecondOfRealTimeEvenWhenPaused) {
    // The times stop 0.05 s before or after a change, so rounding of the frame steps cannot move a
    // check across it.
    e.advance(0.45);
    EXPECT_TRUE(blue->activeSelf());
    EXPECT_FALSE(red->activeSelf());
    e.setTimeScale(0);
    e.advance(0.1);  // 0.55 s: the red lamp came on
    EXPECT_TRUE(red->activeSelf());
    EXPECT_FALSE(blue->activeSelf());
    EXPECT_TRUE(lc->changeer);
    e.advance(0.5);  // 1.05 s
    EXPECT_FALSE(red->activeSelf());
    EXPECT_TRUE(blue->activeSelf());
    // At 1.55 s the third change, due at 1.5 s, has lit the red lamp again.
    e.advance(0.5);
    EXPECT_TRUE(red->activeSelf());
}

TEST_F(Lamps, DeactivationEndsTheBlinkingForGood) {
    e.advance(0.55);
    // Deactivation stops the blinking and activation does not start it again, so the lamps stay as
    // the change at 0.5 s left them.
    holder->setActive(false);
    holder->setActive(true);
    e.advance(2.0);
    EXPECT_TRUE(red->activeSelf());
    EXPECT_FALSE(blue->activeSelf());
}

TEST_F(EngineFixture, CarScriptDrivesBothRearWheelsAfterSpaceForGood) {
    carScript* car = nullptr;
    WheelTorque *rr = nullptr, *rl = nullptr;
    scene("S", [&](eng::Engine& en) {
        auto& body = en.create("Car");
        rr = &en.create("WheelRR", &body).addComponent<WheelTorque>();
        rl = &en.create("WheelRL", &body).addComponent<WheelTorque>();
        car = &body.addComponent<carScript>();
        car->wheelRR = rr;
        car->wheelRL = rl;
        car->enginePower = 300;
    });
    // Until the key is pressed the script leaves the wheels without torque.
    frames(10);
    EXPECT_FALSE(car->go);
    EXPECT_EQ(rr->motorTorque, 0.0f);
    e.input().pressKey(eng::Key::Space);
    e.tick(1.0 / 60);
    EXPECT_TRUE(car->go);
    EXPECT_EQ(rr->motorTorque, 300.0f);
    EXPECT_EQ(rl->motorTorque, 300.0f);
    // Whatever else sets the torque, the script puts the engine power back every frame.
    rr->motorTorque = 0;
    // A second press must not switch the drive off: the key sets go and does not toggle it.
    e.input().pressKey(eng::Key::Space);
    frames(5);
    EXPECT_TRUE(car->go);
    EXPECT_EQ(rr->motorTorque, 300.0f);
    EXPECT_EQ(rl->motorTorque, 300.0f);
}

}  // namespace
