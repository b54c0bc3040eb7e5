// Cutting sunlit triangles at the edge of the sun's map, checked without a display.
#include "engine/render/sun_cut.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using eng::Vec3;
using eng::render::CutCorner;

struct Cut {
    std::vector<CutCorner> corners, added;
    std::vector<std::uint32_t> inside, outside;
    const CutCorner& at(std::uint32_t i) const { return i < 3 ? corners[i] : added[i - 3]; }
    // Signed area in the map's x, y of the triangles in `list`, each checked against `where`.
    template <class Where>
    double area(const std::vector<std::uint32_t>& list, Where where) const {
        double sum = 0;
        for (std::size_t i = 0; i < list.size(); i += 3) {
            Vec3 a = at(list[i]).light, b = at(list[i + 1]).light, c = at(list[i + 2]).light;
            sum += 0.5 * static_cast<double>((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
            where((a + b + c) / 3.0f, a, b, c);
        }
        return sum;
    }
};

// The corners' position in the map is also where they are (the sun's box as the world).
Cut cut(Vec3 a, Vec3 b, Vec3 c, std::size_t room = 1024) {
    Cut r;
    for (Vec3 p : {a, b, c})
        r.corners.push_back({static_cast<std::uint32_t>(r.corners.size()), p, {0, 1, 0}, p, 0});
    eng::render::cutAtSunSquare({r.corners[0], r.corners[1], r.corners[2]}, 3, room, r.added, r.inside,
                                r.outside);
    return r;
}

double triangleArea(Vec3 a, Vec3 b, Vec3 c) {
    return 0.5 * static_cast<double>((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
}

TEST(SunCut, WholeTrianglesGoToOneListByWhereTheyLie) {
    const struct {
        const char* what;
        Vec3 a, b, c;
        std::size_t room;
        bool inside;
    } cases[] = {
        {"within the square", {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0.5f, 0}, 1024, true},
        {"past its right edge", {1.2f, -3, 0}, {5, 0, 0}, {1.0f, 3, 0}, 1024, false},
        {"below its bottom edge", {-3, -1.5f, 0}, {3, -1.5f, 0}, {0, -1.0f, 0}, 1024, false},
        {"beyond its far end", {-0.5f, -0.5f, 1.2f}, {0.5f, -0.5f, 1.0f}, {0, 0.5f, 1.5f}, 1024, false},
        {"across an edge but small", {0.9f, 0, 0}, {1.2f, 0, 0}, {1.0f, 0.3f, 0}, 1024, true},
        {"across an edge with no room left", {0, -3, 0}, {3, 0, 0}, {0, 3, 0}, 15, true},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        Cut r = cut(t.a, t.b, t.c, t.room);
        EXPECT_TRUE(r.added.empty());
        EXPECT_EQ(r.inside, (t.inside ? std::vector<std::uint32_t>{0, 1, 2} : std::vector<std::uint32_t>{}));
        EXPECT_EQ(r.outside, (t.inside ? std::vector<std::uint32_t>{} : std::vector<std::uint32_t>{0, 1, 2}));
    }
}

// A big triangle across the square's edges (a level's ground: wider than the map on all sides) is
// cut there: the pieces inside lie in the square, the others outside it, together they cover the
// triangle once with its winding, and each cut point is shared by pieces on both sides.
TEST(SunCut, BigTrianglesAreCutAtTheSquaresEdgesWithoutGapsOrOverlaps) {
    const struct {
        const char* what;
        Vec3 a, b, c;
        double insideArea;
    } cases[] = {
        {"the ground, over the whole square", {-50, -50, 0.2f}, {50, -50, 0.2f}, {-50, 50, 0.2f}, 4.0},
        {"a long piece across the square", {-30, -0.5f, 0}, {30, -0.5f, 0}, {30, 0.5f, 0}, 1.0},
        {"a piece over one edge", {0, -0.5f, 0}, {3, -0.5f, 0}, {3, 0.5f, 0}, 0.5 * (1.0 / 3.0)},
        {"the same turned the other way", {0, -0.5f, 0}, {3, 0.5f, 0}, {3, -0.5f, 0}, -0.5 * (1.0 / 3.0)},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        Cut r = cut(t.a, t.b, t.c);
        const float eps = 1e-4f;
        double in = r.area(r.inside, [&](Vec3, Vec3 a, Vec3 b, Vec3 c) {
            for (Vec3 p : {a, b, c}) {
                EXPECT_LE(std::abs(p.x), 1 + eps);
                EXPECT_LE(std::abs(p.y), 1 + eps);
            }
        });
        double out = r.area(r.outside, [&](Vec3 mid, Vec3, Vec3, Vec3) {
            EXPECT_TRUE(std::abs(mid.x) > 1 - eps || std::abs(mid.y) > 1 - eps) << mid.x << " " << mid.y;
        });
        double whole = triangleArea(t.a, t.b, t.c);
        EXPECT_NEAR(in, t.insideArea, 1e-3 * std::abs(whole) + 1e-4);
        EXPECT_NEAR(in + out, whole, 1e-4 * std::abs(whole));
        // Same sign: no piece turned over (back-face culling would drop it).
        for (const auto* list : {&r.inside, &r.outside})
            r.area(*list, [&](Vec3, Vec3 a, Vec3 b, Vec3 c) { EXPECT_GE(triangleArea(a, b, c) * whole, 0); });
        ASSERT_FALSE(r.added.empty());
        for (const CutCorner& k : r.added) {
            EXPECT_LT(k.from, 3u);
            EXPECT_NEAR(glm::length(k.normal), 1, 1e-5);
        }
        // Watertight: an edge inside the triangle is one part's and, the other way round, its
        // neighbour's; only the triangle's own sides have an edge on one part alone.
        std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
        for (const auto* list : {&r.inside, &r.outside})
            for (std::size_t i = 0; i < list->size(); i += 3)
                for (int k = 0; k < 3; ++k) ++edges[{(*list)[i + k], (*list)[i + (k + 1) % 3]}];
        auto onSide = [&](Vec3 p) {
            Vec3 c[] = {t.a, t.b, t.c};
            for (int s = 0; s < 3; ++s)
                if (std::abs(triangleArea(c[s], c[(s + 1) % 3], p)) <
                    1e-3 * glm::length(c[(s + 1) % 3] - c[s]))
                    return true;
            return false;
        };
        for (auto [e, n] : edges) {
            EXPECT_EQ(n, 1);
            bool twin = edges.count({e.second, e.first}) > 0;
            if (!twin) {
                EXPECT_TRUE(onSide(r.at(e.first).light) && onSide(r.at(e.second).light))
                    << "edge " << e.first << "-" << e.second << " has no neighbour";
            }
        }
    }
}

}  // namespace
