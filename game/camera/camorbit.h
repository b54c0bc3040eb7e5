#pragma once
// Turns its object round a fixed point: a slow drift when left alone, the pointer drag's speed
// while the player drags, with the main camera zooming in a little during the drag.
#include "engine/core/describe.h"
#include "engine/core/engine.h"

class camorbit : public eng::Behaviour<camorbit> {
public:
    static constexpr const char* kName = "camorbit";

    eng::Ref<eng::GameObject> target;  ///< its position at start is the orbit centre
    eng::Vec3 point{0, 0, 0};          ///< orbit centre, world space, taken once at start
    float x = 0;                       ///< degrees turned per frame
    float cameraRotateSpeed = 5;

    void describe(eng::Describer& d) override;
    void start() override;
    void update() override;
};
