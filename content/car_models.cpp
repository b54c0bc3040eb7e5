#include "content/car_models.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "content/level_json.h"
#include "content/shapes.h"
#include "engine/graphics/graphics.h"

namespace content {

// The environment variable wins over the compiled-in folder. It is read on each call, but
// carModels loads only once, so a change after that load does not reach the cached models.
std::filesystem::path assetsDir() {
    if (const char* env = std::getenv("SKY_ASSETS")) return env;
    return SKY_ASSETS_DIR;
}

std::filesystem::path carModelsPath() { return assetsDir() / "cars.json"; }

std::string carModelName(int model) {
    char name[16];
    std::snprintf(name, sizeof name, "car_%02d", model);
    return name;
}

// Whether the generated model `name` ships with the game, asked once per file: a car is built
// either all of models or all of unit meshes, never a box cabin poking through a modelled roof.
static bool modelShipped(const std::string& name) {
    static std::map<std::filesystem::path, bool> seen;
    auto file = assetsDir() / "models" / (name + ".glb");
    auto [at, fresh] = seen.try_emplace(file, false);
    if (fresh) {
        std::error_code ec;
        at->second = std::filesystem::is_regular_file(file, ec);
    }
    return at->second;
}

CarBars barsFromTuning(const kits::VehicleTuning& t) {
    auto share = [](float v, float full) { return std::clamp(v / full, 0.0f, 1.0f); };
    return {share(t.topSpeed, 220), share(t.grip, 4), share(t.engineForce / t.mass, 8)};
}

// Stand-ins when the data file is broken: every model drivable, handling rising with the index like
// the shipped file.
static std::vector<CarModel> builtInModels() {
    std::vector<CarModel> out;
    for (int i = 0; i < kCarModelCount; ++i) {
        CarModel m;
        m.index = i;
        m.name = "Car " + std::to_string(i);
        float t = static_cast<float>(i) / (kCarModelCount - 1);
        m.look.body = eng::Color{0.3f + 0.7f * t, 0.8f - 0.5f * t, 0.3f, 1};
        m.tuning.chassisSize = {m.look.width, m.look.height, m.look.length};
        m.tuning.engineForce = 5500 + 5500 * t;
        m.tuning.topSpeed = 120 + 80 * t;
        m.tuning.grip = 2.2f + 1.3f * t;
        m.bars = barsFromTuning(m.tuning);
        out.push_back(std::move(m));
    }
    return out;
}

static CarModel readModel(const Node& n, int expectIndex) {
    CarModel m;
    m.index = n.integer("index", {}, 0, kCarModelCount - 1);
    if (m.index != expectIndex)
        n.fail("index", "must be " + std::to_string(expectIndex) + " (models in index order)");
    m.name = n.text("name");
    if (m.name.empty()) n.fail("name", "must not be empty");
    if (m.name.size() > kMaxCarNameBytes)
        n.fail("name", "must be at most " + std::to_string(kMaxCarNameBytes) + " bytes long");
    Node l = n.object("look");
    m.look.body = l.color("body");
    m.look.trim = l.color("trim", m.look.trim);
    m.look.length = l.number("length", {}, 2.5f, 7);
    m.look.width = l.number("width", {}, 1.2f, 3);
    m.look.height = l.number("height", {}, 0.3f, 1.5f);
    m.look.cabin = l.number("cabin", {}, 0.2f, 1.2f);
    m.look.spoiler = l.integer("spoiler", 0, 0, 1) == 1;
    m.look.rims = l.text("rims", std::string(kRimStyles[0]));
    if (std::find(std::begin(kRimStyles), std::end(kRimStyles), m.look.rims) == std::end(kRimStyles))
        l.fail("rims", "must be one of steel, star, mesh, turbine");
    Node t = n.object("tuning");
    std::string why;
    auto tuning = kits::VehicleTuning::fromJson(t.json(), why);
    if (!tuning) t.fail("", why);
    m.tuning = *tuning;
    m.bars = barsFromTuning(m.tuning);
    if (n.has("bars")) {
        Node b = n.object("bars");
        m.bars = {b.number("speed", m.bars.speed, 0, 1), b.number("grip", m.bars.grip, 0, 1),
                  b.number("boost", m.bars.boost, 0, 1)};
    }
    return m;
}

std::vector<CarModel> loadCarModels(const std::filesystem::path& file, eng::Log& log) {
    try {
        nlohmann::json j = readJsonFile(file);
        Node root(j, "");
        if (root.integer("format") != 1) root.fail("format", "must be 1");
        auto list = root.array("models", true, kCarModelCount);
        if (list.size() != kCarModelCount)
            root.fail("models", "must list " + std::to_string(kCarModelCount) + " models, has " +
                                    std::to_string(list.size()));
        std::vector<CarModel> out;
        // The position is the expected index, which keeps model i at position i for modelOf to
        // index directly.
        for (std::size_t i = 0; i < list.size(); ++i) out.push_back(readModel(list[i], static_cast<int>(i)));
        return out;
    } catch (const DataError& e) {
        // Models read before the error are dropped too: one bad entry replaces the whole set, so
        // file and built-in models never mix.
        log.warn(dataErrorLine(file, e.field, e.what()) + " (using the built-in car models)");
    } catch (const nlohmann::json::exception& e) {
        log.warn(dataErrorLine(file, "", e.what()) + " (using the built-in car models)");
    }
    return builtInModels();
}

const std::vector<CarModel>& carModels(eng::Log& log) {
    // Initialised by the first call only, so that call's log gets any warning; later calls ignore
    // their argument.
    static const std::vector<CarModel> models = loadCarModels(carModelsPath(), log);
    return models;
}

// An index outside 0..25 falls back to model 0, so -1 and 26 both give the first car.
static const CarModel& modelOf(eng::Log& log, int model) {
    const auto& all = carModels(log);
    return all[model >= 0 && model < kCarModelCount ? static_cast<std::size_t>(model) : 0];
}

// Wheel centre below the chassis centre when the suspension is at rest.
static float wheelCentreY(const kits::VehicleTuning& t) { return t.wheelHeight - t.suspensionRestLength; }

float bodyGroundOffset(int model) {
    // The first reader of the data reports a broken file, so read it through the running engine's log.
    const auto& t = modelOf(eng::Engine::current().log(), model).tuning;
    // Negated because the wheels hang below the origin: a wheel centre at -0.4 with radius 0.35
    // has its bottom at -0.75, giving 0.75.
    return -(wheelCentreY(t) - t.wheelRadius);
}

float bodyReach(int model) {
    const CarLook& k = modelOf(eng::Engine::current().log(), model).look;
    return 0.5f * glm::length(eng::Vec3(k.width, k.height + 2 * k.cabin, k.length));
}

// The cabin's front edge, along the car from its centre.
static float cabinFront(const CarLook& k) { return -k.length * 0.08f + k.length * 0.45f / 2; }

HoodView hoodView(int model) {
    const CarLook& k = modelOf(eng::Engine::current().log(), model).look;
    // Over the bonnet by about a driver's eye, just ahead of the glass; tipped down enough that
    // the nose shows at the bottom of a 60 degree view whatever the car's length.
    float eye = 0.6f, ahead = k.length / 2 - cabinFront(k);
    float toNose = std::atan2(eye, ahead) * eng::kRad2Deg;
    return {{0, k.height / 2 + eye, cabinFront(k) + 0.05f}, std::clamp(toNose - 20, 2.0f, 12.0f)};
}

// The boxes the car was drawn with before it had a model: still its look where the files are missing.
static void boxBody(eng::Engine& engine, eng::GameObject& body, const CarLook& k) {
    shape(engine, body, "Cabin", eng::MeshKind::Box,
          {0, k.height / 2 + k.cabin / 2, cabinFront(k) - k.length * 0.225f},
          {k.width * 0.8f, k.cabin, k.length * 0.45f}, k.trim);
    if (k.spoiler)
        shape(engine, body, "Spoiler", eng::MeshKind::Box, {0, k.height / 2 + 0.3f, -k.length / 2 + 0.2f},
              {k.width * 0.9f, 0.08f, 0.4f}, k.trim);
    shape(engine, body, "Lights", eng::MeshKind::Box, {0, k.height * 0.1f, k.length / 2},
          {k.width * 0.7f, 0.12f, 0.05f}, eng::Color{1, 0.95f, 0.7f, 1})
        .emissive = 1;
}

eng::GameObject& buildCarBody(eng::Engine& engine, eng::GameObject& parent, int model) {
    const CarModel& m = modelOf(engine.log(), model);
    const CarLook& k = m.look;
    const kits::VehicleTuning& t = m.tuning;
    auto& body = engine.create("Body", &parent);
    // The body model is made in the chassis box's unit frame, so it is drawn on that box; a model
    // carries its own paint, so the box's colour (the tint) is white.
    const std::string shell = carModelName(m.index), wheel = std::string("wheel_") + k.rims;
    const bool modelled = modelShipped(shell) && modelShipped(wheel);
    const eng::Color white{1, 1, 1, 1};
    auto& chassis = shape(engine, body, "Chassis", eng::MeshKind::Box, {0, 0, 0},
                          {k.width, k.height, k.length}, modelled ? white : k.body);
    if (modelled)
        chassis.model = shell;
    else
        boxBody(engine, body, k);
    const eng::Color tyre{0.08f, 0.08f, 0.09f, 1};
    const float wx = t.trackWidth / 2, wz = t.wheelBase / 2, wy = wheelCentreY(t), d = t.wheelRadius * 2;
    const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    for (int i = 0; i < 4; ++i) {
        // A wheel model is made in the unit cylinder's frame, so it takes the cylinder's place.
        auto& r =
            shape(engine, body, names[i], eng::MeshKind::Cylinder, {i % 2 ? wx : -wx, wy, i < 2 ? wz : -wz},
                  {d, t.wheelWidth, d}, modelled ? white : tyre);
        r.transform().setLocalEulerAngles({0, 0, 90});  // cylinders stand along y; the axle runs along x
        if (modelled) {
            r.model = wheel;
            continue;
        }
        // A bar across the rim, so a rolling wheel is seen to roll.
        shape(engine, r.gameObject(), "Rim", eng::MeshKind::Box, {0, 0, 0}, {0.22f, 1.04f, 0.86f},
              eng::Color{0.72f, 0.74f, 0.78f, 1});
    }
    return body;
}

}  // namespace content
