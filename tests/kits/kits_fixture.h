#pragma once
// A flat floor and a car on the real Bullet world, stepped on the virtual clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/settings/settings.h"
#include "kits/vehicle/vehicle_controller.h"

namespace kittest {

struct KitsFixture : ::testing::Test {
    eng::Engine e;
    std::unique_ptr<eng::Settings> settings = eng::Settings::open(":memory:", e.log());
    KitsFixture() {
        e.setSettings(settings.get());
        e.registerScene("Empty", [](eng::Engine&) {});
        e.loadSceneNow("Empty");
    }
    ~KitsFixture() override { e.setSettings(nullptr); }

    eng::GameObject& block(const std::string& name, eng::Vec3 pos, eng::Vec3 size,
                           eng::Vec3 euler = {0, 0, 0}) {
        auto& g = e.create(name);
        g.transform().setPosition(pos);
        g.transform().setEulerAngles(euler);
        g.addComponent<eng::BoxCollider>().size = size;
        return g;
    }
    /// A floor whose top is at y = 0, 2 km square.
    eng::GameObject& floor() { return block("Floor", {0, -0.5f, 0}, {2000, 1, 2000}); }

    kits::VehicleController& car(const std::string& name = "Car", eng::Vec3 pos = {0, 1, 0},
                                 bool active = true) {
        auto& g = e.create(name);
        g.setTag("Player");
        g.transform().setPosition(pos);
        auto& v = g.addComponent<kits::VehicleController>();
        v.activeControl = active;
        return v;
    }
    void seconds(double s) { e.advance(s, 1.0 / 50.0); }
    /// Holds the throttle stick (keyboard Up/Down) for the next frames.
    void stick(float vertical) {
        e.input().setKey(eng::Key::Up, vertical > 0);
        e.input().setKey(eng::Key::Down, vertical < 0);
    }
    static float tiltDegrees(const eng::Transform& t) {
        return std::acos(std::clamp(glm::dot(t.up(), eng::kUp), -1.0f, 1.0f)) * eng::kRad2Deg;
    }
};

}  // namespace kittest
