#include "content/level_scenery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/graphics/graphics.h"
#include "game/play/zire_play_ui.h"

namespace content {

namespace {
void paint(eng::GameObject* g, const eng::Color& c) {
    if (auto* r = g ? g->getComponent<eng::MeshRenderer>() : nullptr) r->color = c;
}

// Each mode's clouds and sun: a few white clouds and a hot noon sun over the desert, warm banks of
// cloud and a low orange sun at the sky city's dusk, dark smoke and a pale moon over the night plant.
struct SkyLook {
    float cloudCover;
    eng::Color cloudColor;
    float cloudSpeed;
    float discSize;
    eng::Color discColor;
};
// clang-format off
constexpr SkyLook kSkies[kLevelModes] = {
    {0.25f, {1, 0.98f, 0.95f, 1},   3, 3.0f, {1, 0.97f, 0.85f, 1}},
    {0.5f,  {1, 0.78f, 0.68f, 1},   5, 4.5f, {1, 0.72f, 0.42f, 1}},
    {0.45f, {0.32f, 0.26f, 0.26f, 1}, 2, 2.2f, {0.9f, 0.92f, 1, 1}},
};
// clang-format on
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
        const SkyLook& sky = kSkies[std::clamp(mode, 0, kLevelModes - 1)];
        sun->cloudCover = sky.cloudCover;
        sun->cloudColor = sky.cloudColor;
        sun->cloudSpeed = sky.cloudSpeed;
        sun->sunDiscSize = sky.discSize;
        sun->sunDiscColor = sky.discColor;
    }
    ZirePlayUI* play = ZirePlayUI::inst.get();
    if (!play) return;
    paint(play->wateredd.get(), look.water);
    // The night plant's sea is molten: it glows.
    if (eng::GameObject* w = play->wateredd.get())
        if (auto* r = w->getComponent<eng::MeshRenderer>()) r->emissive = mode == 2 ? 0.55f : 0;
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
