#pragma once
// Two lamps taking turns like a warning light, every half second of real time (it keeps blinking
// while the game is paused).
#include "engine/core/describe.h"
#include "engine/core/engine.h"
#include "engine/core/routine.h"

class lightchager : public eng::Behaviour<lightchager> {
public:
    static constexpr const char* kName = "lightchager";

    eng::Ref<eng::GameObject> red;
    eng::Ref<eng::GameObject> blue;
    bool changeer = false;  ///< true after the red lamp was switched on

    void describe(eng::Describer& d) override {
        d.field("red", red);
        d.field("blue", blue);
        d.field("changeer", changeer);
    }
    void start() override { startRoutine(lighter()); }

    eng::Routine lighter() {
        for (;;) {
            co_await eng::WaitRealSeconds{0.5};
            changeer = !changeer;
            blue->setActive(!changeer);
            red->setActive(changeer);
        }
    }
};
