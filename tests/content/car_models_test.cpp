// Car data: the shipped models read cleanly and get better with the price; a broken file is refused
// with its path, field and reason and the game drives on built-in models.
#include "content/car_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "content/level_json.h"
#include "engine/graphics/graphics.h"
#include "engine/settings/settings.h"

namespace {

namespace fs = std::filesystem;

TEST(CarModels, ShippedFileHasEveryModelAndHandlingRisesWithTheIndex) {
    eng::Log log;
    auto models = content::loadCarModels(content::carModelsPath(), log);
    // A refused file also yields 26 models, the built-in ones, so only an empty log proves that
    // the shipped file was used. front() is evaluated only when the check fails, and then there is
    // a line to show.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    ASSERT_EQ(models.size(), 26u);
    // Starts at 1 to compare each model with the one before. Force and top speed must rise at
    // every step, while grip may stay level.
    for (std::size_t i = 1; i < models.size(); ++i) {
        SCOPED_TRACE(i);
        const auto &a = models[i - 1].tuning, &b = models[i].tuning;
        EXPECT_GT(b.engineForce, a.engineForce);
        EXPECT_GT(b.topSpeed, a.topSpeed);
        EXPECT_GE(b.grip, a.grip);
        EXPECT_NE(models[i].name, models[i - 1].name);
    }
}

// The shipped bars are what the tuning earns; a file that leaves them out gets the same.
TEST(CarModels, BarsComeFromTheFileOrFromTheTuning) {
    eng::Log log;
    auto shipped = content::loadCarModels(content::carModelsPath(), log);
    fs::path file = fs::temp_directory_path() / ("sky_bars_" + std::to_string(::getpid()) + ".json");
    nlohmann::json j = content::readJsonFile(content::carModelsPath());
    for (auto& m : j["models"]) m.erase("bars");
    std::ofstream(file) << j.dump();
    auto derived = content::loadCarModels(file, log);
    fs::remove(file);
    EXPECT_TRUE(log.lines().empty());
    for (std::size_t i = 0; i < shipped.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(shipped[i].bars.speed, derived[i].bars.speed, 0.006f);
        EXPECT_NEAR(shipped[i].bars.grip, derived[i].bars.grip, 0.006f);
        EXPECT_NEAR(shipped[i].bars.boost, derived[i].bars.boost, 0.006f);
        EXPECT_GT(derived[i].bars.speed, 0.3f);
        EXPECT_LE(derived[i].bars.boost, 1.0f);
    }
}

TEST(CarModels, BrokenFileIsRefusedWithPathFieldAndReason) {
    fs::path file = fs::temp_directory_path() / ("sky_cars_" + std::to_string(::getpid()) + ".json");
    nlohmann::json good = content::readJsonFile(content::carModelsPath());
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> spoil;
        const char* expect;
    } cases[] = {
        {"too few models", [](nlohmann::json& j) { j["models"].erase(3); },
         "models: must list 26 models, has 25"},
        {"tuning out of range", [](nlohmann::json& j) { j["models"][4]["tuning"]["mass"] = -5; },
         "models[4].tuning: "},
        {"colour not a colour", [](nlohmann::json& j) { j["models"][2]["look"]["body"] = "red"; },
         "models[2].look.body: must be [r, g, b]"},
        {"models out of order", [](nlohmann::json& j) { j["models"][7]["index"] = 8; },
         "models[7].index: must be 7"},
        {"a million models", [](nlohmann::json& j) { j["models"] = std::vector<int>(1000000, 0); },
         "models: must hold at most 26 entries"},
        {"a name of a page", [](nlohmann::json& j) { j["models"][1]["name"] = std::string(65, 'n'); },
         "models[1].name: must be at most 64 bytes long"},
        {"a size past a float", [](nlohmann::json& j) { j["models"][3]["look"]["length"] = 1e39; },
         "models[3].look.length: must be from 2.5 to 7"},
        {"a bar past full", [](nlohmann::json& j) { j["models"][5]["bars"]["grip"] = 1.5; },
         "models[5].bars.grip: must be from 0 to 1"},
        {"rims that name another file", [](nlohmann::json& j) { j["models"][6]["look"]["rims"] = "../cars"; },
         "models[6].look.rims: must be one of steel, star, mesh, turbine"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        nlohmann::json j = good;
        c.spoil(j);
        std::ofstream(file) << j.dump();
        eng::Log log;
        auto models = content::loadCarModels(file, log);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(file.string() + ": " + c.expect), std::string::npos) << log.lines()[0];
        EXPECT_EQ(models.size(), 26u);  // built-in ones: the garage still has every model
    }
    fs::remove(file);
    eng::Log log;
    EXPECT_EQ(content::loadCarModels(file, log).size(), 26u);
    EXPECT_NE(log.lines().at(0).find("cannot be read"), std::string::npos);
}

