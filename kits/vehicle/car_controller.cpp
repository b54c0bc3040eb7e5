/*
 * Turns timed and held boost into a forward push, a flame and a longer chase distance. Drawing
 * frames and physics steps share nitroLeft_: update() counts it down and moves the camera, while
 * fixedUpdate() only asks nitroBurning() whether to push. start() must have found the flame holder
 * before a flame can show.
 */
#include "kits/vehicle/car_controller.h"

#include <algorithm>
#include <functional>

#include "engine/core/engine.h"
#include "kits/vehicle/follow_camera.h"
#include "kits/vehicle/vehicle_controller.h"

namespace kits {

void CarController::describe(eng::Describer& d) {
    d.field("chaseCamera", chaseCamera);
    d.field("cameraPullIn", cameraPullIn);
    d.field("nitroAcceleration", nitroAcceleration);
    d.field("stretchRate", stretchRate);
    d.field("maxDistance", maxDistance);
    d.field("pullInDistance", pullInDistance);
    d.field("boost", boost);
    d.handler("nitro", std::function<void(int)>([this](int s) { nitro(float(s)); }));
}

// Searches the children depth first, so a nested holder is found too; the scene-wide lookup is
// only the fallback.
void CarController::start() {
    // A flame holder of the car's own comes first: with several cars live, each keeps its flame.
    std::function<eng::GameObject*(eng::GameObject&)> own = [&](eng::GameObject& g) -> eng::GameObject* {
        for (auto* t : g.transform().children()) {
            if (t->gameObject().tag() == "booost") return &t->gameObject();
            if (auto* found = own(t->gameObject())) return found;
        }
        return nullptr;
    };
    eng::GameObject* mine = own(gameObject());
    boost = mine ? mine : engine().findWithTag("booost");
}

void CarController::update() {
    const float dt = engine().time().deltaTime;
    // Read before the countdown, so the frame that uses up the last of the timer still counts as
    // burning.
    const bool burning = nitroBurning();
    if (nitroLeft_ > 0) nitroLeft_ = std::max(0.0f, nitroLeft_ - dt);
    if (burning != wasBurning_ && !cameraPullIn) showFlame(burning);
    wasBurning_ = burning;
    if (cameraPullIn) {
        showFlame(false);
        float& dist = chaseCamera->followDistance;
        dist -= stretchRate * dt;
        if (dist <= pullInDistance) cameraPullIn = false;
    } else if (burning) {
        float& dist = chaseCamera->followDistance;
        // The test leaves a distance already beyond maxDistance alone, and min stops the last step
        // overshooting: 34.95 + 7 * 0.02 gives 35, not 35.09.
        if (dist < maxDistance) dist = std::min(maxDistance, dist + stretchRate * dt);
    }
}

void CarController::fixedUpdate() {
    if (!nitroBurning()) return;
    if (auto* v = vehicle()) v->pushForward(nitroAcceleration);
}

// Burns add up: 3 s on top of 2 s left makes 5. Zero or negative values are ignored, so a call
// cannot shorten a burn.
void CarController::nitro(float seconds) {
    if (seconds > 0) nitroLeft_ += seconds;
}

void CarController::setBoostHeld(bool held) { buttonHeld_ = held; }

// A timed burn is tested first and so runs on even without control of the car.
bool CarController::nitroBurning() const {
    if (nitroLeft_ > 0) return true;
    // Held input is the player's: only while the car has control.
    auto* v = vehicle();
    if (!v || !v->activeControl) return false;
    return boostInput();
}

bool CarController::boostInput() const { return buttonHeld_ || engine().input().key(eng::Key::LeftShift); }

void CarController::showFlame(bool on) {
    if (!boost) return;  // no "booost" object in this scene: nothing to show
    if (eng::GameObject* flame = boost->child(0)) flame->setActive(on);
}

VehicleController* CarController::vehicle() const { return gameObject().getComponent<VehicleController>(); }

}  // namespace kits
