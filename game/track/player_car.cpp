/*
 * Forwards each engine callback to the track and health halves of player_Car, so activation resets
 * the stunt view and refills and rearms the health bar, and a frame glides the camera before it
 * tests the bar.
 */
#include "game/track/player_car.h"

void player_Car::describe(eng::Describer& d) {
    d.field("Player_Car_Camera", Player_Car_Camera);
    d.field("endingcam", endingcam);
    d.field("switcher", switcher);
    d.field("checker", checker);
    d.field("carhealth", carhealth);
    d.field("OTP", OTP);
    d.field("inst", inst);
    d.field("stunt_point_One", stunt_point_One);
    d.field("slowtxt", slowtxt);
    d.field("orgplayer", orgplayer);
    d.field("stuntplayer", stuntplayer);
    d.field("stuntplayer2", stuntplayer2);
    d.field("stuntplayer3", stuntplayer3);
    d.field("stuntplayer4", stuntplayer4);
    d.field("stuntplayer5", stuntplayer5);
    d.field("airplane", airplane);
    d.field("airplan47", airplan47);
    d.field("stunt_pos", stunt_pos);
    d.field("coin", coin);
    d.handler("changeCameraPosition", [this] { changeCameraPosition(); });
    d.handler("Onesec", [this] { Onesec(); });
}

void player_Car::onEnable() {
    // The vehicle activated last holds the shared handle; disabling a vehicle leaves it as it was.
    inst = this;
    trackOnActivation();
    healthOnActivation();
}

void player_Car::update() {
    stuntView();
    healthCheck();
}

void player_Car::onCollisionEnter(eng::Collision& c) { healthOnCollision(c); }
