#pragma once
// One arcade vehicle on Bullet's raycast vehicle: four wheels, engine, brake, steering, handbrake.
// Needs an eng::Rigidbody on the same object (added at awake if missing) and gives it a box collider
// of the tuning's chassis size when the object has no collider of its own.
//
// Input (axes "Horizontal" and "Vertical", Space for the handbrake; keyboard, gamepad and the
// on-screen controls all feed the same axes) reaches the vehicle only while activeControl is true.
// Code may still drive it: holdThrottle() and drive() are not player input.
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/fresh_state.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "kits/vehicle/vehicle_tuning.h"

namespace eng {
class Rigidbody;
}

namespace kits {

/// What the vehicle is asked to do in one physics step.
struct DriveInput {
    /// Sticks are read in steps of 1/kStickSteps (finer than any gamepad's), so that a run's inputs
    /// can be kept exactly in a few bits each and played back to the same result.
    static constexpr float kStickSteps = 4096;
    static float stick(float v) { return std::round(eng::clampf(v, -1, 1) * kStickSteps) / kStickSteps; }

    float throttle = 0;  ///< -1..1; negative brakes, then reverses when nearly stopped
    float steer = 0;     ///< -1 left .. 1 right
    bool handbrake = false;
};

class VehicleController : public eng::Behaviour<VehicleController> {
public:
    static constexpr const char* kName = "VehicleController";

    bool activeControl = false;  ///< takes the player's input and drives only while true
    float speed = 0;             ///< km/h, forward speed (positive also when reversing); read-only
    std::vector<eng::Ref<eng::GameObject>> cameraViewpoints;  ///< this vehicle's alternative views
    eng::Ref<eng::GameObject> rider;                          ///< this vehicle's rider, for the camera
    VehicleTuning tuning;

    VehicleController();
    VehicleController(const VehicleController& o);
    ~VehicleController() override;

    void describe(eng::Describer& d) override;
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void fixedUpdate() override;

    /// Throttle `v` (-1..1) for the next physics step, whatever the input and the control flag.
    void holdThrottle(float v);
    /// Inputs from code (autopilot, bots) used instead of the devices while set; nullopt lifts it.
    void drive(std::optional<DriveInput> in);
    /// Extra push along the vehicle's forward axis for the next physics step, m/s² (nitro).
    void pushForward(float acceleration);
    /// Applies a new tuning now (rebuilds the wheels).
    void setTuning(const VehicleTuning& t);

    /// The inputs used in the last physics step.
    const DriveInput& lastInput() const { return last_; }
    /// Signed forward speed, km/h (negative when reversing).
    float forwardSpeed() const;
    /// Sideways speed, m/s (positive to the right).
    float sidewaysSpeed() const;
    int wheelsOnGround() const;
    eng::Rigidbody* body() const;

    struct State;

private:
    /// A key steers all or nothing, and full lock at speed spins the car off any bend: the share of
    /// full steer that asks for no more sideways pull than `playerCornering` at this speed, and
    /// turns the heading no faster than `playerTurnRate` (below about 60 km/h full lock would swing
    /// it round at 120 degrees a second, so a tap meant as a nudge put the car off the road).
    float playerSteerShare(const eng::Vec3& velocity) const;

    DriveInput last_;
    eng::FreshState<State> h_;
};

}  // namespace kits

// Made once, where the state is complete.
extern template class eng::FreshState<kits::VehicleController::State>;
