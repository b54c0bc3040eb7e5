#pragma once
// A nitro pickup: the player's vehicle driving through it gets a push along the pickup's forward
// direction, and the main camera's field of view sweeps toward Max and snaps back to 60. The
// picture goes; the volume stays live, so a second pass boosts again.
//
// The boost is one class-wide flag shared by every pickup, and every pickup runs the camera sweep
// while it is set, each with its own growing factor: n pickups move the camera n steps a frame.
// The flag outlives the scene but not a run: the level play controller clears it when a run starts.
// Each pickup finds the main camera once a boost.
#include "engine/core/describe.h"
#include "engine/core/engine.h"
#include "engine/graphics/graphics.h"

class nos : public eng::Behaviour<nos> {
public:
    static constexpr const char* kName = "nos";

    int Max = 75;                    ///< degrees the boost widens the camera toward; above 60 to show
    static inline bool NOS = false;  ///< a boost is running

    static constexpr float kPush = 30000;  ///< × the step: 600 m/s² for one 0.02 s step
    static constexpr float kRestFov = 60;  ///< degrees outside a boost

    void describe(eng::Describer& d) override;
    void onTriggerEnter(eng::Collider& other) override;
    void update() override;
    void NOSDESTROY();

    float factor() const { return t; }

private:
    float t = 0.01f;             ///< this pickup's share of the way toward Max per frame; only grows
    eng::Ref<eng::Camera> cam_;  ///< the main camera of the running boost
};
