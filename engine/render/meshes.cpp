#include "engine/render/meshes.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

namespace eng::render {

namespace {
constexpr float kPi = 3.14159265358979f;

struct Builder {
    MeshData m;
    // `n` may have any length but zero, which cannot be normalized. The index returned counts
    // whole vertices: the third one leaves 18 floats, and 18 / 6 - 1 = 2.
    std::uint32_t vertex(glm::vec3 p, glm::vec3 n) {
        n = glm::normalize(n);
        m.vertices.insert(m.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
        return static_cast<std::uint32_t>(m.vertices.size() / 6 - 1);
    }
    glm::vec3 pos(std::uint32_t i) const {
        return {m.vertices[i * 6], m.vertices[i * 6 + 1], m.vertices[i * 6 + 2]};
    }
    glm::vec3 normal(std::uint32_t i) const {
        return {m.vertices[i * 6 + 3], m.vertices[i * 6 + 4], m.vertices[i * 6 + 5]};
    }
    /// Level 0 is the full shape, 1 and 2 its coarser forms.
    std::vector<std::uint32_t>& level(int l) { return l == 0 ? m.indices : m.coarser[l - 1]; }
    /// Wound so that cross(b - a, c - a) points where the normals point, whatever order it is given
    /// in: clockwise on screen through our left-handed view.
    void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c, int lod = 0) {
        glm::vec3 n = normal(a) + normal(b) + normal(c);
        // A cross product pointing against the summed normals means clockwise, and swapping two
        // corners turns it round. Triangles without area give 0 and stay as they are.
        if (glm::dot(glm::cross(pos(b) - pos(a), pos(c) - pos(a)), n) < 0) std::swap(b, c);
        level(lod).insert(level(lod).end(), {a, b, c});
    }
    /// A flat face; its normal is cross(c1 - c0, c2 - c0) of the corners as given.
    void face(std::initializer_list<glm::vec3> corners) {
        std::vector<glm::vec3> c(corners);
        // The normal comes from the first three corners, so they must not lie on one line. Corners
        // given clockwise would turn the face inward, and tri() could not tell, as it compares
        // with this same normal.
        glm::vec3 n = glm::cross(c[1] - c[0], c[2] - c[0]);
        std::uint32_t first = vertex(c[0], n);
        for (std::size_t i = 1; i < c.size(); ++i) vertex(c[i], n);
        // A fan from the first corner, right for convex faces: four corners give (0, 1, 2) and (0,
        // 2, 3).
        for (std::uint32_t i = 1; i + 1 < c.size(); ++i) tri(first, first + i, first + i + 1);
    }
    /// A grid of (rings + 1) x (segments + 1) vertices from `at(u, v)` with u, v in 0..1; its
    /// coarser forms take every second and every fourth line of the same vertices.
    template <class F>
    void grid(int rings, int segments, F at) {
        // Taken before any vertex is added, so a grid can follow other geometry in the same mesh.
        std::uint32_t base = static_cast<std::uint32_t>(m.vertices.size() / 6);
        for (int r = 0; r <= rings; ++r)
            for (int s = 0; s <= segments; ++s) {
                auto [p, n] = at(float(r) / rings, float(s) / segments);
                vertex(p, n);
            }
        auto idx = [&](int r, int s) { return base + static_cast<std::uint32_t>(r * (segments + 1) + s); };
        for (int lod = 0; lod < 3; ++lod) {
            int step = 1 << lod;
            // A count the step does not divide keeps step 1 in that direction; otherwise the last
            // stride would index past the grid. The cylinder's single ring stays whole while its
            // 24 segments become 12 and 6.
            int dr = rings % step == 0 ? step : 1, ds = segments % step == 0 ? step : 1;
            for (int r = 0; r < rings; r += dr)
                for (int s = 0; s < segments; s += ds) {
                    tri(idx(r, s), idx(r + dr, s), idx(r + dr, s + ds), lod);
                    tri(idx(r, s), idx(r + dr, s + ds), idx(r, s + ds), lod);
                }
        }
    }
};

using V = glm::vec3;

MeshData box() {
    Builder b;
    const float h = 0.5f;
    b.face({V(-h, -h, h), V(h, -h, h), V(h, h, h), V(-h, h, h)});      // +z
    b.face({V(h, -h, -h), V(-h, -h, -h), V(-h, h, -h), V(h, h, -h)});  // -z
    b.face({V(h, -h, h), V(h, -h, -h), V(h, h, -h), V(h, h, h)});      // +x
    b.face({V(-h, -h, -h), V(-h, -h, h), V(-h, h, h), V(-h, h, -h)});  // -x
    b.face({V(-h, h, h), V(h, h, h), V(h, h, -h), V(-h, h, -h)});      // +y
    b.face({V(-h, -h, -h), V(h, -h, -h), V(h, -h, h), V(-h, -h, h)});  // -y
    return b.m;
}

// A wedge: flat bottom, a slope from the low edge at -z to the top edge at +z, a vertical back.
MeshData ramp() {
    Builder b;
    const float h = 0.5f;
    b.face({V(-h, -h, -h), V(h, -h, -h), V(h, -h, h), V(-h, -h, h)});  // bottom
    b.face({V(-h, -h, -h), V(-h, h, h), V(h, h, h), V(h, -h, -h)});    // slope
    b.face({V(-h, -h, h), V(h, -h, h), V(h, h, h), V(-h, h, h)});      // back
    b.face({V(h, -h, -h), V(h, h, h), V(h, -h, h)});                   // +x side
    b.face({V(-h, -h, -h), V(-h, -h, h), V(-h, h, h)});                // -x side
    return b.m;
}

MeshData cylinder() {
    Builder b;
    const int n = 24;
    // The one ring gives v = 0 at the top (y = 0.5) and v = 1 at the bottom.
    b.grid(1, n, [&](float v, float u) {
        float a = u * 2 * kPi;
        V dir(std::cos(a), 0, -std::sin(a));
        return std::pair{dir * 0.5f + V(0, v - 0.5f, 0) * -1.0f, dir};
    });
    // Caps have rim vertices of their own: sharing the side's would bend the light around the
    // edge.
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap ? 0.5f : -0.5f;
        V up(0, cap ? 1.0f : -1.0f, 0);
        std::uint32_t centre = b.vertex(V(0, y, 0), up);
        // The rim's first point is repeated at i = n, so the last triangle needs no wrap-around at
        // any step.
        for (int i = 0; i <= n; ++i) {
            float a = float(i) / n * 2 * kPi;
            b.vertex(V(std::cos(a) * 0.5f, y, -std::sin(a) * 0.5f), up);
        }
        for (int lod = 0; lod < 3; ++lod) {
            auto step = static_cast<std::uint32_t>(1 << lod);
            // Both caps use the same corner order; tri() reverses it for the bottom one.
            for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(n); i += step)
                b.tri(centre, centre + 1 + i, centre + 1 + i + step, lod);
        }
    }
    return b.m;
}

