#include "game/camera/camorbit.h"

#include "engine/graphics/graphics.h"

void camorbit::describe(eng::Describer& d) {
    d.field("target", target);
    d.field("point.x", point.x);
    d.field("point.y", point.y);
    d.field("point.z", point.z);
    d.field("x", x);
    d.field("cameraRotateSpeed", cameraRotateSpeed);
}

void camorbit::start() {
    point = target->transform().position();
    transform().lookAt(point);
}

void camorbit::update() {
    float dt = engine().time().deltaTime;
    auto& in = engine().input();
    eng::GameObject* mainObject = engine().findWithTag("MainCamera");
    eng::Ref<eng::Camera> cam = mainObject ? mainObject->getComponent<eng::Camera>() : nullptr;
    cam.setName("Camera.main");
    if (in.pointerHeld()) {
        float d = eng::clampf(in.axis("Mouse X"), -2, 2);
        x = eng::lerp(x, d * cameraRotateSpeed, dt * 5);
        // A wider view left over from elsewhere is cut to the zoom range first.
        cam->fieldOfView = eng::clampf(cam->fieldOfView, 50, 60);
        cam->fieldOfView = eng::lerp(cam->fieldOfView, 50, dt);
    } else {
        x = eng::lerp(x, cameraRotateSpeed * 0.02f, dt * 10);
        cam->fieldOfView = eng::lerp(cam->fieldOfView, 60, dt);
    }
    // A step per frame, so the speed in degrees per second follows the frame rate.
    transform().rotateAround(point, eng::kUp, x);
}
