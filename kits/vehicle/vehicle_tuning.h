#pragma once
// Tuning of one vehicle model: plain numbers with units, loaded from data so models can differ.
//
// JSON form: one object per car model (every field optional; a missing one keeps the default below; a
// wrong type, a value out of its range or an unknown field name is refused, naming the field):
//   { "mass": 1200, "chassisSize": [1.8, 0.8, 4.2], "centerOfMassHeight": -0.4,
//     "wheelRadius": 0.38, "wheelWidth": 0.3, "wheelBase": 2.6, "trackWidth": 1.6,
//     "wheelHeight": 0.25, "suspensionRestLength": 0.35, "suspensionStiffness": 40,
//     "suspensionCompression": 4.4, "suspensionDamping": 2.3, "maxSuspensionTravel": 30,
//     "rollInfluence": 0.05, "grip": 2.5, "engineForce": 10000, "brakeForce": 100,
//     "handbrakeForce": 150, "topSpeed": 160, "reverseTopSpeed": 40, "maxSteerAngle": 32,
//     "steerSpeed": 3, "highSpeedSteer": 0.4, "playerCornering": 30, "playerTurnRate": 50,
//     "keySteerTime": 0.6, "airControl": 2, "selfRighting": 6,
//     "downforce": 0.15, "idleBrake": 3 }
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "engine/core/math.h"

namespace kits {

struct VehicleTuning {
    float mass = 1200.0f;                     ///< kg, 50..20000
    eng::Vec3 chassisSize{1.8f, 0.8f, 4.2f};  ///< m, box of the body: width, height, length
    float centerOfMassHeight = -0.4f;         ///< m, centre of mass (the object's origin) from the box centre
    float wheelRadius = 0.38f;                ///< m, 0.1..2
    float wheelWidth = 0.3f;                  ///< m
    float wheelBase = 2.6f;                   ///< m, front axle to rear axle
    float trackWidth = 1.6f;                  ///< m, left wheel to right wheel
    float wheelHeight = 0.25f;                ///< m, suspension mount above the centre of mass
    float suspensionRestLength = 0.35f;       ///< m
    float suspensionStiffness = 40.0f;        ///< 1/s², spring force per unit of mass and of compression
    float suspensionCompression = 4.4f;       ///< 1/s, damping per unit of mass while compressing
    float suspensionDamping = 2.3f;           ///< 1/s, damping per unit of mass while extending
    float maxSuspensionTravel = 30.0f;        ///< cm
    float rollInfluence = 0.05f;              ///< 0..1, lower resists rolling over in turns
    float grip = 2.5f;                        ///< tyre friction slip: the load share a tyre can push with
    float engineForce = 10000.0f;             ///< N, all four wheels together, full throttle
    float brakeForce = 100.0f;                ///< N·s per wheel per step at full brake (Bullet's unit)
    float handbrakeForce = 150.0f;            ///< N·s per rear wheel per step
    float topSpeed = 160.0f;                  ///< km/h forward, the engine stops pushing above it
    float reverseTopSpeed = 40.0f;            ///< km/h backward
    float maxSteerAngle = 32.0f;              ///< degrees at low speed, 1..60
    float steerSpeed = 3.0f;                  ///< 1/s, full lock per second the wheels turn at
    float highSpeedSteer = 0.4f;              ///< 0..1, share of the steer angle left at top speed
    float playerCornering =
        30.0f;  ///< m/s², the sideways pull a player's full steer asks for at speed (0: no limit)
    float playerTurnRate = 50;  ///< degrees/s a player's full steer turns the heading at most (0: no limit)
    float keySteerTime = 0.6f;  ///< s, a held steering key takes this long to reach full lock (0: at once)
    float airControl = 2.0f;    ///< rad/s², pitch the throttle stick gives in the air
    float selfRighting = 6.0f;  ///< 1/s², turn rate gained per rad of tilt in the air
    float downforce = 0.15f;    ///< m/s² of push-down per m/s of speed on the ground
    float idleBrake = 3.0f;     ///< N·s per wheel per step with neither pedal pressed

    /// The tuning a JSON object describes; on error returns nullopt and says which field and why.
    static std::optional<VehicleTuning> fromJson(const nlohmann::json& j, std::string& error);
};

}  // namespace kits
