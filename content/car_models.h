#pragma once
// The car models of the garage, from assets/cars.json: name, look and handling per model index.
// A file that does not fit is refused with one log line (path, field, reason) and the game goes on
// with built-in models, so a broken data file never stops a level run.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "kits/vehicle/vehicle_tuning.h"

namespace content {

inline constexpr int kCarModelCount = 26;            ///< garage models 0..25 ("car26" has a key but no model)
inline constexpr std::size_t kMaxCarNameBytes = 64;  ///< a model's name as the garage shows it

struct CarLook {
    eng::Color body{0.9f, 0.2f, 0.2f, 1};
    eng::Color trim{0.15f, 0.15f, 0.2f, 1};
    float length = 4.0f;  ///< m, body length
    float width = 1.8f;   ///< m
    float height = 0.6f;  ///< m, lower body
    float cabin = 0.45f;  ///< m, cabin height above the lower body
    bool spoiler = false;
    std::string rims = "steel";  ///< wheel style: the model assets/models/wheel_<rims>.glb
};

/// The wheel styles there are models of, plainest first.
inline constexpr const char* kRimStyles[] = {"steel", "star", "mesh", "turbine"};

/// The name of model `model`'s body ("car_07": assets/models/car_07.glb, made by tools/assets).
std::string carModelName(int model);

/// What the garage's three bars show, each 0..1: "bars": {"speed": .., "grip": .., "boost": ..}.
struct CarBars {
    float speed = 0;  ///< top speed
    float grip = 0;   ///< tyre grip
    float boost = 0;  ///< engine pull for the car's weight
};

struct CarModel {
    int index = 0;
    std::string name = "Rookie";
    CarLook look;
    kits::VehicleTuning tuning;  ///< handling; better with the price
    CarBars bars;                ///< from the file, or barsFromTuning(tuning) where it leaves them out
};

/// The bars a tuning earns: top speed over 220 km/h, grip over 4, engine force per kg over 8.
CarBars barsFromTuning(const kits::VehicleTuning& t);

/// Where the game's car data lives.
std::filesystem::path carModelsPath();

/// Reads `file`; on any error logs "<file>: <field>: <reason>" once and returns the built-in models.
/// Always returns kCarModelCount models, index i at position i.
std::vector<CarModel> loadCarModels(const std::filesystem::path& file, eng::Log& log);

/// The models of assets/cars.json, read once per process (the data does not change during a run).
const std::vector<CarModel>& carModels(eng::Log& log);

/// The body of model `model` as a child "Body" of `parent`: the generated body model drawn on the
/// "Chassis" box and four wheel models, or, where those files are not shipped, boxes (chassis,
/// cabin, lights, optional spoiler) on cylinder wheels. The lower body is centred on the parent, as
/// the vehicle kit centres its chassis box; the wheels hang where the suspension puts them at rest,
/// their bottoms bodyGroundOffset(model) below the parent's origin. Only MeshRenderers: no physics.
eng::GameObject& buildCarBody(eng::Engine& engine, eng::GameObject& parent, int model);

/// Where the hood camera of model `model` sits on the car (local to the car, as buildCarBody lays
/// the body out) and how far it looks down (degrees): at the foot of the windscreen, so that the
/// car's own bonnet fills the bottom of the view.
struct HoodView {
    eng::Vec3 position;
    float pitch;
};
HoodView hoodView(int model);

/// m from the parent's origin down to the bottom of the wheels at rest (to stand a body on a floor).
float bodyGroundOffset(int model);
/// m from the body's centre to its farthest corner, the cabin's top included.
float bodyReach(int model);

}  // namespace content
