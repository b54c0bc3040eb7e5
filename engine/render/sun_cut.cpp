#include "engine/render/sun_cut.h"

#include <map>
#include <tuple>
#include <utility>

namespace eng::render {

void cutAtSunSquare(const std::array<CutCorner, 3>& tri, std::uint32_t firstAdded, std::size_t room,
                    std::vector<CutCorner>& added, std::vector<std::uint32_t>& inside,
                    std::vector<std::uint32_t>& outside) {
    Vec3 lo(1e9f), hi(-1e9f);
    for (const CutCorner& c : tri) {
        lo = glm::min(lo, c.light);
        hi = glm::max(hi, c.light);
    }
    auto whole = [&](std::vector<std::uint32_t>& list) {
        list.insert(list.end(), {tri[0].index, tri[1].index, tri[2].index});
    };
    // Wholly past one side, or beyond the far end: no pixel of it is in the map.
    if (lo.x >= 1 || hi.x <= -1 || lo.y >= 1 || hi.y <= -1 || lo.z >= 1) return whole(outside);
    bool within = lo.x > -1 && hi.x < 1 && lo.y > -1 && hi.y < 1;
    bool small = hi.x - lo.x < 0.5f && hi.y - lo.y < 0.5f;
    // Cut into at most nine parts by the four edge lines: 16 points at the very most.
    if (within || small || added.size() + 16 > room) return whole(inside);

    // Every part is cut by every one of the square's four edge lines, so parts that share an
    // edge share its cut points too (no point of one part lies inside another's edge, where
    // rasterising could leave a pixel out). A cut point is made once per edge and line.
    std::vector<std::vector<CutCorner>> parts{{tri.begin(), tri.end()}}, next;
    std::map<std::tuple<std::uint32_t, std::uint32_t, int>, CutCorner> points;
    const std::pair<int, float> lines[] = {{0, 1.0f}, {0, -1.0f}, {1, 1.0f}, {1, -1.0f}};
    for (int l = 0; l < 4; ++l) {
        auto [axis, at] = lines[l];
        next.clear();
        for (const auto& poly : parts) {
            std::vector<CutCorner> below, above;
            for (std::size_t i = 0; i < poly.size(); ++i) {
                const CutCorner& p = poly[i];
                const CutCorner& q = poly[(i + 1) % poly.size()];
                bool pBelow = p.light[axis] < at, qBelow = q.light[axis] < at;
                (pBelow ? below : above).push_back(p);
                if (pBelow == qBelow) continue;
                // From the lower index to the higher, whichever way the edge runs here.
                const CutCorner& u = p.index < q.index ? p : q;
                const CutCorner& v = p.index < q.index ? q : p;
                auto key = std::tuple{u.index, v.index, l};
                auto found = points.find(key);
                if (found == points.end()) {
                    float t = (at - u.light[axis]) / (v.light[axis] - u.light[axis]);
                    CutCorner x{firstAdded + static_cast<std::uint32_t>(added.size()),
                                glm::mix(u.pos, v.pos, t),
                                glm::normalize(glm::mix(u.normal, v.normal, t)),
                                glm::mix(u.light, v.light, t),
                                u.from,
                                glm::mix(u.uv, v.uv, t),
                                glm::mix(u.color, v.color, t)};
                    x.light[axis] = at;
                    added.push_back(x);
                    found = points.emplace(key, x).first;
                }
                below.push_back(found->second);
                above.push_back(found->second);
            }
            for (auto* side : {&below, &above})
                if (side->size() >= 3) next.push_back(std::move(*side));
        }
        parts.swap(next);
    }
    for (const auto& poly : parts) {
        Vec3 mid(0);
        for (const CutCorner& k : poly) mid += k.light;
        mid /= static_cast<float>(poly.size());
        auto& list = std::abs(mid.x) < 1 && std::abs(mid.y) < 1 ? inside : outside;
        // A fan keeps the triangle's winding: each part is convex, its corners in the same turn.
        for (std::size_t i = 1; i + 1 < poly.size(); ++i)
            list.insert(list.end(), {poly[0].index, poly[i].index, poly[i + 1].index});
    }
}

}  // namespace eng::render
