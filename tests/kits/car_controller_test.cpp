// The car kit's nitro: the boost flame, the chase camera's distance and the pull-in flag.
#include "kits/vehicle/car_controller.h"

#include "kits/vehicle/follow_camera.h"
#include "tests/kits/kits_fixture.h"

namespace kittest {
namespace {

// Runs one car's nitro on virtual time and checks three linked results: whether the flame object
// is active, the camera's follow distance and the pull-in flag. SetUp wires the scene for each
// test, and its tick has to come last because the controller looks for its flame holder at start.
// The tests then set fields or call nitro, advance time and read the results back through the
// shared pointers.
struct CarControllerTest : KitsFixture {
    kits::VehicleController* vehicle = nullptr;
    kits::CarController* car = nullptr;
    kits::FollowCamera* cam = nullptr;
    eng::GameObject* flame = nullptr;

    void SetUp() override {
        floor();
        auto& boost = e.create("Boost");
        boost.setTag("booost");
        flame = &e.create("Flame", &boost);
        flame->setActive(false);
        // Qualified because the member pointer car hides the fixture's function of the same name.
        vehicle = &KitsFixture::car();
        car = &vehicle->gameObject().addComponent<kits::CarController>();
        cam = &e.create("CarCamera").addComponent<kits::FollowCamera>();
        cam->target = &vehicle->gameObject();
        car->chaseCamera = cam;
        e.tick(0.02);  // start: finds the flame holder
    }
};

TEST_F(CarControllerTest, NitroShowsTheFlameAndStretchesTheCameraTo35) {
    ASSERT_EQ(car->boost.get(), flame->parent());
    EXPECT_FLOAT_EQ(cam->followDistance, 17.0f);
    car->nitro(4);
    e.tick(0.02);
    EXPECT_TRUE(flame->activeSelf());
    // Growth includes the tick above: 1.02 s at 7 m/s gives 24.14 m, and two more seconds would
    // give 38.14 m without the stop.
    seconds(1);
    EXPECT_NEAR(cam->followDistance, 17 + 7 * 1.02f, 0.05f) << "7 per second";
    seconds(2);
    EXPECT_FLOAT_EQ(cam->followDistance, 35.0f) << "stops at 35";
    EXPECT_TRUE(car->nitroBurning());
    seconds(1.5);
    EXPECT_FALSE(car->nitroBurning());
    EXPECT_FALSE(flame->activeSelf()) << "flame out when the nitro ends";
    EXPECT_FLOAT_EQ(cam->followDistance, 35.0f) << "the distance stays until pulled in";
}

TEST_F(CarControllerTest, PullInHidesTheFlameAndShortensTo17InScaledTime) {
    car->nitro(3.2f);
    seconds(3);
    ASSERT_FLOAT_EQ(cam->followDistance, 35.0f);
    ASSERT_TRUE(flame->activeSelf());
    e.setTimeScale(0.5f);
    car->cameraPullIn = true;
    e.tick(0.02);
    EXPECT_FALSE(flame->activeSelf()) << "hidden at once, even with nitro left";
    // 18 m at 7 m/s of scaled time is 2.57 s of scaled time, 5.14 s of real time at half speed.
    seconds(5.0);
    EXPECT_TRUE(car->cameraPullIn);
    EXPECT_GT(cam->followDistance, 17.0f);
    seconds(0.3);
    EXPECT_FALSE(car->cameraPullIn) << "clears itself";
    EXPECT_LE(cam->followDistance, 17.0f);
    // One tick at half speed moves the camera 0.02 * 0.5 * 7 = 0.07 m, so the last step can pass
    // 17 by no more than that.
    EXPECT_GT(cam->followDistance, 16.8f);
    float d = cam->followDistance;
    seconds(1);
    EXPECT_FLOAT_EQ(cam->followDistance, d) << "and then leaves the distance alone";
}

TEST_F(CarControllerTest, ACarsOwnFlameHolderWinsOverTheScenes) {
    auto& own = e.create("OwnBoost", &vehicle->gameObject());
    own.setTag("booost");
    auto& ownFlame = e.create("OwnFlame", &own);
    ownFlame.setActive(false);
    // This controller starts in the next tick, when two holders carry the tag, and must take the
    // one under its own car.
    auto& second = vehicle->gameObject().addComponent<kits::CarController>();
    second.chaseCamera = cam;
    e.tick(0.02);
    EXPECT_EQ(second.boost.get(), &own);
    second.nitro(1);
    e.tick(0.02);
    EXPECT_TRUE(ownFlame.activeSelf());
}

TEST_F(CarControllerTest, HeldBoostNeedsControlAndPushesTheCar) {
    struct Row {
        bool active;
        bool shift;
        bool button;
        bool burns;
    } rows[] = {
        {true, true, false, true},   {true, false, true, true},   {false, true, false, false},
        {false, false, true, false}, {true, false, false, false},
    };
    // Each row overwrites all three inputs and gets a single tick, so the boost must also go out
    // within one tick of losing its input or control.
    for (const Row& r : rows) {
        vehicle->activeControl = r.active;
        e.input().setKey(eng::Key::LeftShift, r.shift);
        car->setBoostHeld(r.button);
        e.tick(0.02);
        EXPECT_EQ(car->nitroBurning(), r.burns) << r.active << r.shift << r.button;
        EXPECT_EQ(flame->activeSelf(), r.burns) << r.active << r.shift << r.button;
    }
    // Nitro adds to the engine: a boosted car is faster after the same run.
    car->setBoostHeld(false);
    e.input().setKey(eng::Key::LeftShift, false);
    auto& plain = KitsFixture::car("Plain", {20, 1, 0});
    seconds(1);
    vehicle->activeControl = true;
    // The stick drives both cars alike, so nitro is the only input that differs.
    stick(1);
    car->nitro(3);
    seconds(3);
    EXPECT_GT(vehicle->speed, plain.speed + 50) << vehicle->speed << " vs " << plain.speed;
}

}  // namespace
}  // namespace kittest
