/*
 * Turns the scene's components into the lists one frame draws. gather empties last frame's lists,
 * reads the camera, steps the particle pool, then sorts active components into mesh batches, light
 * values and billboards. Meshes with a model or picture get their batches from shapesOf, which
 * makes them on first use and remembers them by name. shapes, opaque and transparent run in
 * parallel, so one index must mean the same shape in all three, and batches stay in place from
 * frame to frame.
 */
#include "engine/render/frame_data.h"

#include <typeinfo>

namespace eng::render {

namespace {
// Scrambles the bits, then divides the low 24 by 2^24: the result is at least 0 and below 1, and a
// float holds it exactly. Input 0 gives 0.
float hash01(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return static_cast<float>(x & 0xffffff) / static_cast<float>(0x1000000);
}

Vec4 rgba(const Color& c) { return {c.r, c.g, c.b, c.a}; }
}  // namespace

// Counts instances, so a renderer whose model has three parts adds three.
std::size_t FrameData::meshCount() const {
    std::size_t n = 0;
    for (auto& b : opaque) n += b.instances.size();
    for (auto& b : transparent) n += b.instances.size();
    return n;
}

Camera* mainCamera(Engine& e) { return Camera::main(e); }

// A model name wins over a picture, even if the model cannot be read. m.mesh must be within the
// mesh kinds, which gather checks first. Shapes keep plain pointers into the assets, which must
// stay alive as long as the shapes are used.
std::pair<int, int> FrameData::shapesOf(const MeshRenderer& m, AssetCache& assets, Log& log) {
    const auto first = static_cast<int>(shapes.size());
    auto grown = [&] {
        opaque.resize(shapes.size());
        transparent.resize(shapes.size());
    };
    if (!m.model.empty()) {
        auto found = modelShapes_.find(m.model);
        if (found != modelShapes_.end()) return found->second;
        std::pair<int, int> made{0, 0};
        if (const Model* model = assets.model(m.model, log)) {
            for (std::size_t p = 0; p < model->parts.size(); ++p) {
                int image = model->parts[p].image;
                shapes.push_back({m.mesh, model, static_cast<int>(p),
                                  image >= 0 ? &model->images[static_cast<std::size_t>(image)] : nullptr});
            }
            // With 12 shapes present, a three-part model gets {12, 3}: batches 12, 13 and 14.
            made = {first, static_cast<int>(model->parts.size())};
            grown();
        }
        // A failed read is stored as {0, 0} too, so it is not tried again each frame.
        modelShapes_.emplace(m.model, made);
        return made;
    }
    auto found = pictureShapes_.find(m.texture);
    if (found == pictureShapes_.end()) {
        std::array<int, kMeshKinds> none;
        none.fill(-2);
        found = pictureShapes_.emplace(m.texture, none).first;
    }
    int& slot = found->second[static_cast<std::size_t>(m.mesh)];
    if (slot == -2) {
        // Marked unread before the attempt, so a failure is remembered.
        slot = -1;
        if (const Bitmap* picture = assets.texture(m.texture, log)) {
            shapes.push_back({m.mesh, nullptr, -1, picture});
            slot = first;
            grown();
        }
    }
    return slot < 0 ? std::pair{0, 0} : std::pair{slot, 1};
}

// Each particle takes three hash values of its own. The direction has unit length (up 0.6 leaves
// 0.8 flat) and points upwards. With speed 10, pace 0.5, up 0.6, gravity 2 and t 2, the height is
// 6 - 4 = 2.
Vec3 particleOffset(const ParticleBurst& b, int i, float t) {
    auto k = static_cast<std::uint32_t>(i) * 3u;
    float yaw = hash01(k) * 6.2831853f, up = 0.2f + 0.8f * hash01(k + 1), pace = 0.5f + 0.5f * hash01(k + 2);
    float flat = std::sqrt(std::max(0.0f, 1 - up * up));
    Vec3 dir(std::cos(yaw) * flat, up, std::sin(yaw) * flat);
    return dir * (b.speed * pace * t) + Vec3(0, -0.5f * b.gravity * t * t, 0);
}

void gather(Engine& e, float aspect, FrameData& f, AssetCache& assets) {
    // The plain meshes come first, one per kind, because the kind's number is used directly as its
    // batch index below.
    if (f.shapes.empty()) {
        for (int k = 0; k < kMeshKinds; ++k) f.shapes.push_back({static_cast<MeshKind>(k)});
        f.opaque.resize(kMeshKinds);
        f.transparent.resize(kMeshKinds);
    }
    for (auto& b : f.opaque) b.instances.clear(), b.casters = 0;
    for (auto& b : f.transparent) b.instances.clear(), b.casters = 0;
    f.billboards.clear();

    if (Camera* cam = mainCamera(e)) {
        Transform& t = cam->transform();
        f.hasCamera = true;
        f.cameraPosition = t.position();
        f.cameraForward = t.forward();
        f.cameraUp = t.up();
        f.cameraRight = t.right();
        f.fieldOfView = cam->fieldOfView;
        f.nearClip = cam->nearClip;
        f.farClip = cam->farClip;
    } else {
        // The last camera's pose, or the defaults, stays in place, and the matrices are still
        // built from it.
        f.hasCamera = false;
    }
    // Left-handed, as the world is (engine/core/math.h): the camera's right is the screen's right.
    f.view = viewMatrix(f.cameraPosition, f.cameraForward, f.cameraUp);
    f.projection = perspectiveMatrix(std::clamp(f.fieldOfView, 1.0f, 179.0f), std::max(aspect, 0.01f),
                                     std::max(f.nearClip, 0.01f), std::max(f.farClip, f.nearClip + 1));

    // Stepped before this frame's births, so a particle is drawn where it was born.
    const float particleStep = f.particles.since(e.time().time);
    f.particles.step(particleStep);
    std::size_t burstParticles = 0;
    const auto particleRoom = static_cast<std::size_t>(ParticlePool::kCapacity);
    bool sun = false;
    // Kept between calls to reuse its memory, and per thread so that gathers on different threads
    // do not mix.
    static thread_local std::vector<std::vector<MeshInstance>> quiet;  // opaque non-casters, appended last
    for (auto& q : quiet) q.clear();
    auto put = [&](std::size_t shape, const MeshInstance& inst, bool glass, bool casts) {
        // Glass goes to its own batches whatever castShadows says, and their casters count stays
        // 0.
        if (glass)
            f.transparent[shape].instances.push_back(inst);
        else if (casts)
            f.opaque[shape].instances.push_back(inst);
        else {
            if (quiet.size() <= shape) quiet.resize(shape + 1);
            quiet[shape].push_back(inst);
        }
    };
    // Bursts and the sky follow this clock, not the one that steps the pool, so startedAt must be
    // taken from it too.
    double now = e.time().unscaledTime;
    // Told apart by their exact class (one type_info compare): four dynamic_casts on each of the
    // scene's thousands of components every frame were a third of the calling thread's frame.
    for (Component* c : e.components()) {
        const std::type_info& kind = typeid(*c);
        // A class derived from one of these is skipped. A kind added here also needs its own
        // branch below, since the last else casts to ParticleBurst.
        if (kind != typeid(MeshRenderer) && kind != typeid(Light) && kind != typeid(Sprite) &&
            kind != typeid(ParticleBurst) && kind != typeid(ParticleEmitter))
            continue;
        if (!c->isActiveAndEnabled()) continue;
        if (kind == typeid(MeshRenderer)) {
            auto* m = static_cast<MeshRenderer*>(c);
            int k = static_cast<int>(m->mesh);
            if (k < 0 || k >= kMeshKinds) continue;
            MeshInstance inst{m->transform().localToWorld(), rgba(m->color),
                              std::clamp(m->emissive, 0.0f, 1.0f), std::max(m->textureScale, 0.0f)};
            const bool glass = m->color.a < 0.999f;
            auto [first, count] =
                m->model.empty() && m->texture.empty() ? std::pair{0, 0} : f.shapesOf(*m, assets, e.log());
            // Covers both a plain mesh and a model or picture that could not be read.
            if (count == 0) {
                put(static_cast<std::size_t>(k), inst, glass, m->castShadows);
                continue;
            }
            for (int s = first; s < first + count; ++s) {
                const BatchShape& shape = f.shapes[static_cast<std::size_t>(s)];
                MeshInstance part = inst;
                bool casts = m->castShadows;
                if (shape.model) {
                    const ModelPart& p = shape.model->parts[static_cast<std::size_t>(shape.part)];
                    part.color *= p.baseColor;
                    part.emissive = std::max(part.emissive, p.emissive);
                    casts = casts && p.castShadows;
                }
                // Decided part by part: an opaque renderer with a part of alpha 0.4 sends only
                // that part to the transparent batches.
                put(static_cast<std::size_t>(s), part, glass || part.color.a < 0.999f, casts);
            }
        } else if (kind == typeid(Light)) {
            // The first active light found wins; with none, the previous values remain.
            if (sun) continue;
            auto* l = static_cast<Light*>(c);
            sun = true;
            f.toLight = -glm::normalize(l->transform().forward());
            f.lightColor = Vec3(l->color.r, l->color.g, l->color.b) * std::max(0.0f, l->intensity);
            f.zenith = Vec3(l->zenith.r, l->zenith.g, l->zenith.b);
            f.horizon = Vec3(l->horizon.r, l->horizon.g, l->horizon.b);
            f.cloudCover = std::clamp(l->cloudCover, 0.0f, 1.0f);
            f.cloudSpeed = l->cloudSpeed;
            f.cloudColor = Vec3(l->cloudColor.r, l->cloudColor.g, l->cloudColor.b);
            f.sunDiscSize = std::clamp(l->sunDiscSize, 0.0f, 30.0f);
            f.sunDiscColor = Vec3(l->sunDiscColor.r, l->sunDiscColor.g, l->sunDiscColor.b);
        } else if (kind == typeid(Sprite)) {
            auto* s = static_cast<Sprite*>(c);
            f.billboards.push_back({Vec4(s->transform().position(), s->size), rgba(s->color), 0});
        } else if (kind == typeid(ParticleEmitter)) {
            f.particles.emit(*static_cast<ParticleEmitter*>(c), particleStep);
        } else {
            auto* p = static_cast<ParticleBurst*>(c);
            float t = static_cast<float>(now - p->startedAt);
            if (p->startedAt < 0 || t < 0 || t >= p->duration) continue;
            // Falls from 1 towards 0: at 0.5 s of 2 s life is 0.75, so size 1 growing to 3 is 1.5
            // and alpha is three quarters.
            float life = 1 - t / std::max(p->duration, 0.01f);
            Vec3 origin = p->stayWhereStarted ? p->startedFrom : p->transform().position();
            Vec4 col = rgba(p->color);
            col.a *= life;
            const float size = p->endSize + (p->startSize - p->endSize) * life;
            const float shape = billboardShape(p->look);
            // The count runs on across bursts, so once the room is used up later ones draw
            // nothing. It cannot pass particleRoom, which keeps the subtraction for the pool from
            // wrapping.
            for (int i = 0; i < p->count && burstParticles < particleRoom; ++i, ++burstParticles)
                f.billboards.push_back({Vec4(origin + particleOffset(*p, i, t), size), col, shape});
        }
    }
    f.particles.draw(f.billboards, particleRoom - burstParticles);
    // Wrapped hourly to keep the float precise: 7325.5 becomes 125.5.
    f.skyTime = static_cast<float>(std::fmod(now, 3600.0));
    for (std::size_t k = 0; k < f.opaque.size(); ++k) {
        // Counted before the non-casters are appended: 3 casters and 2 others give casters 3 of 5
        // instances, the casters in front.
        f.opaque[k].casters = f.opaque[k].instances.size();
        if (k < quiet.size())
            f.opaque[k].instances.insert(f.opaque[k].instances.end(), quiet[k].begin(), quiet[k].end());
    }
}

}  // namespace eng::render
