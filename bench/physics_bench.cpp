// Physics: one step of a track-sized world (one vehicle, 2,000 static boxes, 200 triggers; budget:
// median under 0.3 ms) and 60 s of headless driving on a flat track (budget: under 20 ms, that is
// 3,000 times real time).
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "kits/vehicle/grip_assist.h"
#include "kits/vehicle/vehicle_controller.h"

namespace {

// Counts trigger stays so the contact path is exercised, like a coin handler would be.
struct Counter : eng::Behaviour<Counter> {
    static constexpr const char* kName = "Counter";
    int stays = 0;
    void onTriggerStay(eng::Collider&) override { ++stays; }
};

eng::GameObject& box(eng::Engine& e, const std::string& name, eng::Vec3 pos, eng::Vec3 size,
                     bool trigger = false) {
    auto& g = e.create(name);
    g.transform().setPosition(pos);
    auto& c = g.addComponent<eng::BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    return g;
}

/// A flat track 3 km long with barriers, props and zones along it, and one car at its start.
kits::VehicleController& track(eng::Engine& e, int boxes, int triggers) {
    box(e, "Floor", {0, -0.5f, 1400}, {40, 1, 3000});
    for (int i = 0; i < boxes; ++i) {
        float side = (i % 2 ? 1.0f : -1.0f) * (12.0f + static_cast<float>(i % 7));
        box(e, "Prop" + std::to_string(i), {side, 1, static_cast<float>(i)}, {1.5f, 2, 1.5f});
    }
    for (int i = 0; i < triggers; ++i) {
        auto& t = box(e, "Zone" + std::to_string(i), {0, 1, 10.0f * static_cast<float>(i)}, {8, 3, 2}, true);
        t.addComponent<Counter>();
    }
    auto& car = e.create("Car");
    car.setTag("Player");
    car.transform().setPosition({0, 1, 0});
    auto& v = car.addComponent<kits::VehicleController>();
    car.addComponent<kits::GripAssist>();
    v.activeControl = true;
    return v;
}

void BM_PhysicsStep(benchmark::State& state) {
    eng::Engine e;
    e.registerScene("Track", [](eng::Engine& en) { track(en, 2000, 200); });
    e.loadSceneNow("Track");
    auto& v = *e.findComponent<kits::VehicleController>();
    v.drive(kits::DriveInput{0.6f, 0, false});
    e.advance(1.0, 0.02);  // settle, build the world
    for (auto _ : state) {
        e.tick(0.02);  // one frame holding exactly one physics step
        // Keep the car on the track for long runs.
        if (v.transform().position().z > 1900) v.transform().setPosition({0, 1, 0});
    }
    state.counters["speed_kmh"] = v.speed;
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same world stepped on its own, without the engine's per-frame walk over the components.
void BM_WorldStepOnly(benchmark::State& state) {
    eng::Engine e;
    e.registerScene("Track", [](eng::Engine& en) { track(en, 2000, 200); });
    e.loadSceneNow("Track");
    auto& v = *e.findComponent<kits::VehicleController>();
    v.drive(kits::DriveInput{0.6f, 0, false});
    e.advance(1.0, 0.02);
    auto& world = eng::PhysicsWorld::of(e);
    for (auto _ : state) world.step(0.02f);
}
BENCHMARK(BM_WorldStepOnly)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Drive60Seconds(benchmark::State& state) {
    double distance = 0;
    for (auto _ : state) {
        state.PauseTiming();
        eng::Engine e;
        e.registerScene("Track", [](eng::Engine& en) { track(en, 0, 0); });
        e.loadSceneNow("Track");
        auto& v = *e.findComponent<kits::VehicleController>();
        v.drive(kits::DriveInput{1, 0, false});
        state.ResumeTiming();
        for (int i = 0; i < 3000; ++i) e.tick(0.02);  // 60 s of play
        distance = v.transform().position().z;
        benchmark::DoNotOptimize(distance);
    }
    state.counters["metres"] = distance;
}
BENCHMARK(BM_Drive60Seconds)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
