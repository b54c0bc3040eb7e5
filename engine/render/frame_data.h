#pragma once
// What one frame draws, read from the scene on the CPU: the camera, the sun and its sky, mesh
// instances grouped by shape (a unit mesh, a unit mesh under a picture, or one part of a model), and
// camera-facing quads (sprites and burst particles). No GL here, so it is tested without a display.
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/graphics/model.h"
#include "engine/render/meshes.h"
#include "engine/render/particles.h"

namespace eng::render {

/// One mesh on screen: world matrix, colour, glow, and the metres per repeat of its picture (0: the
/// shape's own coordinates).
struct MeshInstance {
    Mat4 world;
    Vec4 color;
    float emissive;
    float textureScale = 0;
};

/// What one batch draws: a unit mesh, or one part of a model; with a picture or without.
struct BatchShape {
    MeshKind kind = MeshKind::Box;
    const Model* model = nullptr;  ///< with `part`
    int part = -1;
    const Bitmap* picture = nullptr;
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
    float cloudCover = 0, cloudSpeed = 0, sunDiscSize = 0;           ///< as the Light has them
    Vec3 cloudColor{1, 1, 1}, sunDiscColor{1, 1, 1};
    float skyTime = 0;  ///< s of real time, for the clouds' drift
    /// One batch per shape; the first kMeshKinds are the plain unit meshes, in MeshKind's order.
    std::vector<BatchShape> shapes;
    std::vector<MeshBatch> opaque, transparent;  ///< per shape
    std::vector<Billboard> billboards;
    ParticlePool particles;  ///< the emitters' particles, kept from frame to frame
    std::size_t meshCount() const;

    /// The batches a renderer with a model or a picture draws into: the first and the count (0 when
    /// the model or the picture cannot be read: it is drawn as its unit mesh). Made at the first
    /// ask, from `assets`.
    std::pair<int, int> shapesOf(const MeshRenderer& m, AssetCache& assets, Log& log);

private:
    // Looked up by the renderer's own strings every frame: no key is built.
    std::unordered_map<std::string, std::pair<int, int>> modelShapes_;
    std::unordered_map<std::string, std::array<int, kMeshKinds>> pictureShapes_;  ///< -2 not asked, -1 unread
};

/// The camera the player sees: the active object tagged "MainCamera" that has an enabled Camera,
/// else any active camera; null when there is none.
Camera* mainCamera(Engine& e);

/// Everything active and enabled in the scene, seen by the main camera on a screen of this aspect;
/// the emitters' particles step on. Bursts and emitters together draw at most
/// ParticlePool::kCapacity particles a frame, bursts first. Models and pictures from `assets`.
void gather(Engine& e, float aspect, FrameData& f, AssetCache& assets = AssetCache::shared());

/// Where particle `i` of a burst is `t` seconds after it began (deterministic, so a burst looks the
/// same every frame it is drawn).
Vec3 particleOffset(const ParticleBurst& b, int i, float t);

}  // namespace eng::render
