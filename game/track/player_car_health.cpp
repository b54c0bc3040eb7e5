// The vehicle's health, members of player_Car.
#include "engine/core/object.h"
#include "game/play/zire_fail_script.h"
#include "game/track/player_car.h"

void player_Car::healthOnActivation() {
    carhealth->setValue(kFullHealth);
    OTP = true;
}

// The bar's own range clamps what is left.
void player_Car::healthOnCollision(const eng::Collision& c) {
    if (!c.gameObject || c.gameObject->tag() != kHurdleTag) return;
    if (carhealth->value() > 0) carhealth->setValue(carhealth->value() - kHurdleDamage);
}

// Runs once per frame; a bar at exactly 1 counts as run down.
void player_Car::healthCheck() {
    if (carhealth->value() > 1 || !OTP) return;
    ZireFailScript::inst.setName("ZireFailScript.inst");
    ZireFailScript& fail = *ZireFailScript::inst;
    fail.startRoutine(fail.revivefun());
    OTP = false;
}
