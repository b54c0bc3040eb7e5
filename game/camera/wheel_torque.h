#pragma once
// A driven wheel of a scripted scenery car: it holds the motor torque it is given and turns its
// object about its own y axis (a wheel cylinder's axle) in proportion, so a started car visibly
// rolls its wheels.
#include "engine/core/describe.h"
#include "engine/core/engine.h"

class WheelTorque : public eng::Behaviour<WheelTorque> {
public:
    static constexpr const char* kName = "WheelTorque";
    /// Degrees per second of wheel spin per unit of torque.
    static constexpr float kSpinPerTorque = 1.2f;

    float motorTorque = 0;  ///< N·m

    void describe(eng::Describer& d) override { d.field("motorTorque", motorTorque); }
    void update() override {
        if (motorTorque != 0)
            transform().rotate(eng::kUp, motorTorque * kSpinPerTorque * engine().time().deltaTime);
    }
};
