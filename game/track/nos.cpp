#include "game/track/nos.h"

#include "engine/graphics/graphics.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

void nos::describe(eng::Describer& d) {
    d.field("Max", Max);
    d.field("t", t);
    d.flag("NOS", NOS);
    d.handler("NOSDESTROY", [this] { NOSDESTROY(); });
}

void nos::onTriggerEnter(eng::Collider& other) {
    eng::GameObject& hit = other.gameObject();
    if (!hit.parent()) return;  // no root to test
    // The vehicle's root; our vehicles wait in holder objects (the garage row, the start point), so
    // the outermost object tagged "Player" on the way up stands for it.
    eng::GameObject* r = &hit.transform().root().gameObject();
    for (eng::GameObject* g = &hit; g; g = g->parent())
        if (g->tag() == "Player") r = g;
    engine().log().info("Nos :" + r->name() + " (GameObject)");
    if (r->tag() != "Player") return;
    eng::Ref<eng::Rigidbody> body = r->getComponent<eng::Rigidbody>();
    body.setName("Rigidbody");
    body->addForce(transform().forward() * (kPush * engine().time().deltaTime), eng::ForceMode::Acceleration);
    NOS = true;
    NOSDESTROY();
    engine().log().info("Nos");
}

void nos::NOSDESTROY() {
    eng::Ref<eng::Sprite> picture = gameObject().getComponent<eng::Sprite>();
    picture.setName("Sprite");
    picture->setEnabled(false);
}

void nos::update() {
    if (!NOS) {
        cam_ = {};
        return;
    }
    // Looked up once a boost, and again only if that camera stops being the one the scene shows.
    if (!cam_ || !cam_->isActiveAndEnabled()) {
        cam_ = eng::Camera::main(engine());
        cam_.setName("Camera.main");
    }
    eng::Ref<eng::Camera>& cam = cam_;
    // Written into a buffer: the line comes every frame of a boost, and a short line is kept by the
    // log without a heap block of its own.
    char line[48] = "NOS :";
    const std::size_t head = 5;
    engine().log().info({line, head + eng::writeTextOf(cam->fieldOfView, line + head)});
    // At a factor of 1 the view lands on Max exactly, so the boost is sure to end there.
    float to = static_cast<float>(Max);
    cam->fieldOfView = t >= 1 ? to : eng::lerp(cam->fieldOfView, to, t);
    t += 0.1f * engine().time().deltaTime;
    if (cam->fieldOfView >= to) {
        NOS = false;
        cam->fieldOfView = kRestFov;
    }
}
