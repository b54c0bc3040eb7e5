#pragma once
// player_Car: the handler on the player's vehicle for what the vehicle meets on the track. It
// carries the vehicle's health: the bar fills whenever the vehicle comes into play, each hurdle hit
// takes a share of it, and a bar run down opens the revive offer once, until a paid revive or the
// next activation arms the check again. The failure controller reaches it through `inst`.
//
// The handler reads top to bottom in lifecycle order; each lifecycle step runs the vehicle's own
// steps first and the health steps last.
#include "engine/core/describe.h"
#include "engine/core/engine.h"
#include "engine/physics/contact.h"
#include "engine/ui/widgets.h"

class player_Car : public eng::Behaviour<player_Car> {
public:
    static constexpr const char* kName = "player_Car";

    eng::Ref<eng::Slider> carhealth;  ///< the health bar; its value is the vehicle's health
    bool OTP = false;                 ///< the health check is armed
    /// The live handler, set each time its object becomes active.
    static inline eng::Ref<player_Car> inst;

    static constexpr float kFullHealth = 30;    ///< bar value on activation and after a paid revive
    static constexpr float kHurdleDamage = 10;  ///< taken by each hurdle hit
    static constexpr const char* kHurdleTag = "hurderl";

    void describe(eng::Describer& d) override;
    void onEnable() override;
    void update() override;
    void onCollisionEnter(eng::Collision& c) override;

private:
    // Health (player_car_health.cpp).
    void healthOnActivation();
    void healthOnCollision(const eng::Collision& c);
    void healthCheck();
};
