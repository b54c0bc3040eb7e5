// Ramps, big jumps and landings: the car takes off, flies and lands upright on its wheels.
#include <cstdio>

#include "tests/kits/kits_fixture.h"

namespace kittest {
namespace {

// Drives a car at full throttle over a ramp built from a tilted box and follows it through run-up,
// flight and landing. Each row loads a fresh scene, then a per-tick loop moves three flags forward
// in order: onRamp, flying, landed. Take-off speed, air time, peak height and tilt are gathered
// along the way and checked once the loop ends.
struct JumpTest : KitsFixture {
    /// A ramp of `angle` degrees rising from z = 0 for `length` m; returns the lip's height.
    float ramp(float angle, float length) {
        float a = angle * eng::kDeg2Rad;
        eng::Quat r = eng::angleAxis(-angle, eng::kRight);
        // The middle of the sloping top face, not of the box; the centre then lies half the 1 m
        // thickness below it along the tilted normal. That puts the foot of the driving surface at
        // the origin. For 20 degrees and 15 m the lip is 5.13 m high at z = 14.1.
        eng::Vec3 top(0, length / 2 * std::sin(a), length / 2 * std::cos(a));
        eng::Vec3 centre = top - (r * eng::kUp) * 0.5f;
        auto& g = block("Ramp", centre, {10, 1, length});
        g.transform().setRotation(r);
        return length * std::sin(a);
    }
};

TEST_F(JumpTest, DrivenOverRampsAndGapsItLandsUpright) {
    struct Row {
        const char* name;
        float angle;     // degrees
        float runUp;     // m of flat before the ramp
        float landingZ;  // where the landing deck starts
        float deckTop;   // its height
    } rows[] = {
        {"small kicker", 12, 50, 25, 2},
        {"big jump", 20, 110, 35, 3},
        {"step down", 15, 80, 30, 0},
    };
    for (const Row& r : rows) {
        e.loadSceneNow("Empty");
        floor();
        float lip = ramp(r.angle, 15);
        // The deck is 100 m thick and 300 m long, so these offsets put its top at deckTop and its
        // near edge at landingZ. A row with height 0 lands on the floor itself.
        if (r.deckTop > 0) block("Deck", {0, r.deckTop - 50, r.landingZ + 150}, {14, 100, 300});
        auto& v = car("Car", {0, 1, -r.runUp});
        seconds(0.5);
        v.drive(kits::DriveInput{1, 0, false});
        bool onRamp = false, flying = false, landed = false;
        float takeoffSpeed = 0, airTime = 0, landingTilt = 0, worstTilt = 0, peak = 0;
        int afterLanding = 0;
        // At most 30 s of driving, ending 100 ticks (2 s) after touchdown.
        for (int i = 0; i < 1500 && afterLanding < 100; ++i) {
            e.tick(0.02);
            float z = v.transform().position().z;
            int wheels = v.wheelsOnGround();
            if (!onRamp && z > 1) onRamp = true;
            // Requiring z > 5 keeps a hop at the ramp's foot from counting as take-off, and
            // !landed keeps a bounce from starting a second flight.
            if (onRamp && !flying && !landed && wheels == 0 && z > 5) {
                flying = true;
                takeoffSpeed = v.speed;
            }
            if (flying) {
                airTime += 0.02f;
                peak = std::max(peak, v.transform().position().y);
                // The first wheel to touch ends the flight, so landingTilt is the attitude at
                // contact, before the suspension levels the car.
                if (wheels > 0) {
                    flying = false;
                    landed = true;
                    landingTilt = tiltDegrees(v.transform());
                    v.drive(kits::DriveInput{-1, 0, false});
                }
            }
            if (landed) {
                // After the first bounce (0.3 s) it must have settled on its wheels.
                if (afterLanding > 15) worstTilt = std::max(worstTilt, tiltDegrees(v.transform()));
                ++afterLanding;
            }
        }
        std::printf(
            "%s: lip %.1f m, take-off %.1f km/h, air time %.2f s, peak %.1f m, landing tilt %.1f deg, "
            "then at most %.1f deg\n",
            r.name, lip, takeoffSpeed, airTime, peak, landingTilt, worstTilt);
        ASSERT_TRUE(landed) << r.name;
        EXPECT_GT(takeoffSpeed, 50.0f) << r.name;
        EXPECT_GT(airTime, 0.5f) << r.name;
        EXPECT_LT(landingTilt, 35.0f) << r.name;
        EXPECT_LT(worstTilt, 12.0f) << r.name;
        EXPECT_EQ(v.wheelsOnGround(), 4) << r.name;
        EXPECT_LT(tiltDegrees(v.transform()), 5.0f) << r.name;
        EXPECT_GT(v.transform().position().z, r.landingZ) << r.name << ": cleared the gap";
    }
}

}  // namespace
}  // namespace kittest
