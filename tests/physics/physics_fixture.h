/*
 * Gives each physics test its own engine with an empty scene, short builders for objects, bodies
 * and colliders, and a log of contact callbacks as plain strings. Probes attached to objects
 * append to one shared list, so the order of entries is the order of the callbacks across all
 * probed objects. Time moves only when a test calls for steps, and tests then count or compare the
 * entries.
 */
#pragma once
// A scene with a physics world stepped on the virtual clock, and a probe that records contacts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/settings/settings.h"

namespace phystest {

/// Records "<id>:<Event>:<other object's name>" for every contact callback it gets.
struct Probe : eng::Behaviour<Probe> {
    static constexpr const char* kName = "Probe";
    // Not owned; while it is null nothing is recorded, but the reaction below still runs.
    std::vector<std::string>* out = nullptr;
    std::string id;
    // Runs after the entry is recorded, so a reaction that deactivates an object does not lose the
    // event that caused it.
    std::function<void(const std::string& event, eng::Collider& other)> react;
    eng::Collision lastHit;
    void note(const std::string& ev, eng::Collider& other) {
        if (out) out->push_back(id + ":" + ev + ":" + other.gameObject().name());
        if (react) react(ev, other);
    }
    void onTriggerEnter(eng::Collider& o) override { note("Enter", o); }
    void onTriggerStay(eng::Collider& o) override { note("Stay", o); }
    void onTriggerExit(eng::Collider& o) override { note("Exit", o); }
    void onCollisionEnter(eng::Collision& c) override {
        // Copied before the reaction runs, so a reaction can already read this hit.
        lastHit = c;
        note("Hit", *c.collider);
    }
};

struct PhysicsFixture : ::testing::Test {
    eng::Engine e;
    std::unique_ptr<eng::Settings> settings = eng::Settings::open(":memory:", e.log());
    std::vector<std::string> events;
    PhysicsFixture() {
        e.setSettings(settings.get());
        e.registerScene("Empty", [](eng::Engine&) {});
        e.loadSceneNow("Empty");
    }
    // Members are destroyed in reverse order, settings before the engine, so the engine must let
    // go of the pointer first.
    ~PhysicsFixture() override { e.setSettings(nullptr); }

    eng::GameObject& object(const std::string& name, eng::Vec3 pos, eng::GameObject* parent = nullptr) {
        auto& g = e.create(name, parent);
        g.transform().setPosition(pos);
        return g;
    }
    eng::Rigidbody& body(eng::GameObject& g, float mass = 1, bool gravity = true) {
        auto& rb = g.addComponent<eng::Rigidbody>();
        rb.mass = mass;
        rb.useGravity = gravity;
        return rb;
    }
    eng::BoxCollider& box(eng::GameObject& g, eng::Vec3 size, bool trigger = false) {
        auto& c = g.addComponent<eng::BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return c;
    }
    Probe& probe(eng::GameObject& g, std::string id) {
        auto& p = g.addComponent<Probe>();
        p.out = &events;
        p.id = std::move(id);
        return p;
    }
    eng::PhysicsWorld& world() { return eng::PhysicsWorld::of(e); }
    /// Whole physics steps of 0.02 s (one frame each).
    void steps(int n) {
        for (int i = 0; i < n; ++i) e.tick(eng::Time::kFixedStep);
    }
    // Matches whole entries only: "ball:Enter:Zone" does not count "ball:Enter:Zone2".
    int count(const std::string& entry) const {
        return static_cast<int>(std::count(events.begin(), events.end(), entry));
    }
};

}  // namespace phystest
