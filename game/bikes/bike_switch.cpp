/*
 * Both public switches run the same activate() pass, one over Bikes and the other over bike2, so
 * switching in one list leaves the control flags of the other list's vehicles as they were.
 */
#include "game/bikes/bike_switch.h"

#include "kits/vehicle/follow_camera.h"
#include "kits/vehicle/vehicle_controller.h"

void BikeSwitch::describe(eng::Describer& d) {
    d.field("Bikes", Bikes);
    d.field("bike2", bike2);
    d.field("MyCamera", MyCamera);
    d.field("inst", inst);
    d.handler("CurrentBikeActive", std::function<void(int)>([this](int i) { CurrentBikeActive(i); }));
    d.handler("CurrentBikeActive2", std::function<void(int)>([this](int i) { CurrentBikeActive2(i); }));
}

void BikeSwitch::CurrentBikeActive(int current) { activate(Bikes, current); }
void BikeSwitch::CurrentBikeActive2(int current) { activate(bike2, current); }

void BikeSwitch::activate(std::vector<eng::Ref<eng::GameObject>>& list, int current) {
    // The walk goes on past the match, because it also takes control from the others; an index
    // outside the list, such as -1, matches nothing and leaves the camera alone.
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        auto* vehicle = list[static_cast<std::size_t>(i)]->getComponent<kits::VehicleController>();
        if (i == current) {
            auto* cam = MyCamera->getComponent<kits::FollowCamera>();
            if (cam) {
                cam->target = *list[static_cast<std::size_t>(i)];
                cam->viewIndex = 0;
                if (vehicle) {
                    cam->viewpoints = vehicle->cameraViewpoints;
                    cam->rider = vehicle->rider;
                }
                // Comes last, once target, view index, viewpoints and rider are set.
                cam->snap();
            }
            if (vehicle) vehicle->activeControl = true;
        } else if (vehicle) {
            vehicle->activeControl = false;
        }
    }
}
