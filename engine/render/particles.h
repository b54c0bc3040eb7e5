#pragma once
// The particles that emitters give off, in one fixed pool: a frame never makes room for more, and
// what an emitter asks for past the pool's size is not born. Stepped once per drawn frame, on the
// scene's scaled clock, so slow motion slows them and a pause holds them where they are.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/engine.h"
#include "engine/graphics/graphics.h"

namespace eng::render {

struct Billboard;

class ParticlePool {
public:
    static constexpr int kCapacity = 512;

    /// The particles `e` earned since the last call (its rate over the step, and its bursts).
    void emit(ParticleEmitter& e, float dt);
    /// Ages and moves every live particle by `dt` s; the ones that outlived theirs go.
    void step(float dt);
    /// Appends each live particle as a camera-facing quad, up to `room` of them.
    void draw(std::vector<Billboard>& out, std::size_t room) const;
    int live() const { return live_; }
    void clear() { live_ = 0; }
    /// The step since the last frame on the scene's scaled clock, kept short; 0 on the first.
    float since(double now);

private:
    struct Particle {
        Vec3 pos, vel;
        Vec4 color, endColor;
        float age, life, startSize, endSize, gravity, drag, shape;
    };
    float random01();
    std::array<Particle, kCapacity> slots_{};
    int live_ = 0;
    std::uint32_t seed_ = 0x9e3779b9u;
    double last_ = -1;
};

/// The billboard shape a look is drawn with.
float billboardShape(ParticleLook l);

}  // namespace eng::render
