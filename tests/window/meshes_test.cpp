// The unit meshes' coarser forms, checked without a display.
#include "engine/render/meshes.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

namespace {

using eng::MeshKind;
using eng::render::MeshData;

glm::vec3 at(const MeshData& d, std::uint32_t i) {
    return {d.vertices[i * 6], d.vertices[i * 6 + 1], d.vertices[i * 6 + 2]};
}

// Every triangle faces away from the shape's core: the centre of a cylinder or a sphere, the
// nearest point of the ring inside a torus.
void expectOutward(const MeshData& d, const std::vector<std::uint32_t>& idx, bool ring) {
    for (std::size_t i = 0; i < idx.size(); i += 3) {
        glm::vec3 a = at(d, idx[i]), b = at(d, idx[i + 1]), c = at(d, idx[i + 2]);
        glm::vec3 n = glm::cross(b - a, c - a);
        if (glm::length(n) < 1e-7f) continue;  // a sliver at a sphere's pole
        glm::vec3 mid = (a + b + c) / 3.0f, core(0);
        if (ring) core = glm::normalize(glm::vec3(mid.x, 0, mid.z)) * 0.35f;
        EXPECT_GT(glm::dot(n, mid - core), 0) << "triangle " << i / 3;
    }
}

TEST(Meshes, RoundShapesHaveCoarserFormsOverTheSameVerticesFacingOut) {
    for (MeshKind kind : {MeshKind::Cylinder, MeshKind::Sphere, MeshKind::Torus}) {
        SCOPED_TRACE(static_cast<int>(kind));
        MeshData d = eng::render::makeMesh(kind);
        const std::size_t nv = d.vertices.size() / 6;
        ASSERT_FALSE(d.coarser[1].empty());
        EXPECT_LE(d.coarser[0].size(), d.indices.size() / 2);
        EXPECT_LE(d.coarser[1].size(), d.coarser[0].size() / 2);
        for (const auto* idx : {&d.indices, &d.coarser[0], &d.coarser[1]}) {
            for (std::uint32_t i : *idx) ASSERT_LT(i, nv);
            expectOutward(d, *idx, kind == MeshKind::Torus);
        }
        EXPECT_EQ(&d.indicesFor(eng::render::kCoarseBelowPx), &d.indices);
        EXPECT_EQ(&d.indicesFor(eng::render::kCoarseBelowPx - 1), &d.coarser[0]);
        EXPECT_EQ(&d.indicesFor(eng::render::kCoarsestBelowPx - 1), &d.coarser[1]);
    }
    MeshData box = eng::render::makeMesh(MeshKind::Box);
    EXPECT_EQ(&box.indicesFor(0), &box.indices);  // flat faces: nothing to leave out
}

// A model's part gets coarser forms by merging corners cell by cell: fewer triangles over the same
// vertices, still facing out; a shape of a few triangles is left as it is.
TEST(Meshes, ModelPartsAreCoarsenedCellByCell) {
    MeshData d = eng::render::makeMesh(MeshKind::Sphere);
    d.coarser = {};
    eng::render::coarsenByCells(d);
    const std::size_t nv = d.vertices.size() / 6;
    ASSERT_FALSE(d.coarser[0].empty());
    EXPECT_LE(d.coarser[0].size() * 4, d.indices.size() * 3);
    EXPECT_LE(d.coarser[1].size(), d.coarser[0].size());
    for (const auto* idx : {&d.coarser[0], &d.coarser[1]}) {
        ASSERT_EQ(idx->size() % 3, 0u);
        for (std::uint32_t i : *idx) ASSERT_LT(i, nv);
        expectOutward(d, *idx, false);
    }
    MeshData box = eng::render::makeMesh(MeshKind::Box);
    eng::render::coarsenByCells(box);
    EXPECT_TRUE(box.coarser[0].empty());
}

}  // namespace
