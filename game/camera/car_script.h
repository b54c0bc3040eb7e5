#pragma once
// A scenery car that starts rolling for good when Space is pressed: both rear wheels get the
// engine power as motor torque every frame from then on.
#include "engine/core/describe.h"
#include "engine/core/engine.h"
#include "game/camera/wheel_torque.h"

class carScript : public eng::Behaviour<carScript> {
public:
    static constexpr const char* kName = "carScript";

    eng::Ref<WheelTorque> wheelRR;
    eng::Ref<WheelTorque> wheelRL;
    int enginePower = 0;  ///< N·m per rear wheel
    bool go = false;

    void describe(eng::Describer& d) override {
        d.field("wheelRR", wheelRR);
        d.field("wheelRL", wheelRL);
        d.field("enginePower", enginePower);
        d.field("go", go);
    }
    void update() override {
        if (engine().input().keyDown(eng::Key::Space)) go = true;
        if (go) {
            wheelRR->motorTorque = static_cast<float>(enginePower);
            wheelRL->motorTorque = static_cast<float>(enginePower);
        }
    }
};
