// BikeSwitch over two lists of five vehicles and one follow camera.
#include <gtest/gtest.h>

#include "engine/settings/settings.h"
#include "game/bikes/bike_switch.h"
#include "kits/vehicle/follow_camera.h"
#include "kits/vehicle/vehicle_controller.h"

namespace {

// Builds the scene the tests share: two lists of five vehicles, a switch that knows both, and one
// follow camera. The tests call the switch and then read each vehicle's control flag and the
// camera's target, view, viewpoints and rider.
struct Switch : ::testing::Test {
    eng::Engine e;
    // Declared after the engine because opening the store takes its log. Members are destroyed in
    // reverse order, so the store closes while that log still exists.
    std::unique_ptr<eng::Settings> settings = eng::Settings::open(":memory:", e.log());
    BikeSwitch* sw = nullptr;
    kits::FollowCamera* cam = nullptr;

    Switch() {
        e.setSettings(settings.get());
        e.registerScene("T", [this](eng::Engine& en) {
            sw = &en.create("Switch").addComponent<BikeSwitch>();
            auto& c = en.create("Camera");
            cam = &c.addComponent<kits::FollowCamera>();
            sw->MyCamera = c;
            for (auto* list : {&sw->Bikes, &sw->bike2})
                for (int i = 0; i < 5; ++i) {
                    auto& v = en.create((list == &sw->Bikes ? "A" : "B") + std::to_string(i));
                    v.transform().setPosition({static_cast<float>(i) * 10, 0, 0});
                    auto& vc = v.addComponent<kits::VehicleController>();
                    // Every vehicle starts in control, so an untouched list can be told by its
                    // five true values.
                    vc.activeControl = true;
                    // View and rider are separate objects for each vehicle, so the checks can tell
                    // whose the camera took over.
                    vc.cameraViewpoints = {en.create("View", &v)};
                    vc.rider = en.create("Rider", &v);
                    list->push_back(v);
                }
        });
        e.loadSceneNow("T");
    }
    // The engine outlives the settings, so its pointer to them is cleared before they are
    // destroyed.
    ~Switch() override { e.setSettings(nullptr); }
    static std::vector<bool> control(const std::vector<eng::Ref<eng::GameObject>>& list) {
        std::vector<bool> out;
        for (auto& v : list) out.push_back(v->getComponent<kits::VehicleController>()->activeControl);
        return out;
    }
};

TEST_F(Switch, ChosenVehicleGetsControlAndTheChaseViewWithItsOwnViewpointsAndRider) {
    EXPECT_EQ(BikeSwitch::inst.get(), sw);
    // Any view but 0 would do: the check for 0 below must see a reset.
    cam->viewIndex = 2;
    sw->CurrentBikeActive(2);
    EXPECT_EQ(control(sw->Bikes), (std::vector<bool>{false, false, true, false, false}));
    EXPECT_EQ(control(sw->bike2), std::vector<bool>(5, true));  // the other list is untouched
    EXPECT_EQ(cam->target.get(), sw->Bikes[2].get());
    EXPECT_EQ(cam->viewIndex, 0);
    auto* v = sw->Bikes[2]->getComponent<kits::VehicleController>();
    ASSERT_EQ(cam->viewpoints.size(), 1u);
    EXPECT_EQ(cam->viewpoints[0].get(), v->cameraViewpoints[0].get());
    EXPECT_EQ(cam->rider.get(), v->rider.get());

    // The two lists are independent: this moves the camera to B4, while A2 keeps control in its
    // own list.
    sw->CurrentBikeActive2(4);
    EXPECT_EQ(control(sw->bike2), (std::vector<bool>{false, false, false, false, true}));
    EXPECT_EQ(control(sw->Bikes), (std::vector<bool>{false, false, true, false, false}));
    EXPECT_EQ(cam->target.get(), sw->bike2[4].get());
}

TEST_F(Switch, IndexOutsideTheListTakesControlFromAllAndLeavesTheCamera) {
    for (int bad : {-1, 5}) {
        SCOPED_TRACE(bad);
        sw->CurrentBikeActive(1);
        // Set after the valid choice, which resets the view to 0. The 1 read at the end then shows
        // that the bad index, just below or just above 0 to 4, did not touch the camera.
        cam->viewIndex = 1;
        sw->CurrentBikeActive(bad);
        EXPECT_EQ(control(sw->Bikes), std::vector<bool>(5, false));
        EXPECT_EQ(cam->target.get(), sw->Bikes[1].get());
        EXPECT_EQ(cam->viewIndex, 1);
    }
}

}  // namespace
