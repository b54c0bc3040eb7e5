#pragma once
// The car kit's controller, beside a VehicleController on the same object: nitro (a timed burn from
// nitro(), or held on LeftShift / the on-screen boost button while the car has control), the boost
// flame (first child of the object tagged "booost", found at start: one under the car itself first,
// else the scene's) and the chase camera's distance.
// While nitro burns the flame shows and the camera's follow distance grows by stretchRate per
// second while below maxDistance. cameraPullIn, once set, hides the flame and shortens the distance
// by stretchRate per second of scaled time until it is pullInDistance or less, then clears itself;
// while it is set, nitro does not lengthen the distance.
#include "engine/core/describe.h"
#include "engine/core/object.h"

namespace kits {

class FollowCamera;
class VehicleController;

class CarController : public eng::Behaviour<CarController> {
public:
    static constexpr const char* kName = "CarController";

    eng::Ref<FollowCamera> chaseCamera;
    bool cameraPullIn = false;
    float nitroAcceleration = 12.0f;  ///< m/s² forward push while nitro burns
    float stretchRate = 7.0f;         ///< m/s the chase distance changes with nitro and pull-in
    float maxDistance = 35.0f;        ///< m, nitro lengthens the distance while below this
    float pullInDistance = 17.0f;     ///< m, the pull-in stops at or below this
    eng::Ref<eng::GameObject> boost;  ///< the object tagged "booost"; its first child is the flame

    void describe(eng::Describer& d) override;
    void start() override;
    void update() override;
    void fixedUpdate() override;

    /// Burns nitro for `seconds` of scaled time (added to what is left).
    void nitro(float seconds);
    /// The on-screen boost button: burns while held.
    void setBoostHeld(bool held);
    bool nitroBurning() const;
    /// The player asks for boost: the on-screen button or LeftShift held (with or without control).
    bool boostInput() const;
    float nitroLeft() const { return nitroLeft_; }

private:
    void showFlame(bool on);
    VehicleController* vehicle() const;
    float nitroLeft_ = 0;
    bool buttonHeld_ = false;
    bool wasBurning_ = false;
};

}  // namespace kits
