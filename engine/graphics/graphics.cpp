/*
 * Stamps when and where a burst began, and keeps the engine's live cameras in object serial order
 * so one walk finds the main one.
 */
#include "engine/graphics/graphics.h"

#include "engine/core/engine.h"

namespace eng {

void ParticleBurst::onEnable() {
    startedAt = engine().time().unscaledTime;
    startedFrom = transform().position();
}

Camera* Camera::main(Engine& e) {
    Camera* first = nullptr;
    for (Camera* c : e.liveCameras()) {
        if (c->gameObject().tag() == "MainCamera") return c;
        if (!first) first = c;
    }
    return first;
}

void Camera::onEnable() {
    if (listed_.engine) return;
    listed_.engine = &engine();
    auto& list = listed_.engine->liveCameras();
    const auto serial = gameObject().serial();
    // Goes after equal serials: with 2, 5, 5 listed, a new 5 lands fourth.
    auto at = list.begin();
    while (at != list.end() && (*at)->gameObject().serial() <= serial) ++at;
    list.insert(at, this);
}

void Camera::onDisable() { unlist(); }
void Camera::onDestroy() { unlist(); }
Camera::~Camera() { unlist(); }

void Camera::unlist() {
    if (!listed_.engine) return;
    std::erase(listed_.engine->liveCameras(), this);
    // Turns later calls from onDestroy and the destructor into no-ops, and lets onEnable list it
    // again.
    listed_.engine = nullptr;
}

}  // namespace eng