// With the generated models shipped a car is its body model on the chassis box and four wheel
// models in its rim style; without them (an assets folder holding only the data) it is boxes on
// cylinders. Either way the wheels stand where the suspension puts them.
TEST(CarModels, BodyIsItsModelOrBoxesWithFourWheelsBelowTheOrigin) {
    fs::path bare = fs::temp_directory_path() / ("sky_bare_assets_" + std::to_string(::getpid()));
    fs::create_directories(bare);
    fs::copy_file(content::carModelsPath(), bare / "cars.json", fs::copy_options::overwrite_existing);
    for (bool shipped : {true, false}) {
        SCOPED_TRACE(shipped ? "models shipped" : "no models");
        if (!shipped) ::setenv("SKY_ASSETS", bare.c_str(), 1);
        eng::Engine e;
        auto s = eng::Settings::open(":memory:", e.log());
        e.setSettings(s.get());
        e.registerScene("T", [](eng::Engine& en) {
            auto& car = en.create("Car");
            content::buildCarBody(en, car, 17);
            content::buildCarBody(en, en.create("Odd"), 99);  // out of range: model 0's look
        });
        e.loadSceneNow("T");
        ::unsetenv("SKY_ASSETS");
        auto* body = e.find("Car/Body");
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->findChild("Spoiler") != nullptr, !shipped);
        EXPECT_EQ(body->findChild("Cabin") != nullptr, !shipped);
        EXPECT_EQ(body->findChild("Chassis")->getComponent<eng::MeshRenderer>()->model,
                  shipped ? "car_17" : "");
        for (const char* w : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"}) {
            auto* wheel = body->findChild(w);
            ASSERT_NE(wheel, nullptr) << w;
            EXPECT_EQ(wheel->getComponent<eng::MeshRenderer>()->model, shipped ? "wheel_mesh" : "") << w;
            EXPECT_EQ(wheel->findChild("Rim") != nullptr, !shipped) << w;
            float bottom = wheel->transform().localPosition().y - wheel->transform().localScale().x / 2;
            EXPECT_NEAR(bottom, -content::bodyGroundOffset(17), 1e-4f);
        }
        auto* odd = e.find("Odd/Body/Chassis");
        ASSERT_NE(odd, nullptr);
        EXPECT_EQ(odd->getComponent<eng::MeshRenderer>()->model, shipped ? "car_00" : "");
        e.setSettings(nullptr);
    }
    fs::remove_all(bare);
}

// Every model of the data has its generated body and wheels committed, named as the game asks.
TEST(CarModels, EveryModelHasItsBodyAndWheelFiles) {
    eng::Log log;
    for (const auto& m : content::loadCarModels(content::carModelsPath(), log)) {
        SCOPED_TRACE(m.index);
        fs::path models = content::carModelsPath().parent_path() / "models";
        EXPECT_TRUE(fs::is_regular_file(models / (content::carModelName(m.index) + ".glb")));
        EXPECT_TRUE(fs::is_regular_file(models / ("wheel_" + m.look.rims + ".glb")));
    }
    EXPECT_EQ(content::carModelName(7), "car_07");
    EXPECT_EQ(content::carModelName(25), "car_25");
}

// The hood camera shows the car's own bonnet at the bottom of its 60 degree view, and sits in no
// part of the body, for every model, short or long.
TEST(CarModels, HoodViewLooksOverItsOwnBonnet) {
    eng::Engine e;
    auto s = eng::Settings::open(":memory:", e.log());
    e.setSettings(s.get());
    e.registerScene("T", [](eng::Engine& en) {
        for (int m = 0; m < content::kCarModelCount; ++m)
            content::buildCarBody(en, en.create("Car" + std::to_string(m)), m);
    });
    e.loadSceneNow("T");
    for (int m = 0; m < content::kCarModelCount; ++m) {
        SCOPED_TRACE(testing::Message() << "model " << m);
        content::HoodView hood = content::hoodView(m);
        auto box = [&](const char* part) -> const eng::Transform& {
            return e.find("Car" + std::to_string(m) + "/Body/" + part)->transform();
        };
        for (const char* part : {"Chassis", "Cabin"}) {
            if (!e.find("Car" + std::to_string(m) + "/Body/" + part))
                continue;  // the modelled look has no cabin box
            eng::Vec3 d = glm::abs(hood.position - box(part).localPosition()) - box(part).localScale() / 2.0f;
            EXPECT_GT(std::max({d.x, d.y, d.z}), 0.05f) << "the camera is inside the " << part;
        }
        const eng::Transform& chassis = box("Chassis");
        eng::Vec3 nose = chassis.localPosition() + chassis.localScale() * eng::Vec3(0, 0.5f, 0.5f);
        eng::Vec3 toNose = nose - hood.position;
        float below = std::atan2(-toNose.y, toNose.z) * eng::kRad2Deg - hood.pitch;
        EXPECT_GT(below, 12.0f) << "the bonnet fills too much of the view";
        EXPECT_LT(below, 27.0f) << "the bonnet is out of the view";
    }
    e.setSettings(nullptr);
}

}  // namespace
