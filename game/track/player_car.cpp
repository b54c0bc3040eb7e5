#include "game/track/player_car.h"

void player_Car::describe(eng::Describer& d) {
    d.field("carhealth", carhealth);
    d.field("OTP", OTP);
    d.field("inst", inst);
}

void player_Car::onEnable() {
    inst = this;
    healthOnActivation();
}

void player_Car::update() { healthCheck(); }

void player_Car::onCollisionEnter(eng::Collision& c) { healthOnCollision(c); }
