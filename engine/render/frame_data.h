#pragma once
// What one frame draws, read from the scene on the CPU: the camera, the sun, mesh instances grouped
// by mesh kind, and camera-facing quads (sprites and burst particles). No GL here, so it is tested
// without a display.
#include <array>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/meshes.h"
#include "engine/render/particles.h"

namespace eng::render {

/// One mesh on screen: world matrix, colour, glow. Laid out as the instance buffer expects.
struct MeshInstance {
    Mat4 world;
    Vec4 color;
    float emissive;
};

/// A camera-facing quad: centre and size (m), colour, shape (0 a picture disc, 1 a soft particle, 2 a
/// glowing one, 3 a glint).
struct Billboard {
    Vec4 centreSize;
    Vec4 color;
    float shape;
};

struct MeshBatch {
    std::vector<MeshInstance> instances;  ///< shadow casters first
    std::size_t casters = 0;
};

struct FrameData {
    bool hasCamera = false;
    Vec3 cameraPosition{0, 2, -10}, cameraForward{0, 0, 1}, cameraUp{0, 1, 0}, cameraRight{1, 0, 0};
    float fieldOfView = 60, nearClip = 0.3f, farClip = 2000;
    Mat4 view{1}, projection{1};
    Vec3 toLight = glm::normalize(Vec3(0.4f, 1.0f, 0.3f));  ///< unit vector towards the sun
    Vec3 lightColor{1, 0.97f, 0.9f};
    Vec3 zenith{0.18f, 0.42f, 0.85f}, horizon{0.72f, 0.80f, 0.88f};  ///< the sky; horizon is also the fog
    std::array<MeshBatch, kMeshKinds> opaque, transparent;
    std::vector<Billboard> billboards;
    ParticlePool particles;  ///< the emitters' particles, kept from frame to frame
    std::size_t meshCount() const;
};

/// The camera the player sees: the active object tagged "MainCamera" that has an enabled Camera,
/// else any active camera; null when there is none.
Camera* mainCamera(Engine& e);

/// Everything active and enabled in the scene, seen by the main camera on a screen of this aspect;
/// the emitters' particles step on. Bursts and emitters together draw at most
/// ParticlePool::kCapacity particles a frame, bursts first.
void gather(Engine& e, float aspect, FrameData& f);

/// Where particle `i` of a burst is `t` seconds after it began (deterministic, so a burst looks the
/// same every frame it is drawn).
Vec3 particleOffset(const ParticleBurst& b, int i, float t);

}  // namespace eng::render
