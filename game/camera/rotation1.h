#pragma once
// Spins scenery about its own axes, x then y then z, at `speed` degrees per second.
#include "engine/core/describe.h"
#include "engine/core/engine.h"

class rotation1 : public eng::Behaviour<rotation1> {
public:
    static constexpr const char* kName = "rotation1";

    bool x = false;
    bool y = false;
    bool z = false;
    float speed = 5;  ///< degrees per second

    void describe(eng::Describer& d) override {
        d.field("x", x);
        d.field("y", y);
        d.field("z", z);
        d.field("speed", speed);
    }
    void update() override {
        float step = speed * engine().time().deltaTime;
        if (x) transform().rotate(eng::kRight, step);
        if (y) transform().rotate(eng::kUp, step);
        if (z) transform().rotate(eng::kForward, step);
    }
};
