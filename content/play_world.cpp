// The play scene's world: level tracks from the level files, the shared scenery, the vehicles.
#include <algorithm>

#include "content/car_models.h"
#include "content/level_landscape.h"
#include "content/levels.h"
#include "content/play_failure.h"
#include "content/play_parts.h"
#include "engine/audio/audio_source.h"
#include "engine/graphics/graphics.h"
#include "engine/settings/settings.h"
#include "game/bikes/bike_switch.h"
#include "game/keys.h"
#include "game/play/zire_play_ui.h"
#include "kits/vehicle/car_controller.h"
#include "kits/vehicle/follow_camera.h"
#include "kits/vehicle/grip_assist.h"
#include "kits/vehicle/vehicle_controller.h"
#include "kits/vehicle/vehicle_look.h"

namespace content::play {

float buildLevels(eng::Engine& e, ZirePlayUI& ui) {
    float lowest = 0;
    // The Duda Dera base scenery: sand and a ring of mesas. Looks only: falls end in the level's
    // failure volume just above it.
    auto& base = e.create("bbase");
    // Below the water until a Duda Dera layout lifts it.
    base.transform().setPosition({0, -30, 0});
    auto& ground = e.create("Ground", &base);
    // A hand above the water, which lies at the same height where a layout puts the base at 0.
    ground.transform().setLocalPosition({0, 0.3f, 0});
    ground.transform().setLocalScale({3000, 1, 3000});
    auto& g = ground.addComponent<eng::MeshRenderer>();
    g.mesh = eng::MeshKind::Plane;
    g.color = {0.76f, 0.66f, 0.45f, 1};
    g.texture = "sand";
    g.textureScale = 24;
    const auto levels = keptLevels(levelsDir(), e.log());
    int i = 0;
    for (const BaseMesa& m : baseMesas(*levels)) {
        auto& mesa = e.create("Mesa" + std::to_string(i++), &base);
        mesa.transform().setLocalPosition(m.position);
        mesa.transform().setLocalEulerAngles({0, m.yaw, 0});
        mesa.transform().setLocalScale(m.size);
        auto& r = mesa.addComponent<eng::MeshRenderer>();
        r.model = m.model;
        r.color = {1, 1, 1, 1};
    }
    ui.bbase = base;

    auto& water = e.create("Water");
    water.transform().setLocalScale({4000, 1, 4000});
    auto& w = water.addComponent<eng::MeshRenderer>();
    w.mesh = eng::MeshKind::Plane;
    w.color = {0.1f, 0.35f, 0.6f, 1};
    w.texture = "waves";
    w.textureScale = 30;
    ui.wateredd = water;

    // One shower of sparks for every hurdle: a hit moves it to where the car struck.
    auto& sparkObject = e.create("HurdleSparks");
    sparkObject.transform().setEulerAngles({-90, 0, 0});
    auto& sparks = sparkObject.addComponent<eng::ParticleEmitter>();
    sparks.look = eng::ParticleLook::Glow;
    sparks.color = {1, 0.95f, 0.7f, 1};
    sparks.endColor = {1, 0.4f, 0.05f, 0.6f};
    sparks.lifetime = 0.6f;
    sparks.speed = 9;
    sparks.spread = 0.9f;
    sparks.gravity = 14;
    sparks.startSize = 0.2f;
    sparks.endSize = 0.06f;

    auto& root = e.create("Levels");
    ZirePlayUI::ObjList* lists[kLevelModes] = {&ui.levels, &ui.levels2, &ui.levels3};
    // The scene is built again for every level run, and a run lays out the stored level only: the
    // other track objects are left empty (thousands of objects fewer to make, wire and drop).
    const int mode = e.hasSettings() ? e.settings().getInt(keys::mode) : 0;
    const int number = e.hasSettings() ? e.settings().getInt(keys::level_number) : 0;
    for (const LevelData& l : *levels) {
        auto& list = *lists[l.mode];
        // An index with no usable file stays an empty entry, which lays out nothing.
        if (static_cast<int>(list.size()) <= l.index) list.resize(static_cast<std::size_t>(l.index) + 1);
        BuiltLevel built = buildLevel(e, l, &root, l.mode == mode && l.index == number);
        list[static_cast<std::size_t>(l.index)] = *built.root;
        if (built.failure) built.failure->addComponent<FailureRelay>();
        for (auto* sp : built.spikes) sp->addComponent<SpikeHazard>();
        for (auto* h : built.hurdles) h->addComponent<KnockedHurdle>().sparks = sparks;
        lowest = std::min(lowest, l.failure.position.y - l.failure.size.y / 2);
    }
    return lowest;
}

namespace {

// Dust under the car's middle, thrown up and out; its colour is the dry ground's of every mode.
eng::ParticleEmitter& dustUnder(eng::Engine& e, eng::GameObject& car, float length) {
    auto& g = e.create("Dust", &car);
    g.transform().setLocalPosition({0, -0.3f, 0});
    g.transform().setLocalEulerAngles({-90, 0, 0});  // forward is up
    auto& d = g.addComponent<eng::ParticleEmitter>();
    d.color = {0.78f, 0.70f, 0.56f, 0.45f};
    d.endColor = {0.70f, 0.64f, 0.55f, 0};
    d.lifetime = 1.1f;
    d.speed = 3.5f;
    d.spread = 0.8f;
    d.gravity = 1.5f;
    d.drag = 1.5f;
    d.jitter = length * 0.35f;
    d.startSize = 0.4f;
    d.endSize = 1.3f;
    return d;
}

// The boost: a short jet of fire out of the exhaust, white-hot at the pipe, orange as it goes.
void exhaustFlame(eng::Engine& e, eng::GameObject& flame) {
    auto& g = e.create("Jet", &flame);
    g.transform().setLocalEulerAngles({0, 180, 0});  // backwards, out of the car's tail
    auto& j = g.addComponent<eng::ParticleEmitter>();
    j.look = eng::ParticleLook::Glow;
    j.color = {0.75f, 0.85f, 1, 1};
    j.endColor = {1, 0.35f, 0.05f, 0};
    j.rate = 220;
    j.lifetime = 0.28f;
    j.speed = 9;
    j.spread = 0.12f;
    j.gravity = -2;
    j.startSize = 0.7f;
    j.endSize = 0.2f;
}

}  // namespace

static eng::GameObject& vehicle(eng::Engine& e, eng::GameObject& parent, int m, kits::FollowCamera& cam,
                                float lift) {
    const CarModel& model = carModels(e.log())[static_cast<std::size_t>(m)];
    auto& car = e.create("Car" + std::to_string(m), &parent);
    car.setTag("Player");
    car.transform().setLocalPosition({0, lift, 0});
    auto& v = car.addComponent<kits::VehicleController>();
    v.tuning = model.tuning;
    eng::GameObject& body = buildCarBody(e, car, m);
    auto& look = car.addComponent<kits::VehicleLook>();
    look.body = body;
    for (const char* w : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"})
        look.wheels.emplace_back(*body.findChild(w));
    auto& hum = e.create("EngineSound", &car).addComponent<eng::AudioSource>();
    hum.clip = "engine";
    hum.loop = true;
    hum.playOnEnable = true;
    hum.volume = 0;  // the look sets it once the car is driven
    look.engineSound = hum;
    look.dust = dustUnder(e, car, model.look.length);
    auto& hood = e.create("HoodView", &car);
    HoodView at = hoodView(m);
    hood.transform().setLocalPosition(at.position);
    hood.transform().setLocalEulerAngles({at.pitch, 0, 0});
    auto& side = e.create("SideView", &car);
    side.transform().setLocalPosition({7, 3, -4});
    side.transform().lookAt(car.transform().position());
    v.cameraViewpoints = {hood, side};
    v.rider = *car.findChild("Body");
    // The boost flame: first child of the object tagged "booost", shown while nitro burns.
    auto& boost = e.create("Boost", &car);
    boost.setTag("booost");
    auto& flame = e.create("Flame", &boost);
    flame.transform().setLocalPosition({0, 0, -model.look.length / 2 - 0.5f});
    flame.transform().setLocalScale({0.6f, 0.6f, 1.2f});
    auto& f = flame.addComponent<eng::MeshRenderer>();
    f.mesh = eng::MeshKind::Sphere;
    f.color = {0.3f, 0.6f, 1, 1};
    f.emissive = 1;
    exhaustFlame(e, flame);
    flame.setActive(false);
    auto& cc = car.addComponent<kits::CarController>();
    cc.chaseCamera = cam;
    car.addComponent<kits::GripAssist>();
    car.setActive(false);  // inactive vehicles cost nothing per step
    return car;
}

void buildVehicles(eng::Engine& e, ZirePlayUI& ui, BikeSwitch& sw, eng::GameObject& bikes,
                   eng::GameObject& bikes2, eng::GameObject& playCamera, float lift) {
    auto& cam = *playCamera.getComponent<kits::FollowCamera>();
    for (int m = 0; m < kCarModelCount; ++m) {
        ui.CarModle.push_back(vehicle(e, bikes, m, cam, lift));
        ui.CarModle2.push_back(vehicle(e, bikes2, m, cam, lift));
    }
    sw.Bikes = ui.CarModle;
    sw.bike2 = ui.CarModle2;
}

}  // namespace content::play
