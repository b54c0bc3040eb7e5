#include "kits/vehicle/vehicle_look.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/graphics/graphics.h"
#include "engine/physics/rigidbody.h"
#include "kits/vehicle/vehicle_controller.h"

namespace kits {

namespace {
constexpr float kG = 9.81f;
// Cylinders stand along y; a wheel's axle runs along the car's x.
const eng::Quat kAxle = eng::angleAxis(90, {0, 0, 1});
}  // namespace

void VehicleLook::describe(eng::Describer& d) {
    d.field("body", body);
    d.field("wheels", wheels);
    d.field("engineSound", engineSound);
    d.field("dust", dust);
    d.field("maxLean", maxLean);
    d.number("spin", spin_);
    d.number("steer", steer_);
    d.number("lean", lean_);
}

void VehicleLook::lateUpdate() {
    auto* v = gameObject().getComponent<VehicleController>();
    if (!v) return;
    float dt = engine().time().deltaTime;
    const VehicleTuning& t = v->tuning;
    const float kmh = v->forwardSpeed();  // asked once: the same answer all through this call
    float ms = kmh / 3.6f;
    bool grounded = v->wheelsOnGround() > 0;

    // Rolling: the distance covered over the wheel's radius; in the air the wheels keep turning.
    if (t.wheelRadius > 0) spin_ = std::fmod(spin_ + ms / t.wheelRadius * eng::kRad2Deg * dt, 360.0f);
    // Steering: the input's share of the lock the vehicle has at this speed, eased at its steer speed.
    float speedShare = std::clamp(std::abs(kmh) / std::max(t.topSpeed, 1.0f), 0.0f, 1.0f);
    float want = v->lastInput().steer * t.maxSteerAngle * (1 - speedShare * (1 - t.highSpeedSteer));
    float k = 1 - std::exp(-t.steerSpeed * 4 * dt);
    steer_ += (want - steer_) * k;
    // Leaning out of a curve: sideways acceleration is speed times the turn rate.
    float targetLean = 0;
    if (auto* rb = v->body(); rb && grounded) {
        float yawRate = glm::dot(rb->angularVelocity(), transform().up());
        float lateralG = ms * yawRate / kG;
        targetLean = std::clamp(lateralG * leanPerG, -maxLean, maxLean);
    }
    lean_ += (targetLean - lean_) * (1 - std::exp(-6 * dt));

    // The engine follows the speed and the load the driver asks for.
    if (eng::AudioSource* s = engineSound.get()) {
        float load = std::clamp(std::abs(v->lastInput().throttle), 0.0f, 1.0f);
        s->pitch = idlePitch + (topPitch - idlePitch) * speedShare + loadPitch * load;
        s->volume = v->activeControl ? std::clamp(idleVolume + loadVolume * load, 0.0f, 1.0f) : 0.0f;
    }

    // The parts are posed only for a drawn frame: headless nobody sees them.
    if (!engine().drawsFrames()) return;
    // All four roll alike and the front two steer alike: each turn is worked out once.
    const eng::Quat roll = eng::angleAxis(spin_, eng::kRight);
    const eng::Quat front = eng::angleAxis(steer_, eng::kUp);
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        eng::GameObject* w = wheels[i].get();
        if (!w) continue;
        eng::Quat yaw = i < 2 ? front : eng::Quat(1, 0, 0, 0);
        w->transform().setLocalRotation(yaw * roll * kAxle);
    }
    if (eng::GameObject* b = body.get())
        b->transform().setLocalRotation(eng::angleAxis(lean_, eng::kForward));
    raiseDust(*v, grounded, dt);
}

// A landing's puff grows with the time in the air; a slide's trail (or a locked rear axle's) with
// how fast the tyres slip.
void VehicleLook::raiseDust(const VehicleController& v, bool grounded, float dt) {
    eng::ParticleEmitter* d = dust.get();
    if (!d) return;
    if (grounded && airTime_ >= landingAirTime) d->burst(std::clamp(static_cast<int>(airTime_ * 16), 8, 28));
    airTime_ = grounded ? 0 : airTime_ + dt;
    float slip = grounded ? std::abs(v.sidewaysSpeed()) : 0;
    bool locked = grounded && v.lastInput().handbrake && std::abs(v.forwardSpeed()) > 15;
    d->rate = slip > skidSpeed || locked ? std::min(20 + slip * 10, 90.0f) : 0;
}

}  // namespace kits
