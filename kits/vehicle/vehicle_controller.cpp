#include "kits/vehicle/vehicle_controller.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/fresh_state_impl.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace kits {

namespace {
constexpr float kMsToKmh = 3.6f;
// These are Bullet's wheel indices, given out in the order of addWheel(), so they must match
// mounts in setTuning().
enum Wheel { kFrontLeft, kFrontRight, kRearLeft, kRearRight };
}  // namespace

struct VehicleController::State {
    std::unique_ptr<btVehicleRaycaster> rays;
    std::unique_ptr<btRaycastVehicle> vehicle;
    btRigidBody* chassis = nullptr;  // the body the vehicle was built on
    eng::PhysicsWorld* world = nullptr;
    float steer = 0;                 // current steer, -1..1 of full lock
    std::optional<float> held;       // throttle held for the next step
    std::optional<DriveInput> code;  // inputs from code
    float push = 0;                  // m/s² forward for the next step

    // The order matters: the world holds a plain pointer to the vehicle, and the vehicle one to
    // the raycaster, so each is let go before what it points to is freed. Steer, waiting requests
    // and code inputs are kept, so a rebuild does not lose them.
    void drop() {
        if (vehicle && world) world->bullet().removeAction(vehicle.get());
        vehicle.reset();
        rays.reset();
        chassis = nullptr;
    }
    ~State() { drop(); }
};

VehicleController::VehicleController() = default;
VehicleController::VehicleController(const VehicleController& o) = default;
VehicleController::~VehicleController() = default;

void VehicleController::describe(eng::Describer& d) {
    d.field("activeControl", activeControl);
    d.field("speed", speed);
    d.field("cameraViewpoints", cameraViewpoints);
    d.field("rider", rider);
    d.field("mass", tuning.mass);
    d.field("engineForce", tuning.engineForce);
    d.field("topSpeed", tuning.topSpeed);
    d.field("grip", tuning.grip);
}

// Activation ----------------------------------------------------------------------------------------

void VehicleController::awake() {
    eng::GameObject& g = gameObject();
    if (!g.getComponent<eng::Rigidbody>()) g.addComponent<eng::Rigidbody>().mass = tuning.mass;
    bool hasHull = false;
    // Trigger colliders do not count as a hull, since they would not hold the car up; a car with
    // only triggers still gets the box.
    for (auto* c : g.getComponentsInChildren<eng::Collider>(true)) hasHull = hasHull || !c->isTrigger;
    if (!hasHull) {
        auto& box = g.addComponent<eng::BoxCollider>();
        box.size = tuning.chassisSize;
        box.center = eng::Vec3(0, -tuning.centerOfMassHeight, 0);
    }
}

void VehicleController::onEnable() { h_->world = &eng::PhysicsWorld::of(engine()); }

void VehicleController::onDisable() {
    // With the vehicle gone, the next fixedUpdate() after enabling builds a new one. Inputs set by
    // drive() stay in force across this.
    h_->drop();
    speed = 0;
}

// Per physics step ----------------------------------------------------------------------------------

float VehicleController::playerSteerShare(const eng::Vec3& velocity) const {
    const VehicleTuning& t = tuning;
    const float ms = std::abs(glm::dot(velocity, transform().forward()));
    if (ms < 1 || (t.playerCornering <= 0 && t.playerTurnRate <= 0)) return 1;
    const float share = 1 - (1 - t.highSpeedSteer) * eng::clampf(ms * kMsToKmh / t.topSpeed, 0, 1);
    const float full = t.maxSteerAngle * eng::kDeg2Rad * share;
    // A wheel turned by `angle` swings the heading at speed * tan(angle) / wheelBase.
    float want = full;
    if (t.playerCornering > 0) want = std::min(want, std::atan(t.wheelBase * t.playerCornering / (ms * ms)));
    if (t.playerTurnRate > 0)
        want = std::min(want, std::atan(t.wheelBase * t.playerTurnRate * eng::kDeg2Rad / ms));
    return std::min(1.0f, want / full);
}

