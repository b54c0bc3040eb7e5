// Car model tuning from data: defaults, overrides, and refused fields named in the message.
#include "kits/vehicle/vehicle_tuning.h"

#include <nlohmann/json.hpp>

#include "tests/kits/kits_fixture.h"

namespace kittest {
namespace {

// Parses small JSON snippets into a car tuning and checks both outcomes: a filled value, or an
// empty result with the reason written to the caller's string. Missing fields are no error, so
// even an empty object is accepted, while an unknown field is.
TEST(VehicleTuningTest, ReadsFieldsAndKeepsDefaultsForMissingOnes) {
    std::string err;
    auto t = kits::VehicleTuning::fromJson(
        nlohmann::json::parse(R"({"mass": 900, "topSpeed": 220, "chassisSize": [2, 1, 4.5]})"), err);
    ASSERT_TRUE(t) << err;
    EXPECT_FLOAT_EQ(t->mass, 900);
    EXPECT_FLOAT_EQ(t->topSpeed, 220);
    EXPECT_EQ(t->chassisSize, eng::Vec3(2, 1, 4.5f));
    // Compared with a default-built tuning, not a number, so the default can change without
    // breaking this test.
    EXPECT_FLOAT_EQ(t->grip, kits::VehicleTuning{}.grip);
    EXPECT_TRUE(kits::VehicleTuning::fromJson(nlohmann::json::object(), err));
}

TEST(VehicleTuningTest, RefusesBadValuesNamingTheField) {
    struct Row {
        const char* json;
        // Only a part of the message that must appear in it, so the rest of the wording is free to
        // change.
        const char* field;
    } rows[] = {
        {R"({"mass": "heavy"})", "\"mass\" must be a number"},
        {R"({"mass": 0})", "\"mass\" must be within 50..20000"},
        {R"({"grip": -1})", "\"grip\""},
        {R"({"topSpeed": 1e9})", "\"topSpeed\""},
        {R"({"chassisSize": [1, 2]})", "\"chassisSize\""},
        {R"({"chassisSize": [1, "a", 2]})", "\"chassisSize\""},
        {R"({"engineForse": 5000})", "unknown field \"engineForse\""},
        {R"([1, 2])", "expected an object"},
    };
    for (const Row& r : rows) {
        // A fresh string for each row keeps one row's message from satisfying the next.
        std::string err;
        EXPECT_FALSE(kits::VehicleTuning::fromJson(nlohmann::json::parse(r.json), err)) << r.json;
        EXPECT_NE(err.find(r.field), std::string::npos) << r.json << " -> " << err;
    }
}

}  // namespace
}  // namespace kittest
