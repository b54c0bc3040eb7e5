#pragma once
// Tuning of one vehicle model: plain numbers with units, loaded from data so models can differ.
//
// JSON form (every field optional; a missing one keeps the default below, a wrong type or a value out
// of its range is refused with the field's name):
//   { "mass": 1200, "chassisSize": [1.8, 0.8, 4.2], "centerOfMassHeight": -0.4,
//     "wheelRadius": 0.38, "wheelWidth": 0.3, "wheelBase": 2.6, "trackWidth": 1.6,
//     "wheelHeight": -0.1, "suspensionRestLength": 0.35, "suspensionStiffness": 40,
//     "suspensionCompression": 4.4, "suspensionDamping": 2.3, "maxSuspensionTravel": 30,
//     "rollInfluence": 0.05, "grip": 2.5, "engineForce": 6000, "brakeForce": 120,
//     "handbrakeForce": 160, "topSpeed": 160, "reverseTopSpeed": 40, "maxSteerAngle": 32,
//     "steerSpeed": 3, "highSpeedSteer": 0.4, "airControl": 2, "selfRighting": 6,
//     "downforce": 0.6, "idleBrake": 4 }
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "engine/core/math.h"

namespace kits {

struct VehicleTuning {
    float mass = 1200.0f;                     ///< kg, 50..20000
    eng::Vec3 chassisSize{1.8f, 0.8f, 4.2f};  ///< m, box of the body: width, height, length
    float centerOfMassHeight = -0.4f;         ///< m, below the box centre keeps it on its wheels
    float wheelRadius = 0.38f;                ///< m, 0.1..2
    float wheelWidth = 0.3f;                  ///< m
    float wheelBase = 2.6f;                   ///< m, front axle to rear axle
    float trackWidth = 1.6f;                  ///< m, left wheel to right wheel
    float wheelHeight = -0.1f;                ///< m, suspension mount below the box centre
    float suspensionRestLength = 0.35f;       ///< m
    float suspensionStiffness = 40.0f;        ///< 1/s², spring per unit of mass
    float suspensionCompression = 4.4f;       ///< damping while compressing, Bullet units
    float suspensionDamping = 2.3f;           ///< damping while extending, Bullet units
    float maxSuspensionTravel = 30.0f;        ///< cm
    float rollInfluence = 0.05f;              ///< 0..1, lower resists rolling over in turns
    float grip = 2.5f;                        ///< tyre friction slip, 0.1..20
    float engineForce = 6000.0f;              ///< N at the driven wheels, full throttle
    float brakeForce = 120.0f;                ///< Bullet brake units per wheel, full brake
    float handbrakeForce = 160.0f;            ///< Bullet brake units on the rear wheels
    float topSpeed = 160.0f;                  ///< km/h forward, engine stops pushing above it
    float reverseTopSpeed = 40.0f;            ///< km/h backward
    float maxSteerAngle = 32.0f;              ///< degrees at low speed, 1..60
    float steerSpeed = 3.0f;                  ///< 1/s, how fast the wheels follow the stick
    float highSpeedSteer = 0.4f;              ///< 0..1, share of the steer angle left at top speed
    float airControl = 2.0f;                  ///< rad/s², pitch and roll the stick gives in the air
    float selfRighting = 6.0f;                ///< 1/s², torque per rad of tilt that levels it in the air
    float downforce = 0.6f;                   ///< m/s² of push-down per m/s of speed on the ground
    float idleBrake = 4.0f;                   ///< Bullet brake units when neither pedal is pressed

    /// The tuning a JSON object describes; on error returns nullopt and says which field and why.
    static std::optional<VehicleTuning> fromJson(const nlohmann::json& j, std::string& error);
};

}  // namespace kits
