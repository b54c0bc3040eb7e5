/*
 * Switches cameras, bike and controls around the helicopter's approach: off hides what the player
 * uses, and the two tagged triggers bring it back in stages.
 */
#include "game/track/helicopter.h"

#include "engine/physics/collider.h"

void helicopter::describe(eng::Describer& d) {
    d.field("anicam", anicam);
    d.field("bike2on", bike2on);
    d.field("bikecam", bikecam);
    d.field("helimain", helimain);
    d.field("motorbikecontrol", motorbikecontrol);
    d.handler("off", [this] { off(); });
}

// A moment after the garage shows it, once the garage's own switches are done.
void helicopter::onEnable() {
    invoke("off", 0.005f, [this] { off(); });
}

// The bike returns at the "start" trigger, the camera and controls only at "off".
void helicopter::off() {
    bike2on->setActive(false);
    bikecam->setActive(false);
    motorbikecontrol->setActive(false);
}

void helicopter::onTriggerEnter(eng::Collider& other) {
    // Other tags match neither test and change nothing.
    const std::string& tag = other.gameObject().tag();
    if (tag == "start") {
        anicam->setActive(false);
        bike2on->setActive(true);
    }
    if (tag == "off") {
        helimain->setActive(false);
        bikecam->setActive(true);
        motorbikecontrol->setActive(true);
    }
}
