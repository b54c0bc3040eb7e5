// Driving in the real play scene: the chosen car answers the "Vertical" axis. The autopilot's run
// through every shipped level is in autopilot_levels_test.cpp.
#include "content/levels.h"
#include "content/play_hud.h"
#include "content/play_run_clock.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/keys.h"
#include "kits/vehicle/vehicle_controller.h"
#include "play_fixture.h"

namespace {

using playtest::Play;

struct Drive : Play {
    eng::GameObject* car = nullptr;
    const content::LevelInfo* info = nullptr;

    void enter(int mode, int level) {
        car = driveLevel(mode, level);
        ASSERT_NE(car, nullptr);
        const auto& list = mode == 0 ? ui().levels : mode == 1 ? ui().levels2 : ui().levels3;
        info = list[static_cast<std::size_t>(level)]->getComponent<content::LevelInfo>();
        ASSERT_NE(info, nullptr);
    }
    // How far along the driving line the car is, m.
    float progress() const {
        eng::Vec3 p = car->transform().position();
        float best = 1e9f, along = 0, s = 0;
        for (std::size_t i = 0; i < info->line.size(); ++i) {
            if (i) s += glm::distance(info->line[i - 1], info->line[i]);
            float d = glm::distance(p, info->line[i]);
            if (d < best) best = d, along = s;
        }
        return along;
    }
};

// The chase camera starts 17 m behind the car, which stands 8 m into the first piece: there must be
// track under it, or the track's back edge lies across the driving controls.
TEST_F(Drive, TheChaseCameraStartsAboveTheTrack) {
    for (int mode = 0; mode < 3; ++mode) {
        enter(mode, 0);
        frames(30);
        auto* world = dynamic_cast<eng::PhysicsWorld*>(e.physics());
        ASSERT_NE(world, nullptr);
        eng::Vec3 cam = ui().carCamera->transform().position();
        eng::RaycastHit hit;
        ASSERT_TRUE(world->raycast(cam, {0, -1, 0}, 500, hit)) << "mode " << mode;
        EXPECT_LT(hit.distance, 12.0f) << "mode " << mode << ": nothing but the ground under the camera";
    }
}

TEST_F(Drive, HoldingVerticalDrivesTheChosenCarAlongTheTrack) {
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        enter(mode, 0);
        frames(30);  // settle on the wheels
        eng::Vec3 before = car->transform().position();
        e.input().overrideAxis("Vertical", 1.0f);
        e.advance(4.0);
        e.input().overrideAxis("Vertical", std::nullopt);
        EXPECT_GT(glm::distance(car->transform().position(), before), 25.0f);
        EXPECT_GT(progress(), 25.0f);
        EXPECT_GT(car->getComponent<kits::VehicleController>()->speed, 30.0f);
    }
}

// The speedometer and the run's clock on the driving screen follow the car and the clock; they are
// right again the moment the controls come back after a pause.
TEST_F(Drive, TheReadoutsShowTheCarsSpeedInKmhAndTheRunsClock) {
    enter(0, 1);
    auto& readout = *obj("PlayCanvas/CarCanvas/CarControlsPanel").getComponent<content::DrivingReadout>();
    auto& clock = *obj("PlayController").getComponent<content::RunClock>();
    auto& v = *car->getComponent<kits::VehicleController>();
    e.input().overrideAxis("Vertical", 1.0f);
    e.advance(3.0);
    e.input().overrideAxis("Vertical", std::nullopt);
    // Refreshed ten times a second of real time, so at most a tenth behind.
    frames(7);
    EXPECT_NEAR(std::stof(readout.speedText->text), v.speed, 6.0f);
    EXPECT_GT(v.speed, 30.0f);
    EXPECT_NEAR(clock.seconds, 3.1f, 0.2f);
    ui().OnPause();
    clock.seconds = 65.34f;
    ui().OnResume();
    EXPECT_EQ(readout.timeText->text, "1:05.3");
    EXPECT_EQ(readout.speedText->text, std::to_string(std::lround(std::fabs(v.speed))));
}

}  // namespace
