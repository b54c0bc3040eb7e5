#pragma once
// Whether an object's box stands across a line of sight: for tests of what a camera can see.
#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/object.h"

namespace sighttest {

/// Does the segment a..b, in an object's own frame, cross the unit box round its origin? Meshes
/// and scaled props are built on that box.
inline bool crossesUnitBox(const eng::Vec3& a, const eng::Vec3& b) {
    float t0 = 0, t1 = 1;
    eng::Vec3 d = b - a;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-9f) {
            if (std::abs(a[i]) > 0.5f) return false;
            continue;
        }
        float u = (-0.5f - a[i]) / d[i], v = (0.5f - a[i]) / d[i];
        if (u > v) std::swap(u, v);
        t0 = std::max(t0, u);
        t1 = std::min(t1, v);
        if (t0 > t1) return false;
    }
    return true;
}

/// Does the line from `from` to `to` (world) pass through `g`'s unit box?
inline bool blocks(const eng::GameObject& g, const eng::Vec3& from, const eng::Vec3& to) {
    eng::Mat4 inv = glm::inverse(g.transform().localToWorld());
    return crossesUnitBox(eng::Vec3(inv * eng::Vec4(from, 1)), eng::Vec3(inv * eng::Vec4(to, 1)));
}

}  // namespace sighttest