void VehicleController::fixedUpdate() {
    State& s = *h_;
    eng::Rigidbody* rb = body();
    if (!rb || !rb->isActiveAndEnabled()) return;
    s.world->flush();
    if (rb->btBody() != s.chassis || !s.vehicle) setTuning(tuning);
    if (!s.vehicle) return;
    // A chassis must never fall asleep under a waiting driver (a kinematic spell resets this).
    if (s.chassis->getActivationState() != DISABLE_DEACTIVATION)
        s.chassis->forceActivationState(DISABLE_DEACTIVATION);

    // What drives this step: code first, then the player's devices (only with control).
    DriveInput in;
    float keyShare = 0;  // the player's share of full lock at this speed; 0 when code steers
    if (s.code) {
        in = *s.code;
    } else if (activeControl) {
        eng::Input& input = engine().input();
        in.throttle = input.axis("Vertical");
        in.steer = input.axis("Horizontal");
        // Driving code (the autopilot, a replay, a scenario's hold) steers finely on its own.
        if (!input.axisOverridden("Horizontal")) {
            keyShare = playerSteerShare(rb->velocity());
            in.steer = eng::clampf(in.steer, -1, 1) * keyShare;
        }
        in.handbrake = input.key(eng::Key::Space);
    }
    if (s.held) in.throttle = *s.held;
    s.held.reset();
    in.throttle = DriveInput::stick(in.throttle);
    in.steer = DriveInput::stick(in.steer);
    last_ = in;

    const float dt = engine().time().deltaTime;
    const VehicleTuning& t = tuning;
    btRaycastVehicle& v = *s.vehicle;
    eng::Transform& tr = transform();
    const eng::Vec3 fwd = tr.forward(), up = tr.up();
    const eng::Vec3 vel = rb->velocity();
    const float fwdKmh = glm::dot(vel, fwd) * kMsToKmh;
    speed = std::abs(fwdKmh);

    // Engine and brakes: a backward stick brakes while rolling forward, then reverses.
    float drive = 0, brake = 0;
    if (in.throttle > 0.01f) {
        if (fwdKmh < -2)
            brake = in.throttle * t.brakeForce;
        else if (fwdKmh < t.topSpeed)
            drive = in.throttle * t.engineForce * std::min(1.0f, (t.topSpeed - fwdKmh) / 10);
    } else if (in.throttle < -0.01f) {
        if (fwdKmh > 2)
            brake = -in.throttle * t.brakeForce;
        else if (-fwdKmh < t.reverseTopSpeed)
            drive = in.throttle * t.engineForce * 0.5f;
    } else {
        brake = t.idleBrake;
    }
    for (int w = 0; w < 4; ++w) {
        v.applyEngineForce(drive / 4, w);
        v.setBrake(brake, w);
    }
    if (in.handbrake) {
        v.applyEngineForce(0, kRearLeft);
        v.applyEngineForce(0, kRearRight);
        v.setBrake(t.handbrakeForce, kRearLeft);
        v.setBrake(t.handbrakeForce, kRearRight);
    }

    // Steering follows the stick at steerSpeed and narrows with speed.
    // A key is all or nothing, so the player's turn-in builds up over keySteerTime: a tap nudges
    // the nose, a held key reaches full lock. Letting go eases back in half that time: springing
    // straight at steerSpeed undid a bend's lock in a blink, so every short let-go in a bend cost a
    // whole turn-in again and a bend could not be held by tapping.
    float step = t.steerSpeed * dt;
    const bool turningIn = in.steer * s.steer >= 0 && std::abs(in.steer) > std::abs(s.steer);
    if (keyShare > 0 && t.keySteerTime > 0)
        step = std::min(step, keyShare / (turningIn ? t.keySteerTime : t.keySteerTime / 2) * dt);
    s.steer += eng::clampf(in.steer - s.steer, -step, step);
    float share = 1 - (1 - t.highSpeedSteer) * eng::clampf(speed / t.topSpeed, 0, 1);
    float angle = s.steer * t.maxSteerAngle * eng::kDeg2Rad * share;
    v.setSteeringValue(angle, kFrontLeft);
    v.setSteeringValue(angle, kFrontRight);

    const int grounded = wheelsOnGround();
    if (grounded > 0) {
        rb->addForce(-up * (t.downforce * speed / kMsToKmh), eng::ForceMode::Acceleration);
    } else {
        // In the air: level out towards upright, damp the spin, let the stick pitch the nose.
        eng::Vec3 axis = glm::cross(up, eng::kUp);
        float tilt = std::asin(eng::clampf(glm::length(axis), 0, 1));
        if (glm::dot(up, eng::kUp) < 0) tilt = 3.14159265f - tilt;
        eng::Vec3 turn(0);
        if (glm::length(axis) > 1e-4f) turn += glm::normalize(axis) * (tilt * t.selfRighting * dt);
        eng::Vec3 w = rb->angularVelocity();
        eng::Vec3 pitchRoll = w - up * glm::dot(w, up);
        turn -= pitchRoll * eng::clampf(2.0f * dt, 0, 1);
        turn += tr.right() * (in.throttle * t.airControl * dt);
        rb->addTorque(turn, eng::ForceMode::VelocityChange);
    }
    if (s.push != 0) rb->addForce(fwd * s.push, eng::ForceMode::Acceleration);
    s.push = 0;
}