MeshData sphere() {
    Builder b;
    // Full form 12 x 20 x 2 = 480 triangles, then 120 and 30. At the poles a whole row of vertices
    // meets in one point, so half the triangles there have practically no area.
    b.grid(12, 20, [](float v, float u) {
        float th = v * kPi, ph = u * 2 * kPi;
        V n(std::sin(th) * std::cos(ph), std::cos(th), -std::sin(th) * std::sin(ph));
        return std::pair{n * 0.5f, n};
    });
    return b.m;
}

MeshData plane() {
    Builder b;
    b.face({V(-0.5f, 0, 0.5f), V(0.5f, 0, 0.5f), V(0.5f, 0, -0.5f), V(-0.5f, 0, -0.5f)});
    // A single sheet has no far side to hide its back: culled, it would vanish from below.
    b.m.closed = false;
    return b.m;
}

// Lies in the xz plane and fills the unit cube across: ring radius 0.35, tube radius 0.15.
MeshData torus() {
    Builder b;
    const float R = 0.35f, r = 0.15f;
    // Here the first parameter runs around the ring and the second around the tube, giving 576,
    // 144 and 36 triangles.
    b.grid(24, 12, [&](float u, float v) {
        float a = u * 2 * kPi, t = v * 2 * kPi;
        V ring(std::cos(a), 0, -std::sin(a));
        V n = ring * std::cos(t) + V(0, std::sin(t), 0);
        return std::pair{ring * R + n * r, n};
    });
    return b.m;
}
}  // namespace

const std::vector<std::uint32_t>& MeshData::indicesFor(float radiusPx) const {
    // Testing one coarser list is enough, since grid() fills both. A radius of 40 gets the full
    // shape, 39 down to 12 the first coarser form, and below 12 the second. The reference points
    // into this mesh and lasts no longer than it does.
    if (coarser[0].empty() || radiusPx >= kCoarseBelowPx) return indices;
    return radiusPx >= kCoarsestBelowPx ? coarser[0] : coarser[1];
}

MeshData makeMesh(MeshKind kind) {
    switch (kind) {
        case MeshKind::Box:
            return box();
        case MeshKind::Ramp:
            return ramp();
        case MeshKind::Cylinder:
            return cylinder();
        case MeshKind::Sphere:
            return sphere();
        case MeshKind::Plane:
            return plane();
        case MeshKind::Torus:
            return torus();
    }
    // Reached for a value outside the listed kinds, which gets a box rather than an empty mesh.
    return box();
}

void coarsenByCells(MeshData& d) {
    const std::size_t nv = d.vertices.size() / 6;
    if (nv == 0 || d.indices.size() < 3 * 24) return;  // too few triangles to gain anything
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (std::size_t v = 0; v < nv; ++v) {
        glm::vec3 p(d.vertices[v * 6], d.vertices[v * 6 + 1], d.vertices[v * 6 + 2]);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const glm::vec3 size = glm::max(hi - lo, glm::vec3(1e-6f));
    std::vector<std::uint32_t> first;
    for (int level = 0; level < 2; ++level) {
        // As many cells along each axis, however thin the shape is that way: a post stays a post.
        const glm::vec3 cell = size / (level == 0 ? 6.0f : 3.0f);
        std::unordered_map<std::uint64_t, std::uint32_t> cells;
        first.assign(nv, 0);
        for (std::size_t v = 0; v < nv; ++v) {
            auto at = [&](int axis) {
                float k = std::floor((d.vertices[v * 6 + axis] - lo[axis]) / cell[axis]);
                return static_cast<std::uint64_t>(std::clamp(k, 0.0f, 16.0f));
            };
            first[v] =
                cells.emplace(at(0) | at(1) << 20 | at(2) << 40, static_cast<std::uint32_t>(v)).first->second;
        }
        auto& out = d.coarser[level];
        out.clear();
        for (std::size_t i = 0; i + 2 < d.indices.size(); i += 3) {
            std::uint32_t a = first[d.indices[i]], b = first[d.indices[i + 1]], c = first[d.indices[i + 2]];
            if (a != b && b != c && a != c) out.insert(out.end(), {a, b, c});
        }
    }
    // Worth it only if it leaves out a good share; the coarsest is never finer than the coarser.
    if (d.coarser[0].size() * 4 > d.indices.size() * 3) {
        d.coarser[0].clear();
        d.coarser[1].clear();
    } else if (d.coarser[1].empty() || d.coarser[1].size() > d.coarser[0].size()) {
        d.coarser[1] = d.coarser[0];
    }
}

}  // namespace eng::render
