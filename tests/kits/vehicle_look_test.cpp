// What a driven car shows of its motion: wheels rolling with the speed, the front pair steering,
// the body leaning out of a curve, the engine sound following speed and throttle, and the dust of
// landings and slides.
#include "kits/vehicle/vehicle_look.h"

#include "engine/audio/audio_source.h"
#include "engine/graphics/graphics.h"
#include "tests/kits/kits_fixture.h"

namespace kittest {
namespace {

struct VehicleLookTest : KitsFixture {
    kits::VehicleController* v = nullptr;
    kits::VehicleLook* look = nullptr;
    eng::AudioSource* hum = nullptr;

    void SetUp() override {
        floor();
        v = &car();
        auto& g = v->gameObject();
        auto& body = e.create("Body", &g);
        look = &g.addComponent<kits::VehicleLook>();
        look->body = body;
        for (const char* n : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"})
            look->wheels.emplace_back(e.create(n, &body));
        auto& sound = e.create("EngineSound", &g).addComponent<eng::AudioSource>();
        sound.clip = "engine";
        sound.loop = true;
        look->engineSound = sound;
        hum = &sound;
        e.drawHook = [] {};  // the parts are posed for drawn frames
        seconds(1);          // settled on its wheels
    }
    // Degrees a wheel is turned about the car's up axis (right positive), from its axle's heading.
    float yawOf(int i) const {
        eng::Vec3 axle =
            look->wheels[static_cast<std::size_t>(i)]->transform().localRotation() * eng::kUp * -1.0f;
        return std::atan2(-axle.z, axle.x) * eng::kRad2Deg;
    }
};

TEST_F(VehicleLookTest, StandingStillIdlesWithStraightWheelsAndALevelBody) {
    EXPECT_NEAR(look->steer(), 0, 1e-3f);
    EXPECT_NEAR(look->lean(), 0, 0.2f);
    EXPECT_NEAR(hum->pitch, look->idlePitch, 0.02f);
    EXPECT_NEAR(hum->volume, look->idleVolume, 1e-4f);
    v->activeControl = false;  // a car on show in the garage makes no sound
    e.tick(0.02);
    EXPECT_EQ(hum->volume, 0.0f);
}

TEST_F(VehicleLookTest, WheelsRollWithTheSpeedAndTheFrontPairSteers) {
    stick(1);
    seconds(2);
    float before = look->spin();
    float kmh = v->forwardSpeed();
    ASSERT_GT(kmh, 20.0f);
    e.tick(0.02);
    float rolled = std::fmod(look->spin() - before + 360.0f, 360.0f);
    float expected = kmh / 3.6f / v->tuning.wheelRadius * eng::kRad2Deg * 0.02f;
    EXPECT_NEAR(rolled, std::fmod(expected, 360.0f), expected * 0.1f);
    EXPECT_GT(hum->pitch, look->idlePitch + 0.1f) << "the engine rises with the speed";
    EXPECT_NEAR(hum->volume, look->idleVolume + look->loadVolume, 1e-4f) << "full throttle is loud";

    e.input().setKey(eng::Key::Right, true);
    seconds(1);
    EXPECT_GT(look->steer(), 5.0f);
    EXPECT_LE(look->steer(), v->tuning.maxSteerAngle);
    EXPECT_NEAR(yawOf(0), look->steer(), 0.5f);
    EXPECT_NEAR(yawOf(1), look->steer(), 0.5f);
    EXPECT_NEAR(yawOf(2), 0, 0.01f) << "the rear axle does not steer";
    // In a right-hand curve the body rolls out of it (its right side rises), a few degrees at most.
    EXPECT_GT(look->lean(), 0.3f);
    EXPECT_LE(look->lean(), look->maxLean);
    eng::Vec3 right = look->body->transform().localRotation() * eng::kRight;
    EXPECT_GT(right.y, 0.0f);

    e.input().setKey(eng::Key::Right, false);
    stick(0);
    seconds(3);
    EXPECT_NEAR(look->steer(), 0, 0.5f);
    EXPECT_LT(hum->volume, look->idleVolume + 0.01f) << "off the throttle";
}

// Dust: none while the car stands or rolls straight, a puff on landing from a drop, a trail while
// the tyres slide sideways (a handbrake turn at speed).
TEST_F(VehicleLookTest, LandingsAndSlidesRaiseDust) {
    auto& dust = e.create("Dust", &v->gameObject()).addComponent<eng::ParticleEmitter>();
    look->dust = dust;
    stick(1);
    seconds(1.5);
    EXPECT_EQ(dust.pending, 0);
    EXPECT_EQ(dust.rate, 0);

    e.input().setKey(eng::Key::Right, true);
    e.input().setKey(eng::Key::Space, true);
    float most = 0;
    for (int i = 0; i < 40; ++i) seconds(0.02), most = std::max(most, dust.rate);
    EXPECT_GT(most, 0) << "a sliding car trails dust";
    e.input().setKey(eng::Key::Right, false);
    e.input().setKey(eng::Key::Space, false);
    stick(0);
    seconds(4);
    EXPECT_EQ(dust.rate, 0) << "and stops once it stands";

    dust.pending = 0;
    v->gameObject().transform().setPosition(v->transform().position() + eng::Vec3(0, 6, 0));
    seconds(0.5);
    EXPECT_EQ(dust.pending, 0) << "nothing while in the air";
    seconds(1.5);
    EXPECT_GT(dust.pending, 0) << "a landing puffs";
}

// Headless the figures and the sound go on; the parts, which nobody sees, are left where they are.
TEST_F(VehicleLookTest, HeadlessKeepsTheFiguresAndLeavesThePartsAlone) {
    e.drawHook = nullptr;
    const eng::Quat wheel = look->wheels[0]->transform().localRotation();
    stick(1);
    e.input().setKey(eng::Key::Right, true);
    seconds(1);
    EXPECT_GT(look->steer(), 5.0f);
    EXPECT_GT(hum->pitch, look->idlePitch + 0.1f);
    EXPECT_EQ(look->wheels[0]->transform().localRotation(), wheel);
}

}  // namespace
}  // namespace kittest
