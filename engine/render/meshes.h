#pragma once
// The unit meshes every MeshRenderer draws, made in code: position and normal per vertex,
// 1 x 1 x 1 around the origin (a plane is 1 x 1 at y = 0, a ramp rises from -z to +z).
#include <cstdint>
#include <vector>

#include "engine/graphics/graphics.h"

namespace eng::render {

struct MeshData {
    std::vector<float> vertices;  ///< x y z nx ny nz per vertex
    std::vector<std::uint32_t> indices;
    bool closed = true;  ///< back faces can be culled
};

MeshData makeMesh(MeshKind kind);
inline constexpr int kMeshKinds = 6;

}  // namespace eng::render
