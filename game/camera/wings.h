#pragma once
// Swings scenery about its x angle at a fixed (90, -90) heading. Reading the angle back through
// Euler angles keeps it within -90..90, so near 90 it rocks back and forth instead of circling.
#include "engine/core/describe.h"
#include "engine/core/engine.h"

class wings : public eng::Behaviour<wings> {
public:
    static constexpr const char* kName = "wings";

    float speed = 0;  ///< degrees per second

    void describe(eng::Describer& d) override { d.field("speed", speed); }
    void update() override {
        float angle = transform().eulerAngles().x + engine().time().deltaTime * speed;
        transform().setEulerAngles(eng::Vec3(angle, 90, -90));
    }
};
