/*
 * Turns a JSON object into a VehicleTuning, refusing the whole object at the first problem found.
 * One table ties JSON names to struct members and limits, and drives the reading, the range
 * messages and the unknown-name check, so a new plain number needs only a member and a row. The
 * checks run in a fixed order: object type, table numbers, chassis size, then unknown names.
 * Values go into a local tuning that the caller receives only if every check passes.
 */
#include "kits/vehicle/vehicle_tuning.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace kits {

namespace {

struct NumberField {
    const char* name;
    // A pointer to member, so one loop can write whichever float the row names.
    float VehicleTuning::*member;
    // Limits are per field, with no checks between fields. The lower limit of 1 on topSpeed also
    // keeps loaded data from giving the controller a zero divisor.
    float lo, hi;
};

// One row per number the data file may set, with the range a drivable car stays within.
const NumberField kNumbers[] = {
    {"mass", &VehicleTuning::mass, 50, 20000},
    {"centerOfMassHeight", &VehicleTuning::centerOfMassHeight, -5, 5},
    {"wheelRadius", &VehicleTuning::wheelRadius, 0.1f, 2},
    {"wheelWidth", &VehicleTuning::wheelWidth, 0.05f, 2},
    {"wheelBase", &VehicleTuning::wheelBase, 0.5f, 10},
    {"trackWidth", &VehicleTuning::trackWidth, 0.3f, 5},
    {"wheelHeight", &VehicleTuning::wheelHeight, -5, 5},
    {"suspensionRestLength", &VehicleTuning::suspensionRestLength, 0.05f, 3},
    {"suspensionStiffness", &VehicleTuning::suspensionStiffness, 1, 500},
    {"suspensionCompression", &VehicleTuning::suspensionCompression, 0, 50},
    {"suspensionDamping", &VehicleTuning::suspensionDamping, 0, 50},
    {"maxSuspensionTravel", &VehicleTuning::maxSuspensionTravel, 1, 500},
    {"rollInfluence", &VehicleTuning::rollInfluence, 0, 1},
    {"grip", &VehicleTuning::grip, 0.1f, 20},
    {"engineForce", &VehicleTuning::engineForce, 0, 200000},
    {"brakeForce", &VehicleTuning::brakeForce, 0, 10000},
    {"handbrakeForce", &VehicleTuning::handbrakeForce, 0, 10000},
    {"topSpeed", &VehicleTuning::topSpeed, 1, 600},
    {"reverseTopSpeed", &VehicleTuning::reverseTopSpeed, 0, 300},
    {"maxSteerAngle", &VehicleTuning::maxSteerAngle, 1, 60},
    {"steerSpeed", &VehicleTuning::steerSpeed, 0.1f, 100},
    {"highSpeedSteer", &VehicleTuning::highSpeedSteer, 0, 1},
    {"playerCornering", &VehicleTuning::playerCornering, 0, 200},
    {"playerTurnRate", &VehicleTuning::playerTurnRate, 0, 1000},
    {"keySteerTime", &VehicleTuning::keySteerTime, 0, 5},
    {"airControl", &VehicleTuning::airControl, 0, 50},
    {"selfRighting", &VehicleTuning::selfRighting, 0, 100},
    {"downforce", &VehicleTuning::downforce, 0, 20},
    {"idleBrake", &VehicleTuning::idleBrake, 0, 10000},
};

std::string range(const NumberField& f) {
    auto s = [](float v) {
        std::string t = std::to_string(v);
        // The decimal point stops the stripping, so whole numbers keep their own zeros:
        // 20000.000000 becomes "20000." and then "20000", while 0.500000 becomes "0.5".
        t.erase(t.find_last_not_of('0') + 1);
        if (!t.empty() && t.back() == '.') t.pop_back();
        return t;
    };
    return s(f.lo) + ".." + s(f.hi);
}

}  // namespace

std::optional<VehicleTuning> VehicleTuning::fromJson(const nlohmann::json& j, std::string& error) {
    if (!j.is_object()) {
        error = "vehicle tuning: expected an object";
        return std::nullopt;
    }
    VehicleTuning t;
    for (const auto& f : kNumbers) {
        auto it = j.find(f.name);
        // An absent name keeps the struct's default, but an explicit null is present and fails the
        // number test below.
        if (it == j.end()) continue;
        if (!it->is_number()) {
            error = std::string("vehicle tuning: \"") + f.name + "\" must be a number";
            return std::nullopt;
        }
        double v = it->get<double>();
        // Checked as a double before narrowing: a mass of 1e300 is refused here and never reaches
        // the float cast.
        if (!std::isfinite(v) || v < f.lo || v > f.hi) {
            error = std::string("vehicle tuning: \"") + f.name + "\" must be within " + range(f);
            return std::nullopt;
        }
        t.*f.member = static_cast<float>(v);
    }
    if (auto it = j.find("chassisSize"); it != j.end()) {
        bool ok = it->is_array() && it->size() == 3;
        // The size test comes first, so indexing stays within the array, and the first bad element
        // ends the loop.
        for (std::size_t i = 0; ok && i < 3; ++i) {
            ok = (*it)[i].is_number();
            if (ok) {
                double v = (*it)[i].get<double>();
                ok = std::isfinite(v) && v >= 0.1 && v <= 20;
                if (ok) t.chassisSize[static_cast<int>(i)] = static_cast<float>(v);
            }
        }
        if (!ok) {
            error = "vehicle tuning: \"chassisSize\" must be [width, height, length], each 0.1..20";
            return std::nullopt;
        }
    }
    // Catches misspelt names, which the lookups above would pass over silently, leaving the
    // default in force.
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = it.key() == "chassisSize";
        for (const auto& f : kNumbers) known = known || it.key() == f.name;
        if (!known) {
            error = "vehicle tuning: unknown field \"" + it.key() + "\"";
            return std::nullopt;
        }
    }
    return t;
}

}  // namespace kits
