#include "content/garage_stage.h"

#include "content/shapes.h"
#include "engine/graphics/graphics.h"
#include "game/camera/rotation1.h"

namespace content {

void GarageKeyLight::lateUpdate() {
    auto* sun = engine().findComponent<eng::Light>();
    eng::GameObject* cam = camera.get();
    if (!sun || !cam) return;
    eng::Transform& s = sun->transform();
    // Taken at the first frame, after every start-up step has set the level's sun.
    if (!held_) sunWas_ = s.rotation();
    held_ = true;
    const eng::Transform& c = cam->transform();
    eng::Vec3 toCar = c.forward(), right = c.right();
    // Low enough to light the sides, where the livery is, as well as the roof.
    eng::Vec3 along = glm::normalize(toCar + right * 0.6f + eng::Vec3(0, -0.6f, 0));
    s.lookAt(s.position() + along);
}

void GarageKeyLight::onDisable() {
    if (!held_) return;
    held_ = false;
    if (auto* sun = engine().findComponent<eng::Light>()) sun->transform().setRotation(sunWas_);
}

eng::GameObject& buildGarageStage(eng::Engine& e, eng::GameObject& bikes, float lift) {
    auto& stage = e.create("GarageStage", &bikes);
    auto& turn = stage.addComponent<rotation1>();
    turn.y = true;
    turn.speed = 12;

    auto& cam = e.create("GarageCamera", &stage);
    cam.setTag("MainCamera");
    cam.addComponent<eng::Camera>().fieldOfView = 50;
    // Close enough that the car fills the middle of the screen and the start gate's posts stay behind.
    cam.transform().setLocalPosition({4.0f, lift + 1.7f, 5.4f});
    cam.transform().lookAt(bikes.transform().position() + eng::Vec3(0, lift, 0));
    stage.addComponent<GarageKeyLight>().camera = cam;

    // Just over the road the cars stand on; the car's shadow falls on it.
    turntable(e, stage, 7.0f, 0.01f);
    return stage;
}

}  // namespace content
