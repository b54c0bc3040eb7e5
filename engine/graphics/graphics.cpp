#include "engine/graphics/graphics.h"

#include "engine/core/engine.h"

namespace eng {

void ParticleBurst::onEnable() { startedAt = engine().time().unscaledTime; }

void Animator::setBool(const std::string& name, bool v) {
    for (auto& [k, b] : bools_)
        if (k == name) {
            b = v;
            return;
        }
    bools_.emplace_back(name, v);
}

bool Animator::getBool(const std::string& name) const {
    for (auto& [k, b] : bools_)
        if (k == name) return b;
    return false;
}

}  // namespace eng
