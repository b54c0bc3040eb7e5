/*
 * Puts a level's look onto objects the scene already holds and poses moving props from their
 * elapsed time. LevelSky writes once per enabling and skips whatever is absent. MovingProp needs
 * awake to record the rest pose before fixedUpdate runs, since each step computes from it and not
 * from the previous pose.
 */
#include "content/level_scenery.h"

#include <cmath>

#include "engine/graphics/graphics.h"
#include "game/play/zire_play_ui.h"

namespace content {

namespace {
void paint(eng::GameObject* g, const eng::Color& c) {
    if (auto* r = g ? g->getComponent<eng::MeshRenderer>() : nullptr) r->color = c;
}
}  // namespace

void LevelSky::describe(eng::Describer& d) {
    d.number("sunPitch", look.sunPitch);
    d.number("sunYaw", look.sunYaw);
}

void LevelSky::onEnable() {
    if (auto* sun = engine().findComponent<eng::Light>()) {
        sun->color = look.sun;
        sun->zenith = look.zenith;
        sun->horizon = look.horizon;
        sun->transform().setEulerAngles({look.sunPitch, look.sunYaw, 0});
    }
    ZirePlayUI* play = ZirePlayUI::inst.get();
    if (!play) return;
    paint(play->wateredd.get(), look.water);
    if (play->bbase) paint(play->bbase->findChild("Ground"), look.ground);
}

void MovingProp::describe(eng::Describer& d) {
    d.number("spin", motion.spin);
    d.number("period", motion.period);
}

void MovingProp::awake() {
    restPosition_ = transform().position();
    restRotation_ = transform().rotation();
}

void MovingProp::fixedUpdate() {
    t_ += engine().time().deltaTime;
    // A part of the pose that does not move (most props only slide) is written once, and again
    // only when the parent moves: each write would give the same numbers.
    const eng::Transform* parent = transform().parent();
    // Without a parent this is 0, which still differs from the initial all-ones stamp, so the
    // first step writes both parts.
    std::uint64_t under = parent ? parent->worldStamp() : 0;
    bool again = under != writtenUnder_;
    writtenUnder_ = under;
    if (motion.slide != eng::Vec3(0) || again) {
        const double tau = 6.283185307179586;
        // Eases from 0 to 1 and back: with period 4, t_ = 1 gives 0.5, 2 gives 1 and 4 gives 0.
        // The period must not be 0.
        float swing = static_cast<float>(0.5 - 0.5 * std::cos(tau * t_ / motion.period));
        transform().setPosition(restPosition_ + restRotation_ * (motion.slide * swing));
    }
    if (motion.spin != 0 || again) {
        // Wrapped as a double before narrowing, so a long run keeps its precision: 90 degrees/s
        // after 5 s is 450, hence 90.
        eng::Quat turn = eng::angleAxis(static_cast<float>(std::fmod(motion.spin * t_, 360.0)), eng::kUp);
        transform().setRotation(turn * restRotation_);
    }
}

}  // namespace content
