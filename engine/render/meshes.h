#pragma once
// The unit meshes every MeshRenderer draws, made in code: position and normal per vertex,
// 1 x 1 x 1 around the origin (a plane is 1 x 1 at y = 0, a ramp rises from -z to +z).
#include <array>
#include <cstdint>
#include <vector>

#include "engine/graphics/graphics.h"

namespace eng::render {

struct MeshData {
    std::vector<float> vertices;  ///< x y z nx ny nz per vertex
    std::vector<std::uint32_t> indices;
    /// The same round shape with about a quarter and a sixteenth of the triangles, over the same
    /// vertices, for copies small on screen (empty for flat-faced shapes). Software GL pays for
    /// every triangle on the calling thread: a far coin needs no 576.
    std::array<std::vector<std::uint32_t>, 2> coarser;
    bool closed = true;  ///< back faces can be culled
    /// A model part's own picture coordinates (u v) and colours per vertex; empty for unit meshes.
    std::vector<float> uvs;
    std::vector<Vec4> colors;
    float radius = 0.87f;  ///< of a sphere around the origin that holds the shape

    /// The triangles to draw of a copy whose outline is about `radiusPx` pixels (or texels) across
    /// half its width.
    const std::vector<std::uint32_t>& indicesFor(float radiusPx) const;
};

/// Copies smaller than this (radius in pixels) are drawn coarser, smaller than the second coarser still.
inline constexpr float kCoarseBelowPx = 40, kCoarsestBelowPx = 12;

MeshData makeMesh(MeshKind kind);

/// Coarser forms of a shape that has none (a model's part), over its own vertices: the corners in
/// one cell of a grid over the shape's bounds (6 and then 3 cells along each axis) are
/// merged into the first of them, and triangles left without area dropped. A form that would keep
/// most triangles is not made.
void coarsenByCells(MeshData& d);
inline constexpr int kMeshKinds = 6;

}  // namespace eng::render