// Handlers ------------------------------------------------------------------------------------------

void VehicleController::holdThrottle(float v) { h_->held = eng::clampf(v, -1, 1); }

// Stays in force from step to step until replaced or lifted, unlike holdThrottle().
void VehicleController::drive(std::optional<DriveInput> in) { h_->code = in; }

// Calls before the same step add up: two of 12 push with 24.
void VehicleController::pushForward(float acceleration) { h_->push += acceleration; }

// Stores the tuning even when there is no body or world yet; fixedUpdate() then builds from it
// later. The old vehicle is dropped before the new one is made, so the world does not run both on
// one chassis.
void VehicleController::setTuning(const VehicleTuning& t) {
    tuning = t;
    State& s = *h_;
    eng::Rigidbody* rb = body();
    s.drop();
    if (!rb || !s.world) return;
    rb->mass = t.mass;
    btRigidBody* chassis = rb->btBody();
    if (!chassis) return;
    chassis->setActivationState(DISABLE_DEACTIVATION);
    s.chassis = chassis;
    s.rays = s.world->vehicleRaycaster(*rb);
    btRaycastVehicle::btVehicleTuning bt;
    bt.m_suspensionStiffness = t.suspensionStiffness;
    bt.m_suspensionCompression = t.suspensionCompression;
    bt.m_suspensionDamping = t.suspensionDamping;
    // Passed on unconverted, and Bullet reads this field in centimetres, so the tuning must hold
    // centimetres too.
    bt.m_maxSuspensionTravelCm = t.maxSuspensionTravel;
    bt.m_frictionSlip = t.grip;
    // Room for hard landings: each spring may carry four times the car's weight.
    bt.m_maxSuspensionForce = t.mass * 9.81f * 4;
    s.vehicle = std::make_unique<btRaycastVehicle>(bt, chassis, s.rays.get());
    // Axis indices for right, up and forward: x, y and z. The mounts below rely on this, with
    // front wheels at +z and left ones at -x.
    s.vehicle->setCoordinateSystem(0, 1, 2);
    const float x = t.trackWidth / 2, z = t.wheelBase / 2, y = t.wheelHeight;
    const btVector3 down(0, -1, 0), axle(-1, 0, 0);
    const btVector3 mounts[4] = {{-x, y, z}, {x, y, z}, {-x, y, -z}, {x, y, -z}};
    for (int w = 0; w < 4; ++w) {
        btWheelInfo& wi =
            s.vehicle->addWheel(mounts[w], down, axle, t.suspensionRestLength, t.wheelRadius, bt, w < 2);
        // Bullet's tuning struct has no field for roll influence, so it is set on each wheel.
        wi.m_rollInfluence = t.rollInfluence;
    }
    // From here Bullet updates the vehicle in its own steps, until drop() removes it.
    s.world->bullet().addAction(s.vehicle.get());
}

// Readings ------------------------------------------------------------------------------------------

float VehicleController::forwardSpeed() const {
    // Needs only the Rigidbody, so it also reads while no vehicle is built.
    eng::Rigidbody* rb = body();
    return rb ? glm::dot(rb->velocity(), transform().forward()) * kMsToKmh : 0.0f;
}

float VehicleController::sidewaysSpeed() const {
    eng::Rigidbody* rb = body();
    return rb ? glm::dot(rb->velocity(), transform().right()) : 0.0f;
}

int VehicleController::wheelsOnGround() const {
    const State& s = *h_;
    // No vehicle, as after onDisable(), counts as airborne, so a GripAssist with groundedOnly
    // stops acting as well.
    if (!s.vehicle) return 0;
    int n = 0;
    for (int w = 0; w < s.vehicle->getNumWheels(); ++w)
        n += s.vehicle->getWheelInfo(w).m_raycastInfo.m_isInContact;
    return n;
}

eng::Rigidbody* VehicleController::body() const { return gameObject().getComponent<eng::Rigidbody>(); }

}  // namespace kits

// The state is complete only here.
template class eng::FreshState<kits::VehicleController::State>;
