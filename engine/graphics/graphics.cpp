#include "engine/graphics/graphics.h"

#include "engine/core/engine.h"

namespace eng {

void ParticleBurst::onEnable() {
    startedAt = engine().time().unscaledTime;
    startedFrom = transform().position();
}

Camera* Camera::main(Engine& e) {
    for (GameObject* g : e.findAllWithTag("MainCamera"))
        if (auto* c = g->getComponent<Camera>(); c && c->isActiveAndEnabled()) return c;
    return e.findComponent<Camera>();
}

}  // namespace eng
