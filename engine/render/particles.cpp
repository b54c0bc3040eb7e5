/*
 * Particles are born, moved and turned into billboards here, all in the first live_ slots of one
 * array. since() turns the clock into a bounded step, emit() appends at the end of the live range,
 * step() ages and compacts it, and draw() only reads it. Slots do not stay in order of birth,
 * because the last live particle fills the place of a dead one.
 */
#include "engine/render/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/render/frame_data.h"

namespace eng::render {

namespace {
Vec4 rgba(const Color& c) { return {c.r, c.g, c.b, c.a}; }
}  // namespace

float billboardShape(ParticleLook l) {
    switch (l) {
        case ParticleLook::Glow:
            return 2;
        case ParticleLook::Sparkle:
            return 3;
        case ParticleLook::Soft:
            break;
    }
    // The billboard shader splits shapes at 0.5, 1.5 and 2.5, so these values must stay between
    // its limits.
    return 1;
}

float ParticlePool::random01() {
    // xorshift: cheap, and the same sequence every run.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    // 24 bits fit a float exactly, so the result can reach 0 but never 1.
    return static_cast<float>(seed_ & 0xffffff) / static_cast<float>(0x1000000);
}

float ParticlePool::since(double now) {
    double dt = last_ < 0 ? 0 : now - last_;
    last_ = now;
    // A clock that ran back gives 0, and a 2 s stall gives 0.1.
    return static_cast<float>(std::clamp(dt, 0.0, 0.1));
}

void ParticlePool::emit(ParticleEmitter& e, float dt) {
    // The fraction is carried over: at a rate of 30 and steps of 1/60 s, one is born every second
    // frame.
    e.owed += std::max(e.rate, 0.0f) * dt;
    const int flowing = static_cast<int>(e.owed), bursting = e.pending;
    const int n = bursting + flowing;
    e.owed -= std::floor(e.owed);
    e.pending = 0;
    const Transform& t = e.transform();
    const Vec3 from = t.position(), forward = t.forward();
    // A flow is born all along the way the emitter came since the last frame: a jet behind a fast
    // car is a trail, not a string of puffs a frame apart. A jump (a revive) starts afresh.
    const Vec3 was = e.seen && glm::distance(e.lastFrom, from) < 20 ? e.lastFrom : from;
    e.lastFrom = from;
    e.seen = true;
    // Comes after the debt and last position are updated, so an emitter with no lifetime saves up
    // no births.
    if (n <= 0 || !(e.lifetime > 0)) return;
    const float spread = std::clamp(e.spread, 0.0f, 1.0f);
    for (int i = 0; i < n && live_ < kCapacity; ++i) {
        Vec3 scatter(random01() * 2 - 1, random01() * 2 - 1, random01() * 2 - 1);
        Vec3 dir = forward * (1 - spread) + scatter * spread;
        float len = glm::length(dir);
        // Scatter can almost cancel forward; dividing by that tiny length would blow up.
        dir = len > 1e-4f ? dir / len : forward;
        Particle& p = slots_[static_cast<std::size_t>(live_++)];
        // The first `bursting` births start at the emitter. Flowing ones each take an equal
        // stretch of the way: the third of four lands between 0.5 and 0.75.
        const Vec3 at =
            i < bursting
                ? from
                : glm::mix(was, from,
                           (static_cast<float>(i - bursting) + random01()) / static_cast<float>(flowing));
        p.pos = at + Vec3(random01() * 2 - 1, random01() * 2 - 1, random01() * 2 - 1) * e.jitter;
        p.vel = dir * (e.speed * (0.6f + 0.4f * random01()));
        p.color = rgba(e.color);
        p.endColor = rgba(e.endColor);
        p.age = 0;
        p.life = e.lifetime * (0.7f + 0.3f * random01());
        p.startSize = e.startSize;
        p.endSize = e.endSize;
        p.gravity = e.gravity;
        p.drag = std::max(e.drag, 0.0f);
        p.shape = billboardShape(e.look);
    }
}

void ParticlePool::step(float dt) {
    for (int i = 0; i < live_;) {
        Particle& p = slots_[static_cast<std::size_t>(i)];
        p.age += dt;
        if (p.age >= p.life) {
            // `i` stays put, so the particle moved in is aged in this step too.
            p = slots_[static_cast<std::size_t>(--live_)];  // the last one takes its place
            continue;
        }
        // Held at 0, since a drag of 20 over 0.1 s would give -1 and turn the particle round.
        p.vel *= std::max(0.0f, 1 - p.drag * dt);
        p.vel.y -= p.gravity * dt;
        p.pos += p.vel * dt;
        ++i;
    }
}

void ParticlePool::draw(std::vector<Billboard>& out, std::size_t room) const {
    const auto n = std::min(static_cast<std::size_t>(live_), room);
    for (std::size_t i = 0; i < n; ++i) {
        const Particle& p = slots_[i];
        float k = p.age / p.life;
        out.push_back({Vec4(p.pos, p.startSize + (p.endSize - p.startSize) * k),
                       p.color + (p.endColor - p.color) * k, p.shape});
    }
}

}  // namespace eng::render
