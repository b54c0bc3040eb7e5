#pragma once
// The garage's showroom, at the spot where the garage cars stand: a turntable floor under the car,
// the garage camera circling it slowly (the car reads as turning on the table), and a key light:
// while the garage is open the sun shines from over the camera's shoulder, so the side of the car
// the player looks at is lit whatever the level's sun does; it gets its own way back on Select.
#include "engine/core/describe.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace content {

class GarageKeyLight : public eng::Behaviour<GarageKeyLight> {
public:
    static constexpr const char* kName = "GarageKeyLight";
    eng::Ref<eng::GameObject> camera;  ///< the light comes from behind this camera's left shoulder

    void describe(eng::Describer& d) override { d.field("camera", camera); }
    void lateUpdate() override;
    void onDisable() override;

    /// The sun's pose the light took over and gives back; none until it has taken it.
    bool holdsSun() const { return held_; }

private:
    bool held_ = false;
    eng::Quat sunWas_{1, 0, 0, 0};
};

/// The showroom under `bikes` (the garage cars' holder), for cars whose origin stands `lift` above
/// the floor. Returns the stage: the garage camera's holder, shown and hidden as the garage is.
eng::GameObject& buildGarageStage(eng::Engine& e, eng::GameObject& bikes, float lift);

}  // namespace content
