#include "kits/vehicle/vehicle_controller.h"

#include "engine/core/engine.h"
#include "engine/physics/rigidbody.h"

namespace kits {

struct VehicleController::State {};
VehicleController::Holder::Holder() = default;
VehicleController::Holder::Holder(const Holder&) {}
VehicleController::Holder::~Holder() = default;

VehicleController::VehicleController() = default;
VehicleController::VehicleController(const VehicleController& o) = default;
VehicleController::~VehicleController() = default;

void VehicleController::describe(eng::Describer& d) {
    d.field("activeControl", activeControl);
    d.field("speed", speed);
    d.field("cameraViewpoints", cameraViewpoints);
    d.field("rider", rider);
}
void VehicleController::awake() {}
void VehicleController::onEnable() {}
void VehicleController::onDisable() {}
void VehicleController::fixedUpdate() {}
void VehicleController::holdThrottle(float) {}
void VehicleController::drive(std::optional<DriveInput>) {}
void VehicleController::pushForward(float) {}
void VehicleController::setTuning(const VehicleTuning& t) { tuning = t; }
float VehicleController::forwardSpeed() const { return 0; }
float VehicleController::sidewaysSpeed() const { return 0; }
int VehicleController::wheelsOnGround() const { return 0; }
eng::Rigidbody* VehicleController::body() const { return gameObject().getComponent<eng::Rigidbody>(); }

}  // namespace kits
