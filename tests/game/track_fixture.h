#pragma once
// A bare track: a "Player" car (a body without gravity, driven by its velocity) waiting in a holder
// object as the play scene's cars do, and helpers to place trigger volumes in its way. Contacts are
// real: the car meets a volume when the physics step finds it inside.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/graphics/graphics.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/settings/settings.h"

namespace tracktest {

struct Track : ::testing::Test {
    eng::Engine e;
    std::unique_ptr<eng::Settings> settings = eng::Settings::open(":memory:", e.log());
    eng::GameObject* car = nullptr;
    eng::Rigidbody* body = nullptr;

    Track() {
        e.setSettings(settings.get());
        e.registerScene("Track", [this](eng::Engine& en) {
            auto& holder = en.create("Bikes");
            car = &en.create("Car", &holder);
            car->setTag("Player");
            car->transform().setPosition({0, 1, -10});
            body = &car->addComponent<eng::Rigidbody>();
            body->mass = 1200;
            body->useGravity = false;
            car->addComponent<eng::BoxCollider>().size = {2, 1, 4};
        });
        e.loadSceneNow("Track");
    }
    ~Track() override { e.setSettings(nullptr); }

    /// A trigger box `size` at `pos`, tagged `tag`, under `parent` when given.
    eng::GameObject& volume(const std::string& name, eng::Vec3 pos, eng::Vec3 size = {10, 6, 2},
                            const std::string& tag = "Untagged", eng::GameObject* parent = nullptr) {
        auto& g = e.create(name, parent);
        g.transform().setPosition(pos);
        g.setTag(tag);
        auto& c = g.addComponent<eng::BoxCollider>();
        c.size = size;
        c.isTrigger = true;
        return g;
    }
    eng::GameObject& object(const std::string& name, bool active = true, eng::GameObject* parent = nullptr) {
        auto& g = e.create(name, parent);
        g.setActive(active);
        return g;
    }
    eng::Camera& camera(float fov = 60) {
        auto& g = e.create("Main Camera");
        g.setTag("MainCamera");
        auto& c = g.addComponent<eng::Camera>();
        c.fieldOfView = fov;
        return c;
    }
    /// Puts the car at `pos` moving at `v` (m/s, world).
    void drive(eng::Vec3 pos, eng::Vec3 v) {
        body->teleport(pos, car->transform().rotation());
        body->setVelocity(v);
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) e.tick(eng::Time::kFixedStep);
    }
    int logged(const std::string& line) {
        const auto& l = e.log().lines();
        return static_cast<int>(std::count(l.begin(), l.end(), line));
    }
};

}  // namespace tracktest
